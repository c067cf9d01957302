#pragma once

// What a client test's start finds on disk and on its ports, prepared by its ::testing::Environment
// before the harness starts the client (test_client.h): the crash report of an earlier run, an
// updater, an update server that never answers.

#include <cstdint>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// Takes connections on a loopback port (the kernel's backlog) and never answers: an update server
// that stalls the version check. Closed with the object.
class SilentPort {
public:
    SilentPort() = default;
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    ~SilentPort() { close(); }

    ::testing::AssertionResult listen(int port)
    {
        close();
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_socket < 0)
            return ::testing::AssertionFailure() << "no socket";
        const int reuse = 1;
        ::setsockopt(_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(_socket, 16) != 0)
            return ::testing::AssertionFailure() << "cannot listen on port " << port;
        return ::testing::AssertionSuccess();
    }

    void close()
    {
        if (_socket >= 0)
            ::close(_socket);
        _socket = -1;
    }

private:
    int _socket = -1;
};

} // namespace preparedstart
