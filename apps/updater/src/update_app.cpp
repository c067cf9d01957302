/*
 * Carries one update from a delayed start to the relaunch of the client. The timer calls
 * launchSetup(), the process handlers turn the outcome into a status, and setStatus() announces it
 * to statusUpdate(), which takes the closing step. Success relaunches the client and quits;
 * failure quits without a relaunch. Timer and process signals are delivered by the event loop, so
 * the setup does not start before exec() runs.
 */
#include "update_app.h"

#include "core/buildinfo.h"
#include "core/flog.h"
#include "core/utils.h"

#include <QTimer>

namespace {

// Client command lines carry launch links; everything secret in them is masked before logging.
QStringList maskedArguments(const QStringList& arguments)
{
    return utils::anonymizeArguments(arguments, utils::secretQueryKeys());
}

} // namespace

// argc is taken by reference because QCoreApplication keeps referring to it; argc and argv must
// stay valid as long as this object lives.
UpdateApp::UpdateApp(int& argc, char** argv, const QString& setupProgram, const QStringList& clientCommand)
    : QCoreApplication(argc, argv)
    , _setupProgram(setupProgram)
    , _clientCommand(clientCommand)
{
    setApplicationName(QStringLiteral("updater-%1").arg(buildinfo::environment()));
    setApplicationVersion(buildinfo::version());
    utils::createAndAddFileOutputHook(flog::global_logger, QString());

    // The direct connection makes statusUpdate() run inside setStatus(), so the closing step is
    // done by the time the process handler returns.
    connect(this, &UpdateApp::statusChanged, this, &UpdateApp::statusUpdate, Qt::DirectConnection);

    FLOG_INFO << "updater app starting" << flog::objField(this)
              << flog::field("version", buildinfo::version())
              << flog::field("arguments", maskedArguments(_clientCommand))
              << flog::field("setup", utils::anonymizePath(_setupProgram));

    // Checked before the timer is armed, so an empty program name never reaches launchSetup(); the
    // start record above is already logged by then.
    if (_setupProgram.isEmpty())
        throw FLOG_EXCEPTION("no setup program filename was given");

    // A precise timer: the coarse one may fire up to 5 % early, before the client has had its time.
    QTimer::singleShot(setupDelayMs, Qt::PreciseTimer, this, &UpdateApp::launchSetup);
}

UpdateApp::~UpdateApp() = default;

void UpdateApp::setStatus(Status status)
{
    // A repeated status is dropped. A crash of the setup arrives twice, through
    // processErrorOccurred() and then setupFinished(), and without this test the second Failed
    // would run the closing step again.
    if (status == _status)
        return;
    // Stored before the signal goes out, so a slot that reads the status sees the new value.
    _status = status;
    emit statusChanged(status);
}

void UpdateApp::launchSetup()
{
    setStatus(Started);

    const QString setupLogPath = utils::logFilePath(QStringLiteral("setup"));
    const QStringList params { QStringLiteral("/SILENT"), QStringLiteral("/LOG=%1").arg(setupLogPath) };

    // A replaced process must not report into this run once it is killed on deletion.
    if (_setupProcess)
        _setupProcess->disconnect(this);
    _setupProcess = std::make_unique<QProcess>();
    _setupProcess->setProgram(_setupProgram);
    _setupProcess->setArguments(params);
    // The setup runs silently and its output is not read: give it no input and discard its
    // output, so that a talkative installer cannot fill our memory.
    _setupProcess->setStandardInputFile(QProcess::nullDevice());
    _setupProcess->setStandardOutputFile(QProcess::nullDevice());
    _setupProcess->setStandardErrorFile(QProcess::nullDevice());
    // Both signals are needed: a program that cannot be started reports errorOccurred without
    // finished, while a non-zero exit reports only finished. They are connected before start() so
    // that an early failure is not missed.
    connect(_setupProcess.get(), &QProcess::finished, this, &UpdateApp::setupFinished);
    connect(_setupProcess.get(), &QProcess::errorOccurred, this, &UpdateApp::processErrorOccurred);

    FLOG_DEBUG << "launching setup process" << flog::objField(this)
               << flog::field("setup", utils::anonymizePath(_setupProgram))
               << flog::field("params", utils::anonymizePaths(params));

    // Returns without waiting for the setup to end; the outcome arrives later through the two
    // handlers.
    _setupProcess->start();
}

void UpdateApp::processErrorOccurred(QProcess::ProcessError error)
{
    FLOG_ERROR << "setup process failed" << flog::objField(this) << flog::field("error", error);
    setStatus(Failed);
}

void UpdateApp::setupFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // Tested first because the exit code has meaning only after a normal exit.
    if (exitStatus == QProcess::CrashExit) {
        FLOG_ERROR << "setup process crashed" << flog::objField(this);
        setStatus(Failed);
    } else if (exitCode == 0) {
        FLOG_DEBUG << "setup finished correctly" << flog::objField(this);
        setStatus(UpdateFinished);
    } else {
        FLOG_ERROR << "setup process did not finish correctly" << flog::objField(this)
                   << flog::field("exitCode", exitCode);
        setStatus(Failed);
    }
}

void UpdateApp::statusUpdate(UpdateApp::Status status)
{
    FLOG_DEBUG << "updater status" << flog::objField(this) << flog::field("status", status);
    switch (status) {
    case Failed:
        FLOG_ERROR << "failed to apply update" << flog::objField(this)
                   << flog::field("setupProgram", utils::anonymizePath(_setupProgram));
        quit();
        break;
    case UpdateFinished:
        FLOG_INFO << "update finished successfully" << flog::objField(this)
                  << flog::field("setupProgram", utils::anonymizePath(_setupProgram));
        // No quit() is needed here, since relaunchKorvanta() ends with one on each of its paths.
        relaunchKorvanta();
        break;
    // These states need no action beyond the log record above. Naming them instead of using a
    // default lets the compiler warn about a status added later.
    case Starting:
    case Started:
        break;
    }
}

void UpdateApp::relaunchKorvanta()
{
    // Empty when the command line had no "--" or nothing after it.
    if (_clientCommand.isEmpty()) {
        FLOG_DEBUG << "no relaunch arguments given, will simply quit";
        quit();
        return;
    }

    // The first entry is the program and the rest its arguments: a list of three gives one program
    // and two arguments. The client is started detached so that it lives on after the updater
    // quits.
    const QString program = _clientCommand.first();
    const QStringList args = _clientCommand.mid(1);
    // No working directory of its own: the client inherits ours, the updater's folder.
    const bool started = QProcess::startDetached(program, args);
    const QString processName = utils::anonymizePath(program);
    const QStringList loggedArgs = maskedArguments(args);
    if (started) {
        FLOG_INFO << "relaunched korvanta successfully" << flog::objField(this)
                  << flog::field("processName", processName) << flog::field("args", loggedArgs);
    } else {
        FLOG_ERROR << "failed to relaunch korvanta" << flog::objField(this)
                   << flog::field("processName", processName) << flog::field("args", loggedArgs);
    }
    // Reached whether or not the client started; a failed relaunch is logged and not retried.
    quit();
}
