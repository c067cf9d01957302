#include "audio/system_audio_capture.h"

#include "audio/bass_audio_backend.h"
#include "audio/system_audio_capture_pulse.h"
#include "audioengine/engine.h"
#include "base/utils_base.h"
#include "core/flog.h"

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
    if (_type == SingleApplication) {
        // Which process owns the window is the window-system layer's to say.
        FLOG_WARNING << "no process known for the window" << flog::objField(this)
                     << flog::field("windowId", _windowId);
        setHasError(true);
        return;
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
    QMetaObject::invokeMethod(worker, "startCapture", Qt::QueuedConnection, Q_ARG(qint64, 0));
}

bool SystemAudioCapture::processHasMultipleTopLevelWindows(qint64) const
{
    return false;
}

bool SystemAudioCapture::processMayIncludeSoundFromOtherProcesses(qint64) const
{
    return false;
}

bool SystemAudioCapture::processIsAllowedToShareAudio(qint64) const
{
    return true;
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
