/*
 * Keeps the set of registered holders and the list of live listeners, and switches each listener's
 * following on or off as the set fills or empties. Session signals reach the filter's slots, where
 * setLocked reduces them to real changes, and these leave through lockEventChanged. How a session
 * is found and subscribed to is left to the platform's implementation of startFollowing and
 * stopFollowing.
 */
#include "appservices/system_lock_listener.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>

namespace {

const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString lockedHintName = QStringLiteral("LockedHint");

// The pointers serve only as identities and are not dereferenced.
QSet<const void*>& registrations()
{
    static QSet<const void*> holders;
    return holders;
}

QList<SystemLockListener*>& listeners()
{
    static QList<SystemLockListener*> live;
    return live;
}

} // namespace

SystemLockListenerNativeFilter::SystemLockListenerNativeFilter(QObject* parent)
    : QObject(parent)
{
}

bool SystemLockListenerNativeFilter::nativeEventFilter(const QByteArray&, void*, qintptr*)
{
    return false;
}

void SystemLockListenerNativeFilter::onLock()
{
    setLocked(true);
}

void SystemLockListenerNativeFilter::onUnlock()
{
    setLocked(false);
}

void SystemLockListenerNativeFilter::onPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (interface != sessionInterface) {
        return;
    }
    const auto hint = changed.constFind(lockedHintName);
    if (hint != changed.constEnd()) {
        setLocked(hint->toBool());
    } else if (invalidated.contains(lockedHintName)) {
        // An invalidated property comes without its new value, so the state has to be asked for.
        setLocked(SystemLockListener::isSessionLocked());
    }
}

void SystemLockListenerNativeFilter::setLocked(bool locked)
{
    // Lock and LockedHint arrive for one and the same lock: only the change counts.
    if (locked == _locked) {
        return;
    }
    // Stored before the signal, so a slot that causes another event is measured against the new
    // state.
    _locked = locked;
    emit lockEventReceived(locked);
}

SystemLockListener::SystemLockListener(QObject* parent)
    : QObject(parent)
    , _filter(new SystemLockListenerNativeFilter(this))
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installNativeEventFilter(_filter);
    }
    connect(_filter, &SystemLockListenerNativeFilter::lockEventReceived, this,
        &SystemLockListener::lockEventChanged);
    listeners().append(this);
    // updateFollowing runs only when registrations change, so a listener created after the first
    // window has to start by itself.
    if (!registrations().isEmpty()) {
        startFollowing();
    }
}

SystemLockListener::~SystemLockListener()
{
    // Off the list first, so that updateFollowing no longer reaches this object; the filter, a
    // child, still exists while stopFollowing disconnects it.
    listeners().removeAll(this);
    stopFollowing();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(_filter);
    }
}

void SystemLockListener::addRegistration(const void* holder)
{
    registrations().insert(holder);
    updateFollowing();
}

void SystemLockListener::removeRegistration(const void* holder)
{
    registrations().remove(holder);
    updateFollowing();
}

int SystemLockListener::registrationCount()
{
    return static_cast<int>(registrations().size());
}

void SystemLockListener::updateFollowing()
{
    const bool follow = !registrations().isEmpty();
    for (SystemLockListener* listener : listeners()) {
        // A listener that found no session earlier is still not following, so each later
        // registration change tries it again.
        if (follow && !listener->isFollowing()) {
            listener->startFollowing();
        } else if (!follow && listener->isFollowing()) {
            listener->stopFollowing();
        }
    }
}
