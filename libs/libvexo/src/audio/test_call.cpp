/*
 * Drives a microphone test through recording, playback and rest. Blocks from the back end fill
 * _recording; when it is full, advance moves on to play, and the player's end signal leads to
 * stop. Each transition sets _state first and then emits stateChanged, because onStateChanged
 * reads _state to take or drop the test mode guard and to dispose of the player.
 */
#include "audio/test_call.h"

#include <algorithm>
#include <cmath>

#include <QMetaEnum>

#include "audio/audio_device_manager.h"
#include "audio/audio_player.h"
#include "audio/bass_audio_backend.h"
#include "core/flog.h"
#include "service/ref_counter.h"

namespace {

// Qt's fuzzy comparison: equal when the difference is at most 1e-5 of the smaller magnitude.
bool fuzzyEqual(float a, float b)
{
    // Against zero only an exact zero is equal, since the smaller magnitude is then 0. A reset of
    // the progress to 0 is therefore always announced if it stood elsewhere.
    return std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace

TestCall::TestCall(QObject* parent)
    : QObject(parent)
{
    if (BassAudioBackend* backend = BassAudioBackend::instance()) {
        // The back end emits on its recording thread: the blocks arrive queued.
        connect(backend, &BassAudioBackend::testModeAudioDataOut, this, &TestCall::onTestModeAudioData);
    }
    connect(this, &TestCall::stateChanged, this, &TestCall::onStateChanged);
}

TestCall::~TestCall()
{
    // Goes through onStateChanged, which gives back the test mode and the player.
    stop();
}

void TestCall::setRecordingProgress(float progress)
{
    progress = std::min(progress, 1.0f);
    if (!fuzzyEqual(progress, _recordingProgress)) {
        _recordingProgress = progress;
        emit recordingProgressChanged();
    }
}

void TestCall::setState(State state)
{
    // Emits nothing itself: the caller emits stateChanged once its other fields are set.
    _state = state;
}

void TestCall::advance()
{
    FLOG_DEBUG << "[ADVANCE]" << flog::objField(this);
    switch (_state) {
    case Stopped:
        record();
        break;
    case Recording:
        play();
        break;
    case Playing:
        stop();
        break;
    }
}

void TestCall::record()
{
    if (_state == Recording) {
        return;
    }
    _recording.clear();
    _recording.reserve(recordingLimit);
    setRecordingProgress(0.0f);
    FLOG_DEBUG << "[RECORD]" << flog::objField(this);
    setState(Recording);
    emit stateChanged();
}

void TestCall::onTestModeAudioData(AudioData audioData)
{
    // Blocks still queued when the recording ended arrive here late and are dropped.
    if (_state != Recording) {
        return;
    }
    // Mixed down to one channel, so the list size counts samples and can be compared with
    // recordingLimit directly. The last block is kept whole, so the recording may run slightly
    // over the limit.
    _recording.append(audioData.remixed(1));
    setRecordingProgress(std::min(static_cast<float>(_recording.size()) / recordingLimit, 1.0f));
    if (_recording.size() >= recordingLimit) {
        FLOG_DEBUG << "[ADVANCE]" << flog::objField(this);
        advance();
    }
}

void TestCall::play()
{
    if (_state == Playing) {
        return;
    }
    FLOG_DEBUG << "[PLAY]" << flog::objField(this);
    if (_recording.isEmpty()) {
        FLOG_WARNING << "play called but buffer is empty" << flog::objField(this);
        stop();
        return;
    }
    // Faded edges: no click where the recording starts and ends.
    const qsizetype size = _recording.size();
    // Keeps both ramps inside a recording shorter than 480 samples. At i = 0 the first sample is
    // multiplied by 0 and the last by 1/480; at i = 479 the factors are 479/480 and 1.
    const qsizetype fade = std::min<qsizetype>(fadeSamples, size);
    float* samples = _recording.data();
    for (qsizetype i = 0; i < fade; ++i) {
        samples[i] *= static_cast<float>(i) / fadeSamples;
        samples[size - 1 - i] *= static_cast<float>(i + 1) / fadeSamples;
    }
    AudioPlayerBase* player = AudioDeviceManager::getAudioPlayer(_recording, 1, 48000);
    if (!player) {
        stop();
        return;
    }
    _player = player;
    connect(player, &AudioPlayerBase::playbackFinished, this, &TestCall::stop);
    // A player that does not start leaves the call playing until the user moves on.
    player->play(false);
    setState(Playing);
    setRecordingProgress(0.0f);
    emit stateChanged();
}

void TestCall::stop()
{
    if (_state == Stopped) {
        return;
    }
    FLOG_DEBUG << "[STOP]" << flog::objField(this);
    setState(Stopped);
    setRecordingProgress(0.0f);
    emit stateChanged();
}

void TestCall::onStateChanged()
{
    const char* name = QMetaEnum::fromType<State>().valueToKey(_state);
    FLOG_DEBUG << "state changed" << flog::objField(this) << flog::field("state", name ? name : "invalid");
    BassAudioBackend* backend = BassAudioBackend::instance();
    if ((_state == Recording || _state == Playing) && backend) {
        // The new guard comes first: the test mode never lapses between recording and playing.
        auto guard = std::make_unique<RefCounterScopedGuard>(backend->testModeRefCounter(), nullptr);
        _testModeGuard = std::move(guard);
    } else {
        _testModeGuard.reset();
    }
    if (_state != Playing && _player) {
        // Deleted later, not at once: stop may be running as a slot of this player's own
        // playbackFinished signal.
        _player->deleteLater();
        _player = nullptr;
    }
}
