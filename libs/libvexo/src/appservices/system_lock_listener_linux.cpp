/*
 * Finds logind's session for this process and ties its signals to the listener's filter. A one-off
 * query looks the session up anew and needs no subscription, while following stores the object
 * path, which marks the listener as active and is needed again to disconnect. All calls go through
 * the shared D-Bus helper, so a failed lookup or read shows up as an empty path or a missing
 * value.
 */
#include "appservices/system_lock_listener.h"

#include <unistd.h>

#include <QDBusObjectPath>

#include "appservices/system_dbus_linux.h"
#include "core/flog.h"

namespace {

using appservices::dbus::Bus;
using appservices::dbus::Target;

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QString objectPathOf(const std::optional<QList<QVariant>>& reply)
{
    if (!reply || reply->isEmpty()) {
        return {};
    }
    // A first value of another type converts to a default object path, which is empty as well.
    return reply->constFirst().value<QDBusObjectPath>().path();
}

// logind's session of this process: the one of our process id, else the one XDG_SESSION_ID names.
QString ownSessionPath()
{
    const Target manager { Bus::System, logindService, managerPath, managerInterface };
    // The method takes an unsigned 32-bit number; a plain int would be sent with another D-Bus
    // type and not match its signature.
    QString path = objectPathOf(appservices::dbus::call(manager, QStringLiteral("GetSessionByPID"),
        { static_cast<quint32>(::getpid()) }, "logind session of the process"));
    if (!path.isEmpty()) {
        return path;
    }
    // An empty id is no session (and makes some logind stand-ins fail hard): not asked.
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    // The lookup by process id can fail for a process outside a session's scope, for example one
    // started by the user's service manager; the environment may still name the session.
    if (id.isEmpty()) {
        return {};
    }
    return objectPathOf(
        appservices::dbus::call(manager, QStringLiteral("GetSession"), { id }, "logind session by id"));
}

std::optional<bool> lockedHint(const QString& sessionPath)
{
    const auto value
        = appservices::dbus::property({ Bus::System, logindService, sessionPath, sessionInterface },
            QStringLiteral("LockedHint"), "logind session lock state");
    // Kept apart from false, so that each caller decides what an unreadable state means.
    if (!value) {
        return std::nullopt;
    }
    return value->toBool();
}

} // namespace

bool SystemLockListener::isSessionLocked()
{
    // No logind, no session or an error tells nothing about the lock: unlocked.
    const QString path = ownSessionPath();
    return !path.isEmpty() && lockedHint(path).value_or(false);
}

void SystemLockListener::startFollowing()
{
    const QString path = ownSessionPath();
    // The stored path stays empty, so isFollowing remains false and a later registration change
    // can try again.
    if (path.isEmpty()) {
        return;
    }
    QDBusConnection bus = appservices::dbus::connection(Bus::System);
    bus.connect(logindService, path, sessionInterface, QStringLiteral("Lock"), _filter, SLOT(onLock()));
    bus.connect(logindService, path, sessionInterface, QStringLiteral("Unlock"), _filter, SLOT(onUnlock()));
    // This signal belongs to the Properties interface and covers every interface of the object,
    // which is why the slot checks the interface name it receives.
    bus.connect(logindService, path, propertiesInterface, QStringLiteral("PropertiesChanged"), _filter,
        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    _sessionPath = path;
    // Read after subscribing, so that no change falls between the two.
    _filter->setBaseline(lockedHint(path).value_or(false));
    FLOG_DEBUG << "following the session lock state" << flog::objField(this) << flog::field("session", path);
}

void SystemLockListener::stopFollowing()
{
    if (_sessionPath.isEmpty()) {
        return;
    }
    QDBusConnection bus = appservices::dbus::connection(Bus::System);
    // Disconnecting needs the same service, path, interface, name and slot as connecting, so the
    // stored path is used rather than a new lookup.
    bus.disconnect(
        logindService, _sessionPath, sessionInterface, QStringLiteral("Lock"), _filter, SLOT(onLock()));
    bus.disconnect(
        logindService, _sessionPath, sessionInterface, QStringLiteral("Unlock"), _filter, SLOT(onUnlock()));
    bus.disconnect(logindService, _sessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"),
        _filter, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    FLOG_DEBUG << "no longer following the session lock state" << flog::objField(this)
               << flog::field("session", _sessionPath);
    _sessionPath.clear();
}
