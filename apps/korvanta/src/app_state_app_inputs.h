#pragma once

// The state machine's inputs and calls bound to the running client: the application object (and
// its proxy manager, which runs the network check), the client service and the crash reporter.

#include "app_state_inputs.h"

class App;
class ClientService;
class CrashReporter;

class AppStateAppInputs : public AppStateInputs {
    Q_OBJECT

public:
    AppStateAppInputs(App* app, ClientService* clientService, CrashReporter* crashReporter, QObject* parent);

    bool welcomeAccepted() const override;
    bool showCrashReportView() const override;
    bool quickSetupDisabled() const override;
    Updater::Status updateStatus() const override;
    bool networkCheckFinished() const override;
    bool networkCheckSucceeded() const override;
    ServiceError::Code serviceError() const override;
    bool loggedIn() const override;
    bool validService() const override;
    bool connected() const override;
    bool magicLogin() const override;
    bool magicJoin() const override;
    bool pendingDirectJoin() const override;
    bool hasCurrentRoom() const override;

    void checkUpdates() override;
    void revertProxy() override;
    void reapplyProxy(bool force) override;
    void cancelProxy() override;
    void setServiceEnabled(bool enabled) override;
    void setJoinAllowed(bool allowed) override;
    void setSkipCrashReportView(bool skip) override;
    void setCrashAppState(const QString& state) override;
    void setCrashAppStateView(const QString& view) override;

private:
    App* _app;
    ClientService* _clientService;
    CrashReporter* _crashReporter;
};
