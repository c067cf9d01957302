/*
 * Turns the periods of an engine capture into stereo blocks of whole 960-frame multiples and emits
 * them, faded at pause edges and marked when silent. startCapture hands the engine two static
 * callbacks that lead back to samplePass and failed. _control covers the state changes and the
 * engine handle, _pass the sample buffers. Neither is held while appCaptureStop runs, because it
 * waits for a running pass and the callbacks take these locks. _stopRequested is never cleared, so
 * after a stop every later start ends early.
 */
#include "audio/system_audio_capture_pulse.h"

#include <algorithm>
#include <cmath>

#include <unistd.h>

#include "audioengine/engine.h"
#include "core/flog.h"

namespace ae = audioengine;

namespace {

constexpr int blockSamples = SystemAudioCapturePulse::blockFrames * 2;
// Below this every sample of a block counts as silence (2^-14).
constexpr float silenceLevel = 0.00006103515625f;

// Compares magnitudes, so negative samples count too. An empty list is silent, and one sample at
// or above the level makes the whole block audible.
bool isSilent(const QList<float>& samples)
{
    return std::all_of(samples.cbegin(), samples.cend(), [](float v) { return std::fabs(v) < silenceLevel; });
}

} // namespace

SystemAudioCapturePulse::SystemAudioCapturePulse(QObject* parent)
    : AudioSource(parent)
{
    _outputBlock.reserve(finalSilenceSamples);
}

SystemAudioCapturePulse::~SystemAudioCapturePulse()
{
    // The engine holds a raw pointer to this object as callback data, so a running capture must
    // end before the members go away.
    requestStop();
}

void SystemAudioCapturePulse::startCapture(qint64 processId)
{
    ae::Handle previous = 0;
    {
        std::lock_guard<std::mutex> lock(_control);
        if (_stopRequested) {
            FLOG_DEBUG << "system audio capture stopped before it started" << flog::objField(this);
            return;
        }
        const State now = _state.load();
        // Only a repeated request for the same single process is ignored. A processId of 0 never
        // matches here and opens the capture anew.
        if (now == Capturing && processId != 0 && processId == _targetProcess && _includeProcess) {
            return;
        }
        if (now == Activated || now == Starting) {
            return; // a start is in progress already
        }
        // Another target: the running capture makes room (stopped outside the lock, which its
        // failure report takes).
        previous = _capture;
        _capture = 0;
        _includeProcess = processId != 0;
        _targetProcess = _includeProcess ? processId : static_cast<qint64>(getpid());
        _state = Activated;
    }
    if (previous != 0) {
        ae::appCaptureStop(previous);
    }
    FLOG_INFO << "requesting system audio capture" << flog::objField(this)
              << flog::field("processId", _targetProcess)
              << flog::field("includeProcess", _includeProcess ? "yes" : "no");
    {
        std::lock_guard<std::mutex> lock(_pass);
        _captureBuffer.clear();
        _delivering = false;
        // Counts the time before the first block as paused, so the first delivery fades in from
        // zero. Clearing _delivering brings back the four-block hold.
        _wasPaused = true;
    }
    // Opened without _control held, so requestStop can come in meanwhile. It then only sets
    // _stopRequested, which is checked below once the handle is known.
    const ae::Handle capture = ae::appCaptureStart(static_cast<int>(_targetProcess), _includeProcess,
        &SystemAudioCapturePulse::onPeriod, &SystemAudioCapturePulse::onFailed, this);
    {
        std::unique_lock<std::mutex> lock(_control);
        if (capture == 0) {
            _state = Error;
            // Released before the signal: a directly connected slot that calls requestStop would
            // otherwise lock the same mutex twice.
            lock.unlock();
            FLOG_WARNING << "cannot start system audio capture" << flog::objField(this)
                         << flog::field("error", ae::errorCode());
            emit hasError();
            return;
        }
        if (_stopRequested) {
            // Stopped while the capture was opened: it ends here, nothing was delivered.
            _state = Stopping;
            lock.unlock();
            ae::appCaptureStop(capture);
            _state = Stopped;
            FLOG_DEBUG << "stopped capture" << flog::objField(this);
            emit stopped();
            return;
        }
        _capture = capture;
        _state = Starting;
        _state = Capturing;
    }
    emit started();
}

void SystemAudioCapturePulse::setPaused(bool paused)
{
    _paused = paused;
}

bool SystemAudioCapturePulse::requestStop()
{
    ae::Handle capture = 0;
    {
        std::lock_guard<std::mutex> lock(_control);
        _stopRequested = true;
        const State now = _state.load();
        // A start in progress sees the flag by itself, and a second stop ends here, so the final
        // silence is not emitted again.
        if (now != Capturing && now != Error) {
            return false;
        }
        // Set before the engine is stopped, so passes that begin from here on drop their samples
        // and the silence below stays last.
        _state = Stopping;
        capture = _capture;
        _capture = 0;
    }
    // The handle is 0 after a failed open, but still set when the capture was lost while running;
    // that one is closed here.
    if (capture != 0) {
        ae::appCaptureStop(capture); // returns once no sample pass runs
    }
    _state = Stopped;
    FLOG_DEBUG << "stopped capture" << flog::objField(this);
    AudioData silence;
    silence.samples = QList<float>(finalSilenceSamples, 0.0f);
    silence.sampleRate = 48000;
    silence.numChannels = 2;
    silence.silent = true;
    emit audioDataOut(silence);
    emit stopped();
    return true;
}

void SystemAudioCapturePulse::onPeriod(std::uint32_t, const float* stereo, int frames, void* user)
{
    static_cast<SystemAudioCapturePulse*>(user)->samplePass(stereo, frames);
}

void SystemAudioCapturePulse::onFailed(std::uint32_t, void* user)
{
    static_cast<SystemAudioCapturePulse*>(user)->failed();
}

void SystemAudioCapturePulse::samplePass(const float* stereo, int frames)
{
    std::lock_guard<std::mutex> lock(_pass);
    if (_state.load() == Stopping || _state.load() == Stopped) {
        return;
    }
    _captureBuffer.insert(_captureBuffer.end(), stereo, stereo + static_cast<std::ptrdiff_t>(frames) * 2);
    // Only whole blocks of 1920 floats go out and the rest waits. With periods of 1000 frames,
    // three give 6000 floats, or 3 blocks, which are held; the fourth makes 8000, so 4 blocks
    // (7680 floats) leave and 320 stay.
    const std::size_t blocks = _captureBuffer.size() / blockSamples;
    if (blocks == 0 || (!_delivering && blocks < static_cast<std::size_t>(startBlocks))) {
        return;
    }
    _delivering = true;
    const std::size_t n = blocks * blockSamples;
    const bool paused = _paused.load();
    _outputBlock.resize(static_cast<qsizetype>(n));
    float* out = _outputBlock.data();
    // A lasting pause still emits blocks, all zeros, at the usual pace. Only the pass where the
    // pause state changes is faded, over its full length: with n = 1920 the gain at i = 960 is
    // 0.5.
    if (paused && _wasPaused) {
        std::fill(out, out + n, 0.0f);
    } else {
        const float scale = 1.0f / static_cast<float>(n);
        for (std::size_t i = 0; i < n; ++i) {
            float gain = 1.0f;
            if (paused) {
                gain = 1.0f - static_cast<float>(i) * scale; // fade out
            } else if (_wasPaused) {
                gain = static_cast<float>(i) * scale; // fade in
            }
            out[i] = _captureBuffer[i] * gain;
        }
    }
    _wasPaused = paused;
    _captureBuffer.erase(_captureBuffer.begin(), _captureBuffer.begin() + static_cast<std::ptrdiff_t>(n));
    AudioData block;
    block.samples = _outputBlock;
    block.sampleRate = 48000;
    block.numChannels = 2;
    // Measured after the gain, so a block muted by the pause is marked silent as well.
    block.silent = isSilent(_outputBlock);
    emit audioDataOut(block);
}

// The sound system went away under the capture: no block follows, and the capture says so.
void SystemAudioCapturePulse::failed()
{
    {
        std::lock_guard<std::mutex> lock(_control);
        const State now = _state.load();
        if (now == Stopping || now == Stopped) {
            return;
        }
        // The handle stays in _capture; requestStop accepts the Error state and closes it.
        _state = Error;
    }
    FLOG_WARNING << "system audio capture lost" << flog::objField(this);
    emit hasError();
    emit stopped();
}
