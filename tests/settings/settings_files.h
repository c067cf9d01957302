#pragma once

// Small helpers for tests that read and write settings files directly.

#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include "core/utils.h"

// The tests remove and write settings files: they run only with the temporary data folders that
// tools/run-isolated.sh sets up, never against a user's own settings.
inline bool runsIsolated()
{
    return !qEnvironmentVariableIsEmpty("KORVANTA_TEST_TMP");
}

inline QString settingsFile(const QString& name)
{
    return QDir(utils::settingsPath()).filePath(name);
}

inline void writeSettingsFile(const QString& name, const QByteArray& text)
{
    QDir().mkpath(utils::settingsPath());
    QFile file(settingsFile(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

inline QByteArray readSettingsFile(const QString& name)
{
    QFile file(settingsFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
