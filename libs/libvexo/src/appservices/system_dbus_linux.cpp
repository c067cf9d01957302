/*
 * Wraps blocking QtDBus calls so that callers see either reply values or nothing, never an error
 * object. A property read is an ordinary call to the Properties interface, so it shares the
 * timeout, the failure handling and the warnings of call. The set of kinds already warned about
 * lasts for the whole process and is common to both buses.
 */
#include "appservices/system_dbus_linux.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSet>

#include "core/flog.h"

namespace appservices::dbus {
namespace {

const char* busName(Bus bus)
{
    return bus == Bus::System ? "system" : "session";
}

// True the first time a kind is seen in this run.
bool firstOfKind(const QString& kind)
{
    static QSet<QString> seen;
    if (seen.contains(kind)) {
        return false;
    }
    seen.insert(kind);
    return true;
}

} // namespace

QDBusConnection connection(Bus bus)
{
    return bus == Bus::System ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

std::optional<QList<QVariant>> call(
    const Target& target, const QString& method, const QVariantList& arguments, const char* kind)
{
    QDBusConnection bus = connection(target.bus);
    if (!bus.isConnected()) {
        // The prefix keeps a missing bus apart from the kinds that callers pass, and all calls on
        // that bus share this one warning.
        if (firstOfKind(QStringLiteral("bus:") + QLatin1String(busName(target.bus)))) {
            FLOG_WARNING << "D-Bus bus unavailable" << flog::field("bus", busName(target.bus))
                         << flog::field("error", bus.lastError().message());
        }
        return std::nullopt;
    }
    QDBusMessage message
        = QDBusMessage::createMethodCall(target.service, target.path, target.interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
    // A timeout also arrives here, as an error message made by QtDBus itself.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (firstOfKind(QLatin1String(kind))) {
            FLOG_WARNING << "D-Bus call failed" << flog::field("kind", kind)
                         << flog::field("bus", busName(target.bus)) << flog::field("service", target.service)
                         << flog::field("method", target.interface + QLatin1Char('.') + method)
                         << flog::field("error", reply.errorName())
                         << flog::field("errorMessage", reply.errorMessage());
        }
        return std::nullopt;
    }
    // A method without return values gives an empty list, which is still a success and differs
    // from nothing.
    return reply.arguments();
}

std::optional<QVariant> property(const Target& target, const QString& name, const char* kind)
{
    // The call goes to the same object but to the Properties interface; the target's own interface
    // becomes the first argument of Get.
    const Target properties { target.bus, target.service, target.path,
        QStringLiteral("org.freedesktop.DBus.Properties") };
    const auto reply = call(properties, QStringLiteral("Get"), { target.interface, name }, kind);
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    const QVariant value = reply->constFirst();
    // Get returns its value wrapped in a D-Bus variant; callers receive the inner value, for
    // example a plain bool.
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

} // namespace appservices::dbus
