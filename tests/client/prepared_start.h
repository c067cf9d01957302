#pragma once

// What a client test's start finds on disk, prepared by its ::testing::Environment before the
// harness starts the client (test_client.h): the crash report of an earlier run, an updater.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include "crash/crash_reporter.h"

namespace preparedstart {

// The report that the crash handler of a run that died of SIGSEGV in a room left: the start shows
// the crash report view.
inline ::testing::AssertionResult writeCrashReport()
{
    const QJsonObject report { { "CrashReport.AppState", "InRoom" },
        { "CrashReport.AppStateView", "StageView" }, { "CrashReport.ExceptionInfo", "SIGSEGV" },
        { "CrashReport.SkipCrashReportView", "false" }, { "CrashReport.Timestamp", "2026-12-18T09:41:07" } };
    const QString path = CrashReporter::latestReportPath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    file.write(QJsonDocument(report).toJson());
    return ::testing::AssertionSuccess();
}

// An updater program in `folder` that ends at once (updates are checked for only where the
// updater is; App::setUpdaterFolderForTesting points the client there).
inline ::testing::AssertionResult writeIdleUpdater(const QString& folder)
{
    QFile updater(QDir(folder).filePath(QStringLiteral("updater")));
    if (!updater.open(QIODevice::WriteOnly))
        return ::testing::AssertionFailure() << "cannot write " << updater.fileName().toStdString();
    updater.write("#!/bin/sh\nexit 0\n");
    updater.close();
    if (!updater.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return ::testing::AssertionFailure()
            << "cannot make " << updater.fileName().toStdString() << " executable";
    return ::testing::AssertionSuccess();
}

} // namespace preparedstart
