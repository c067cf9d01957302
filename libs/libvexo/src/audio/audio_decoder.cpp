/*
 * Turns the packets of one participant into sound on two threads. audioDataIn checks each payload
 * and pushes it into the jitter buffer; on the mixer's thread processPlayback serves leftover
 * samples first and then has produceFrame pop, decode or conceal frames until the request is full.
 * The mutex covers pushes, pops and the step size, while the other play-out members belong to the
 * mixer's thread as long as a stream runs. For that reason resetDecoder closes the stream before
 * it clears them. Muting fades the stream out and closes it when the slide has ended.
 */
#include "audio/audio_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <QTimer>
#include <opus/opus.h>

#include "audio/bass_audio_backend.h"
#include "core/flog.h"
#include "jitterbuffer/jitter_buffer.h"
#include "media/utils_protobuf.h"

namespace {

constexpr int sampleRate = 48000;
constexpr int channels = 2;
constexpr float activityThreshold = 3.0f / 32768.0f;
constexpr int lossHoldoffMs = 400;
constexpr int popPacket = 0;

} // namespace

AudioDecoder::AudioDecoder(bool unmuted)
    : QObject(nullptr)
    , _muted(!unmuted)
    , _creationTimer(new QTimer(this))
    , _activityTimer(new QTimer(this))
{
    _leftover.reserve(leftoverReserve);
    _callbackGapTimer.start();
    _creationTimer->setSingleShot(true);
    _activityTimer->setSingleShot(true);
    connect(_creationTimer, &QTimer::timeout, this, &AudioDecoder::createStream);
    connect(_activityTimer, &QTimer::timeout, this, [this] { setActivity(false); });
    // The signal is emitted on the mixer's thread, and a QTimer must be started on its own, hence
    // the queued connection. Each audible frame restarts the hold, so activity ends 250 ms after
    // the last one.
    connect(
        this, &AudioDecoder::audioActivityPresent, this,
        [this] {
            _activityTimer->start(audioclock::interval(activityHoldMs));
            setActivity(true);
        },
        Qt::QueuedConnection);
    connect(this, &AudioDecoder::requestReset, this, &AudioDecoder::resetDecoder);
    if (BassAudioBackend* backend = BassAudioBackend::instance()) {
        connect(backend, &BassAudioBackend::outputDeviceStateChanged, this,
            &AudioDecoder::onOutputDeviceStateChanged);
        connect(backend, &BassAudioBackend::callInterruptionEnded, this, &AudioDecoder::resetDecoder);
    }
    // A decoder that starts muted has no Opus decoder until a later reset makes one, and
    // audioDataIn drops packets until then.
    if (unmuted) {
        resetDecoder();
    }
}

AudioDecoder::~AudioDecoder()
{
    // The stream goes first, because its pull decodes with the Opus decoder destroyed below.
    closeStream();
    if (_opus) {
        opus_decoder_destroy(_opus);
    }
}

void AudioDecoder::setActivity(bool active)
{
    if (active != _audioActive) {
        _audioActive = active;
        emit audioActivityChanged(active);
    }
}

void AudioDecoder::onOutputDeviceStateChanged(audio::DeviceOpenResult result)
{
    if (result == audio::Opened) {
        createStream();
    } else {
        closeStream();
    }
}

void AudioDecoder::audioDataIn(QByteArray data)
{
    if (data.isEmpty()) {
        return;
    }
    try {
        auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
        std::uint64_t captureTime = 0;
        const std::uint32_t header
            = utils::unserializeVarint64(utils::ByteSpan(bytes, bytes + data.size()), captureTime);
        if (header == 0) {
            throw FLOG_EXCEPTION("cannot read the capture time of an audio payload")
                << flog::field("size", static_cast<int>(data.size()));
        }
        if (!_opus) {
            return;
        }
        const unsigned char* packet = bytes + header;
        const auto length = static_cast<opus_int32>(data.size() - header);
        // Opus reads the duration from the packet itself; zero or an error code marks a packet
        // that must not enter the buffer.
        const int samples = opus_decoder_get_nb_samples(_opus, packet, length);
        if (samples <= 0) {
            return;
        }
        // 960 samples at 48000 Hz give a span of 20 ms.
        const int span = samples * 1000 / sampleRate;
        JitterBufferPacket entry;
        entry.data.reset(new char[static_cast<std::size_t>(length)]);
        std::memcpy(entry.data.get(), packet, static_cast<std::size_t>(length));
        entry.length = static_cast<std::uint64_t>(length);
        entry.timestamp = static_cast<std::uint32_t>(captureTime);
        entry.span = span;
        // Parsing and copying are done before the lock is taken, so the mixer's thread waits for
        // little more than the push.
        std::lock_guard<std::mutex> lock(_mutex);
        // The buffer is made with the first packet because its step comes from that packet's span;
        // a peer that changes its frame length later changes the step.
        if (!_jitterBuffer) {
            _jitterBuffer = std::make_unique<JitterBuffer>(span);
        } else if (_currentStep > 0 && _currentStep != span) {
            _jitterBuffer->setStepSize(span);
        }
        _currentStep = span;
        _jitterBuffer->push(entry);
        _dataReceived = true;
    } catch (const flog::exception& e) {
        FLOG_ERROR << e << flog::objField(this);
    } catch (const std::bad_alloc& e) {
        FLOG_ERROR << e.what() << flog::objField(this);
    }
}

// Reuses an existing Opus decoder by clearing its state and otherwise creates one. The stream is
// closed first, so the mixer no longer reads the members changed here.
void AudioDecoder::resetDecoder()
{
    closeStream();
    setActivity(false);
    if (_opus) {
        opus_decoder_ctl(_opus, OPUS_RESET_STATE);
    } else {
        int error = OPUS_OK;
        _opus = opus_decoder_create(sampleRate, channels, &error);
        FLOG_INFO << "create opus decoder" << flog::objField(this)
                  << flog::field("handle", QString::asprintf("%p", static_cast<void*>(_opus)))
                  << flog::field("error", error);
        if (!_opus || error != OPUS_OK) {
            if (_opus) {
                opus_decoder_destroy(_opus);
                _opus = nullptr;
            }
            return;
        }
    }
    if (_jitterBuffer) {
        _jitterBuffer->reset();
    }
    _silence = false;
    // Starting at the limit keeps a fresh decoder from concealing before its first packet; until
    // then gaps are plain silence.
    _concealed = maxConcealed;
    _leftover.clear();
    // Creation waits for the event loop, so several resets in a row lead to one stream.
    _creationTimer->start(0);
}

void AudioDecoder::closeStream()
{
    // A creation still pending would bring the stream back after this call.
    _creationTimer->stop();
    if (_stream != 0) {
        audioengine::streamFree(_stream);
        _stream = 0;
    }
    // The mixer pulls no more: the play-out's own members are this thread's again.
    _callbackGapTimer.start();
}

void AudioDecoder::createStream()
{
    BassAudioBackend* backend = BassAudioBackend::instance();
    if (!backend || _stream != 0) {
        return; // without an engine nothing plays
    }
    _stream = audioengine::streamCreate(sampleRate, channels, &AudioDecoder::streamProc, this);
    if (_stream == 0) {
        return;
    }
    audioengine::channelSetAttribute(_stream, audioengine::attributeGranule, defaultFrameSize);
    // This sync is what finishes a mute: without it volumeSlideEnded is not called, and the stream
    // keeps running at volume zero.
    if (audioengine::channelSetSync(_stream, audioengine::syncSlide, &AudioDecoder::slideProc, this) == 0) {
        FLOG_ERROR << "unable to set slide sync" << flog::objField(this)
                   << flog::field("error", audioengine::errorCode());
    }
    _frameSize = defaultFrameSize;
    updateVolume(true);
    // Everything the pull reads is set before the mixer may call it, on its own thread.
    _drainTimer.start();
    if (!backend->addChannelToMixer(_stream)) {
        FLOG_WARNING << "BASS channel playback failed for stream decoder" << flog::objField(this)
                     << flog::field("error", audioengine::errorCode());
    }
}

std::uint32_t AudioDecoder::streamProc(audioengine::Handle, void* buffer, std::uint32_t bytes, void* user)
{
    const std::uint32_t floats = bytes / sizeof(float);
    static_cast<AudioDecoder*>(user)->processPlayback(
        audio::span<float>(static_cast<float*>(buffer), floats));
    return bytes;
}

void AudioDecoder::slideProc(audioengine::Handle, audioengine::Handle, std::uint32_t data, void* user)
{
    if (static_cast<int>(data) != audioengine::attributeVolume) {
        return;
    }
    // The slot is called by name, so it must stay invokable under this name; from another thread
    // the call is queued to the decoder's own.
    QMetaObject::invokeMethod(static_cast<AudioDecoder*>(user), "volumeSlideEnded", Qt::AutoConnection);
}

bool AudioDecoder::scanActivity(float* samples, int frames)
{
    const std::size_t n = static_cast<std::size_t>(frames) * channels;
    const bool active
        = std::any_of(samples, samples + n, [](float s) { return std::fabs(s) >= activityThreshold; });
    if (active) {
        emit audioActivityPresent();
    } else {
        std::fill(samples, samples + n, 0.0f);
    }
    return active;
}

int AudioDecoder::produceFrame(float* target, int room)
{
    JitterBufferPacket packet;
    int result = 1;
    int depth = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        depth = _jitterBuffer->bufferedPacketCount();
        // Packets queued beyond 15 are mostly delay; they are thrown away at most every 2 seconds
        // and only while the peer is silent, when the cut is hardly heard.
        if (_drainTimer.elapsed() >= silenceDrainMs && depth > silenceDrainDepth && _silence) {
            _jitterBuffer->drain();
            _drainTimer.start();
            depth = _jitterBuffer->bufferedPacketCount();
        }
        result = _jitterBuffer->pop(packet, _currentStep);
        _jitterBuffer->tick();
        if (result == popPacket) {
            // With Opus, a packet of at most two bytes carries no sound (DTX), so it marks
            // silence.
            const bool tiny = packet.length <= 2;
            if (tiny != _silence) {
                _silence = tiny;
                // With 20 ms steps the holdoff is 380 ms during silence and zero again once sound
                // returns.
                _jitterBuffer->setLossHoldoff(tiny ? lossHoldoffMs - _currentStep : 0);
            }
        }
    }
    // Warns at depth 20, again at 25 when the buffer keeps growing, and otherwise once 30 seconds
    // have passed since the last warning.
    if (depth >= warningDepth
        && (depth >= _lastWarnedDepth + warningDepthStep || !_warningTimer.isValid()
            || _warningTimer.elapsed() >= warningRepeatMs)) {
        emit jitterBufferDepthWarning(depth);
        _lastWarnedDepth = depth;
        _warningTimer.start();
    }

    // A frame that does not fit the request's room goes to the leftover buffer: the request's
    // tail, or a peer's packet longer than the room (40 or 60 ms frames).
    const auto* bytes = reinterpret_cast<const unsigned char*>(packet.data.get());
    const auto length = static_cast<opus_int32>(packet.length);
    const int packetFrames
        = result == popPacket ? opus_decoder_get_nb_samples(_opus, bytes, length) : _frameSize;
    // 480 frames of room are too few for a 960-frame step, and 960 are too few for a 2880-frame
    // packet; both go through the leftover buffer.
    const bool toLeftover = room < _frameSize || packetFrames > room;
    float* out = target;
    int outRoom = room;
    if (toLeftover) {
        // processPlayback has used up all leftovers before it asks for a frame, so nothing is
        // overwritten, and the constructor's reserve spares the mixer's thread an allocation.
        _leftover.assign(static_cast<std::size_t>(leftoverReserve), 0.0f);
        out = _leftover.data();
        outRoom = leftoverReserve / channels;
    }

    int produced = _frameSize;
    if (result == popPacket) {
        const int decoded = opus_decode_float(_opus, bytes, length, out, outRoom, 0);
        if (decoded < 1) {
            FLOG_WARNING << "opus decode failed" << flog::objField(this) << flog::field("error", decoded);
            std::fill(out, out + static_cast<std::ptrdiff_t>(_frameSize) * channels, 0.0f);
        } else {
            if (decoded != _frameSize) {
                audioengine::channelSetAttribute(
                    _stream, audioengine::attributeGranule, static_cast<float>(decoded));
                _frameSize = decoded;
            }
            produced = decoded;
            scanActivity(out, decoded);
        }
        _concealed = 0;
        emit jitterBufferTick(false, depth);
    } else {
        bool concealedFrame = false;
        // Opus continues the sound from its own state for up to 50 missing frames in a row, one
        // second at 20 ms; after that the gap is silent.
        if (_concealed < maxConcealed) {
            const int made = opus_decode_float(_opus, nullptr, 0, out, std::min(_frameSize, outRoom), 1);
            ++_concealed;
            concealedFrame = made >= 1 && scanActivity(out, _frameSize);
        }
        if (!concealedFrame) {
            std::fill(out, out + static_cast<std::ptrdiff_t>(_frameSize) * channels, 0.0f);
        }
        // A gap while the peer is silent is expected and not reported as lost.
        emit jitterBufferTick(!_silence, depth);
    }
    if (toLeftover) {
        // Only what was produced stays: no zeros behind a short frame.
        _leftover.resize(static_cast<std::size_t>(produced) * channels);
    }
    return produced;
}

void AudioDecoder::processPlayback(audio::span<float> request)
{
    int count = static_cast<int>(request.size() / channels);
    int written = 0;
    float* out = request.data();
    const auto finish
        = [&] { std::fill(out + static_cast<std::ptrdiff_t>(written) * channels, request.end(), 0.0f); };
    if (!_jitterBuffer) {
        return finish();
    }
    if (!_opus) {
        FLOG_ERROR << "opus decoder not created yet" << flog::objField(this);
        return finish();
    }
    if (!_dataReceived.load()) {
        return finish();
    }
    // After a pause of more than 250 ms the queued packets are late, so they are dropped before
    // playing goes on.
    if (_callbackGapTimer.elapsed() > stallMs) {
        int oldDepth = 0;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            oldDepth = _jitterBuffer->drain();
        }
        if (oldDepth > 1) {
            FLOG_DEBUG << "audio appears to have stalled, draining jitter buffer" << flog::objField(this)
                       << flog::field("oldDepth", oldDepth);
        }
    }
    _callbackGapTimer.start();

    const auto takeLeftover = [&] {
        const int frames = std::min(count, static_cast<int>(_leftover.size() / channels));
        std::copy(_leftover.begin(), _leftover.begin() + frames * channels, out + written * channels);
        _leftover.erase(_leftover.begin(), _leftover.begin() + frames * channels);
        written += frames;
        count -= frames;
    };
    // Leftovers are older than anything still in the buffer and must be played first.
    takeLeftover();
    // A zero size would let concealed frames add nothing, and the loop below would not end.
    if (_frameSize == 0) {
        _frameSize = defaultFrameSize;
    }
    // A request of 1440 frames with 960-frame packets takes one frame in place and 480 from a
    // second one; its other 480 wait in the leftovers for the next pull.
    while (count > 0) {
        const int produced = produceFrame(out + written * channels, count);
        if (!_leftover.empty()) {
            takeLeftover();
        } else {
            const int take = std::min(count, produced);
            written += take;
            count -= take;
        }
    }
    finish();
}

void AudioDecoder::setVolume(float volume)
{
    if (qFuzzyCompare(volume + 1.0f, _volume + 1.0f)) {
        return;
    }
    _volume = volume;
    updateVolume(false);
}

void AudioDecoder::updateVolume(bool atOnce)
{
    if (_stream == 0) {
        return;
    }
    const float target = _muted ? 0.0f : _volume;
    if (atOnce) {
        audioengine::channelSetAttribute(_stream, audioengine::attributeVolume, target);
    } else {
        audioengine::channelSlideAttribute(_stream, audioengine::attributeVolume, target, volumeSlideMs);
    }
    FLOG_DEBUG << "setting the volume" << flog::objField(this)
               << flog::field("volume", std::to_string(target));
}

void AudioDecoder::setMuted(bool muted)
{
    if (muted == _muted) {
        return;
    }
    _muted = muted;
    // With a stream, the muted signal waits for volumeSlideEnded, after the fade; without one
    // there is nothing to fade.
    if (muted) {
        if (_stream != 0) {
            updateVolume(false);
        } else {
            emit mutedChanged(true);
        }
        return;
    }
    // A stream still fading out is slid back up; once it is closed, a reset clears the packets
    // queued during the mute.
    if (_stream != 0) {
        updateVolume(false);
    } else {
        resetDecoder();
    }
    emit mutedChanged(false);
}

void AudioDecoder::volumeSlideEnded()
{
    // This call may arrive after an unmute, and the slide that ended may be an earlier one, so
    // both the flag and the real level are checked before closing.
    if (!_muted || _stream == 0) {
        return;
    }
    float value = 1.0f;
    if (audioengine::channelGetAttribute(_stream, audioengine::attributeVolume, &value) && value <= 0.0f) {
        closeStream();
        emit mutedChanged(true);
    }
}
