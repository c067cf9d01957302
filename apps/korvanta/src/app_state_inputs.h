#pragma once

// What the launch and view state machine reads and calls, behind one small interface: the
// application's adapter binds it to App, ClientService, the proxy manager and the crash
// reporter; tests bind it to a double they drive by hand.

#include <QObject>
#include <QString>

#include "base/updater.h"
#include "service/service_error.h"

class AppStateInputs : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Inputs, read on the main thread at every evaluation.
    virtual bool welcomeAccepted() const = 0;
    virtual bool showCrashReportView() const = 0;
    virtual bool quickSetupDisabled() const = 0;
    virtual Updater::Status updateStatus() const = 0;
    // The proxy manager's connectivity test: whether it finished, and whether without error.
    virtual bool networkCheckFinished() const = 0;
    virtual bool networkCheckSucceeded() const = 0;
    virtual ServiceError::Code serviceError() const = 0;
    virtual bool loggedIn() const = 0;
    virtual bool validService() const = 0;
    virtual bool connected() const = 0;
    // Log-in by magic token (or through a vanity subdomain), and the last join by one.
    virtual bool magicLogin() const = 0;
    virtual bool magicJoin() const = 0;
    virtual bool pendingDirectJoin() const = 0;
    virtual bool hasCurrentRoom() const = 0;

    // Calls.
    virtual void checkUpdates() = 0;
    virtual void revertProxy() = 0;
    virtual void reapplyProxy(bool testOnly) = 0;
    virtual void cancelProxy() = 0;
    virtual void setServiceEnabled(bool enabled) = 0;
    virtual void setJoinAllowed(bool allowed) = 0;
    virtual void setSkipCrashReportView(bool skip) = 0;
    virtual void setCrashAppState(const QString& state) = 0;
    virtual void setCrashAppStateView(const QString& view) = 0;

signals:
    // Any input changed; the state machine schedules one evaluation per emission.
    void changed();
};
