#pragma once

// Session lock detection. SystemLockListener answers whether the user's session is locked and,
// while at least one window is registered (SystemSessionRegistrationHelper), follows the session's
// lock and unlock events. On Linux the session is logind's session of this process: its Lock and
// Unlock signals and its LockedHint property.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Turns the session's lock events into one lockEventReceived per change of the lock state.
class SystemLockListenerNativeFilter : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit SystemLockListenerNativeFilter(QObject* parent);

    // Native events carry no lock events here: nothing is read, nothing consumed.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The lock state the next change is measured against.
    void setBaseline(bool locked) { _locked = locked; }

signals:
    void lockEventReceived(bool locked);

public slots:
    void onLock();
    void onUnlock();
    void onPropertiesChanged(
        const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void setLocked(bool locked);

    bool _locked = false;
};

class SystemLockListener : public QObject {
    Q_OBJECT

public:
    explicit SystemLockListener(QObject* parent);
    ~SystemLockListener() override;

    // The current lock state, asked of the system; false when it cannot tell.
    static bool isSessionLocked();

    // Whether the session's lock events are followed (some window is registered and the
    // session was found).
    bool isFollowing() const { return !_sessionPath.isEmpty(); }

    // Window registrations: each holder counts once; lock events are followed while any exists.
    static void addRegistration(const void* holder);
    static void removeRegistration(const void* holder);
    static int registrationCount();

signals:
    void lockEventChanged(bool locked);

private:
    void startFollowing();
    void stopFollowing();
    static void updateFollowing();

    SystemLockListenerNativeFilter* _filter = nullptr;
    // The followed session's object path; empty while nothing is followed.
    QString _sessionPath;
};
