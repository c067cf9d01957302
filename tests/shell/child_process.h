#pragma once

// Runs a helper program of the tests as a child process and keeps what it did.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace shelltest {

struct ChildResult {
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The path of a helper program named by an environment variable of the test.
inline QString helperProgram(const char* variable)
{
    const QString path = qEnvironmentVariable(variable);
    EXPECT_FALSE(path.isEmpty()) << variable << " is not set";
    return path;
}

inline ChildResult runChild(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ChildResult result;
    result.finished = process.waitForFinished(60000);
    if (!result.finished)
        process.kill();
    result.exitStatus = process.exitStatus();
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace shelltest
