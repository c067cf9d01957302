/*
 * Runs korvanta-fakecam as a child process and steers it over its pipes: commands go to stdin,
 * answers come back as stdout lines. start() launches it, waits for readiness through
 * waitForLine(), and otherwise tells unavailable from failed by the exit code. Lines read are kept
 * in a list with a cursor, so successive waits move forward through the output.
 */
#include "fake_camera_fixture.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Generous: the camera answers at once; this only keeps a broken one from hanging the test.
constexpr int kGuardMs = 20000;
constexpr int kUnavailable = 77;

QString program()
{
    const QString bin = qEnvironmentVariable("KORVANTA_BIN_DIR");
    return QDir(bin.isEmpty() ? QStringLiteral(".") : bin).filePath(QStringLiteral("korvanta-fakecam"));
}

} // namespace

FakeCamera::FakeCamera(QStringList arguments, QString nodeName)
    : _arguments(std::move(arguments))
    , _nodeName(std::move(nodeName))
{
}

FakeCamera::~FakeCamera()
{
    if (_process.state() == QProcess::NotRunning) {
        return;
    }
    // The quit command and the closed stdin allow an orderly end; SIGTERM and then kill follow
    // only when a guard time runs out.
    _process.write("quit\n");
    _process.closeWriteChannel();
    if (!_process.waitForFinished(kGuardMs)) {
        _process.terminate();
        if (!_process.waitForFinished(kGuardMs)) {
            _process.kill();
            _process.waitForFinished(kGuardMs);
        }
    }
}

QString FakeCamera::folder()
{
    // Function statics give one folder per process, with the variable set on the first call.
    // start() comes through here by way of nodePath().
    static QTemporaryDir directory(QDir::tempPath() + QStringLiteral("/korvanta-fakecam-XXXXXX"));
    static const bool set = qputenv("KORVANTA_VIDEO_DEVICE_DIR", QFile::encodeName(directory.path()));
    Q_UNUSED(set);
    return directory.path();
}

QString FakeCamera::nodePath() const { return QDir(folder()).filePath(_nodeName); }

FakeCamera::Start FakeCamera::start()
{
    _process.setProgram(program());
    _process.setArguments(QStringList { nodePath() } + _arguments);
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    _process.start();
    if (!_process.waitForStarted(kGuardMs)) {
        _message = QStringLiteral("cannot start %1: %2").arg(program(), _process.errorString());
        return Start::Failed;
    }
    if (waitForLine(QStringLiteral("ready "))) {
        return Start::Ready;
    }
    // The exit code means something only after the process has ended.
    _process.waitForFinished(kGuardMs);
    const QString said = QString::fromLocal8Bit(_process.readAllStandardError()).trimmed();
    if (_process.exitStatus() == QProcess::NormalExit && _process.exitCode() == kUnavailable) {
        _message = said;
        return Start::Unavailable;
    }
    _message = QStringLiteral("korvanta-fakecam did not get ready (exit %1): %2")
                   .arg(_process.exitCode())
                   .arg(said);
    return Start::Failed;
}

int FakeCamera::terminate()
{
    _process.terminate();
    if (!_process.waitForFinished(kGuardMs) || _process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return _process.exitCode();
}

void FakeCamera::send(const QString& command)
{
    _process.write(command.toUtf8() + '\n');
    _process.waitForBytesWritten(kGuardMs);
}

bool FakeCamera::waitForLine(const QString& prefix)
{
    for (;;) {
        while (_process.canReadLine()) {
            _lines << QString::fromUtf8(_process.readLine()).trimmed();
        }
        // The cursor passes every line it tests: with "ready a", "x", "y" read, a wait for "x"
        // leaves _consumed at 2, and later waits start at "y".
        while (_consumed < _lines.size()) {
            if (_lines[_consumed++].startsWith(prefix)) {
                return true;
            }
        }
        // The guard time limits one silence, not the whole wait. Lines still buffered when the
        // process ends are searched before giving up.
        if (_process.state() != QProcess::Running || !_process.waitForReadyRead(kGuardMs)) {
            while (_process.canReadLine()) {
                _lines << QString::fromUtf8(_process.readLine()).trimmed();
            }
            while (_consumed < _lines.size()) {
                if (_lines[_consumed++].startsWith(prefix)) {
                    return true;
                }
            }
            return false;
        }
    }
}
