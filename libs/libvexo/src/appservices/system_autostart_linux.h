#pragma once

// The XDG autostart entry that starts the client with the user's log-on:
// <XDG_CONFIG_HOME>/autostart/<application name>.desktop, whose Exec= names the executable as one
// double-quoted argument with the Desktop Entry escapes.

#include <optional>

#include <QByteArray>
#include <QString>

namespace appservices::autostart {

QString desktopFilePath();

// The Exec= value, as written in the file, for one program path.
QString execValue(const QString& program);
// The program path (first argument) of an Exec= value as written in the file; nothing for an
// empty or broken value.
std::optional<QString> programOf(const QString& execValue);

// Writes the entry for `program`; false when the file cannot be written.
bool write(const QString& applicationName, const QString& program);
// Removes the entry; true when no entry is left.
bool remove();
// The raw Exec= value of the entry's [Desktop Entry] group; nothing without file or key.
std::optional<QString> readExecValue();
// The same for the text of a desktop file.
std::optional<QString> execValueOfEntry(const QByteArray& fileText);

} // namespace appservices::autostart
