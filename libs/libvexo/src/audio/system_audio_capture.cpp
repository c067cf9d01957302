#include "audio/system_audio_capture.h"

#include <unistd.h>

#include "audio/bass_audio_backend.h"
#include "audio/system_audio_capture_pulse.h"
#include "audioengine/engine.h"
#include "base/utils_base.h"
#include "core/flog.h"
#include "video/window_system_interface.h"

namespace {

WId toWindow(qint64 windowId)
{
    return static_cast<WId>(windowId);
}

WindowSystemInterface& windowSystem()
{
    return *WindowSystemInterface::instance();
}

} // namespace

SystemAudioCapture::SystemAudioCapture(QObject* parent)
    : QObject(parent)
    , _featureAvailable(audioengine::appCaptureAvailable())
{
}

SystemAudioCapture::~SystemAudioCapture()
{
    stopCapture();
}

void SystemAudioCapture::setPaused(bool paused)
{
    if (_paused == paused) {
        return;
    }
    _paused = paused;
    emit pausedChanged(paused);
}

void SystemAudioCapture::startApplicationCapture(qint64 windowId)
{
    releaseWorker();
    setHasError(false);
    _windowId = windowId;
    _type = SingleApplication;
    start();
}

void SystemAudioCapture::startSystemCapture()
{
    releaseWorker();
    setHasError(false);
    _windowId = 0;
    _type = AllApplications;
    start();
}

void SystemAudioCapture::stopCapture()
{
    releaseWorker();
    setHasError(false);
    _type = NoApplication;
}

void SystemAudioCapture::releaseWorker()
{
    SystemAudioCapturePulse* worker = _worker;
    if (!worker) {
        return;
    }
    _worker = nullptr;
    // The stop returns at once: the engine's capture ends without waiting on the sound server,
    // and a start still in progress on the worker's thread is cancelled there.
    worker->requestStop();
    disconnect(worker, nullptr, this, nullptr);
    // Deleted on its own thread, after a start in progress and the blocks queued there; its
    // thread ends with it.
    worker->deleteLater();
    setRunning(false);
}

void SystemAudioCapture::start()
{
    if (!_featureAvailable) {
        FLOG_WARNING << "trying to start audio capture on unsupported system" << flog::objField(this);
        return;
    }
    qint64 processId = 0;
    if (_type == SingleApplication) {
        processId = _windowId == 0 ? 0 : windowSystem().getWindowProcessId(toWindow(_windowId));
        if (processId == 0) {
            // Without its process the window's sound cannot be told from anyone else's.
            FLOG_WARNING << "no process known for the window" << flog::objField(this)
                         << flog::field("windowId", _windowId);
            setHasError(true);
            return;
        }
        FLOG_DEBUG << "capturing the sound of the window's process" << flog::objField(this)
                   << flog::field("windowId", _windowId) << flog::field("processId", processId);
    }
    auto* worker = new SystemAudioCapturePulse();
    _worker = worker;
    connect(
        worker, &AudioSource::audioDataOut, worker,
        [](AudioData block) { BassAudioBackend::processMediaAudioOfInstance(block); }, Qt::QueuedConnection);
    // Reports of a worker that was replaced meanwhile are dropped.
    connect(worker, &SystemAudioCapturePulse::started, this, [this, worker] {
        if (worker == _worker) {
            setRunning(true);
        }
    });
    connect(worker, &SystemAudioCapturePulse::stopped, this, [this, worker] {
        if (worker == _worker) {
            setRunning(false);
        }
    });
    connect(worker, &SystemAudioCapturePulse::hasError, this, [this, worker] {
        if (worker == _worker) {
            setHasError(true);
        }
    });
    connect(this, &SystemAudioCapture::pausedChanged, worker, &SystemAudioCapturePulse::setPaused);
    worker->setPaused(_paused);
    utils::runOnNewThread(worker, QStringLiteral("SystemAudioCaptureThread"), QThread::InheritPriority);
    QMetaObject::invokeMethod(worker, "startCapture", Qt::QueuedConnection, Q_ARG(qint64, processId));
}

bool SystemAudioCapture::processHasMultipleTopLevelWindows(qint64 windowId) const
{
    if (windowId == 0) {
        return false;
    }
    WindowSystemInterface& ws = windowSystem();
    const WId window = toWindow(windowId);
    const WindowSystemInterface::ProcessId processId = ws.getWindowProcessId(window);
    // Windows whose process is unknown all answer 0: they are no one's siblings.
    if (processId == 0) {
        return false;
    }
    // Another window the user sees as its own application window (no pop-up, panel or window
    // left out of the task bar), on this desktop, of the same process.
    const QList<WId> windows = ws.topLevelWindows();
    for (WId other : windows) {
        if (other == window || !ws.isWindowVisible(other) || ws.isWindowCloaked(other)
            || !ws.isAppWindow(other)) {
            continue;
        }
        if (ws.getWindowProcessId(other) == processId) {
            return true;
        }
    }
    return false;
}

bool SystemAudioCapture::processMayIncludeSoundFromOtherProcesses(qint64) const
{
    // Only a file manager's window class says so, and no X11 window carries that class.
    return false;
}

bool SystemAudioCapture::processIsAllowedToShareAudio(qint64 windowId) const
{
    if (windowId == 0) {
        return true;
    }
    const WindowSystemInterface::ProcessId processId = windowSystem().getWindowProcessId(toWindow(windowId));
    return processId != 0 && processId != static_cast<WindowSystemInterface::ProcessId>(::getpid());
}

void SystemAudioCapture::setRunning(bool running)
{
    if (_running == running) {
        return;
    }
    _running = running;
    emit runningChanged(running);
}

void SystemAudioCapture::setHasError(bool hasError)
{
    if (_hasError == hasError) {
        return;
    }
    _hasError = hasError;
    emit hasErrorChanged(hasError);
}
