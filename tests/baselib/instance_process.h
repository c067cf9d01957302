#pragma once

// Runs the instance probe (a second real process) and reads its output line by line.
// Every wait is bounded; a test that meets a timeout fails instead of hanging.

#include <csignal>

#include <sys/types.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

class InstanceProcess {
public:
    static constexpr int timeoutMs = 15000;

    explicit InstanceProcess(const QStringList& arguments)
    {
        _process.setProcessChannelMode(QProcess::MergedChannels);
        // A test run in the background inherits ignored SIGINT and SIGHUP; the probe gets the
        // default handling a process started from a terminal has.
        _process.setChildProcessModifier([] {
            for (int number : { SIGTERM, SIGINT, SIGHUP }) {
                ::signal(number, SIG_DFL);
            }
        });
        _process.start(QStringLiteral(KORVANTA_INSTANCE_PROBE), arguments);
        _started = _process.waitForStarted(timeoutMs);
    }

    ~InstanceProcess()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(timeoutMs);
        }
    }

    InstanceProcess(const InstanceProcess&) = delete;
    InstanceProcess& operator=(const InstanceProcess&) = delete;

    bool started() const { return _started; }

    // Waits for the next line that starts with `prefix`; the lines read on the way are kept.
    // Returns the line, or an empty text after a timeout or the end of the process.
    QByteArray waitFor(const QByteArray& prefix)
    {
        return waitForLine([&](const QByteArray& line) { return line.startsWith(prefix); });
    }

    // The same for the next line that contains `text` anywhere (log records).
    QByteArray waitForContaining(const QByteArray& text)
    {
        return waitForLine([&](const QByteArray& line) { return line.contains(text); });
    }

    template <typename Predicate> QByteArray waitForLine(Predicate matches)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            while (_position < _lines.size()) {
                const QByteArray line = _lines[_position++];
                if (matches(line)) {
                    return line;
                }
            }
            if (!readMore(100) && _process.state() == QProcess::NotRunning) {
                readMore(0);
                if (_position >= _lines.size()) {
                    return {};
                }
            }
        }
        return {};
    }

    // Every line seen so far (read once more from the pipe first).
    QList<QByteArray> lines()
    {
        readMore(0);
        return _lines;
    }

    // The lines not yet consumed by waitFor.
    QList<QByteArray> unreadLines()
    {
        readMore(0);
        return _lines.mid(_position);
    }

    void send(const QByteArray& line)
    {
        _process.write(line + '\n');
        _process.waitForBytesWritten(timeoutMs);
    }

    // Waits for the end; -1 when it did not end in time or crashed.
    int exitCode()
    {
        if (!_process.waitForFinished(timeoutMs) && _process.state() != QProcess::NotRunning) {
            return -1;
        }
        readMore(0);
        return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -1;
    }

    // SIGSTOP: the process holds everything it has but runs no more, its threads included.
    void stop() { signal(SIGSTOP); }
    void signal(int number) { ::kill(static_cast<pid_t>(_process.processId()), number); }

    void killHard()
    {
        _process.kill(); // SIGKILL: no clean-up of any kind in the child
        _process.waitForFinished(timeoutMs);
    }

    QString allOutput() { return QString::fromUtf8(lines().join('\n')); }

private:
    bool readMore(int waitMs)
    {
        if (waitMs > 0 && _process.bytesAvailable() == 0) {
            _process.waitForReadyRead(waitMs);
        }
        bool any = false;
        while (_process.canReadLine()) {
            _lines.append(_process.readLine().trimmed());
            any = true;
        }
        if (_process.state() == QProcess::NotRunning && _process.bytesAvailable() > 0) {
            _lines.append(_process.readAll().trimmed());
            any = true;
        }
        return any;
    }

    QProcess _process;
    bool _started = false;
    QList<QByteArray> _lines;
    qsizetype _position = 0;
};

// A channel key of its own per test, so tests never meet each other's channels.
class ChannelKey {
public:
    ChannelKey();
    ~ChannelKey();
    const QString& text() const { return _key; }

private:
    QString _key;
};
