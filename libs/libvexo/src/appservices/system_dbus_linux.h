#pragma once

// Synchronous D-Bus calls of the application services: at most one second each, no retry. A
// missing bus, a missing service or an error reply gives no value and one warning per kind and
// run, so that a machine without logind or a screen saver service logs it once.

#include <optional>

#include <QDBusConnection>
#include <QDBusError>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace appservices::dbus {

constexpr int callTimeoutMs = 1000;

enum class Bus { System, Session };

struct Target {
    Bus bus;
    QString service;
    QString path;
    QString interface;
};

QDBusConnection connection(Bus bus);

// The reply's arguments; nothing on any failure (warned once per `kind`).
std::optional<QList<QVariant>> call(
    const Target& target, const QString& method, const QVariantList& arguments, const char* kind);

// One property through org.freedesktop.DBus.Properties.Get; nothing on any failure.
std::optional<QVariant> property(const Target& target, const QString& name, const char* kind);

} // namespace appservices::dbus
