/*
 * Turns blocks of float samples into time-stamped Opus packets, and reports separately whether
 * sound is present. Both data paths build their result in _packet: writeTime puts the time at the
 * front and the Opus bytes follow. They share _sampleCounter, the audio position from which the
 * time is derived, so it advances only after a packet has been stamped.
 */
#include "audio/audio_encoder.h"

#include <stdexcept>

#include <QTimer>
#include <opus/opus.h>

#include "audio/audio_clock.h"
#include "core/flog.h"
#include "media/utils_protobuf.h"

namespace {

constexpr int sampleRate = 48000;
constexpr int complexity = 10;
// The expected loss matters for error correction: at 0 the encoder would add no redundancy even
// with in-band FEC switched on.
constexpr int packetLossPercent = 5;

} // namespace

int opusFrameDurationCode(int milliseconds)
{
    switch (milliseconds) {
    case 5:
        return OPUS_FRAMESIZE_5_MS;
    case 10:
        return OPUS_FRAMESIZE_10_MS;
    case 20:
        return OPUS_FRAMESIZE_20_MS;
    case 40:
        return OPUS_FRAMESIZE_40_MS;
    case 60:
        return OPUS_FRAMESIZE_60_MS;
    case 80:
        return OPUS_FRAMESIZE_80_MS;
    case 100:
        return OPUS_FRAMESIZE_100_MS;
    case 120:
        return OPUS_FRAMESIZE_120_MS;
    default:
        throw std::range_error("invalid opus frame length");
    }
}

AudioEncoder::AudioEncoder(int numChannels, QObject* parent)
    : AudioSink(parent)
    , _activityTimer(new QTimer(this))
{
    _activityTimer->setSingleShot(true);
    connect(_activityTimer, &QTimer::timeout, this, [this] {
        if (_audioActive) {
            _audioActive = false;
            emit audioActivityChanged(false);
        }
    });
    setNumChannels(numChannels);
}

AudioEncoder::~AudioEncoder()
{
    if (_encoder) {
        opus_encoder_destroy(_encoder);
    }
}

void AudioEncoder::setNumChannels(int numChannels)
{
    if (numChannels != 1 && numChannels != 2) {
        return;
    }
    if (_encoder && numChannels == _numChannels) {
        return;
    }
    if (_encoder && numChannels < _numChannels) {
        // A smaller state fits into the memory of the larger one.
        opus_encoder_init(_encoder, sampleRate, numChannels, OPUS_APPLICATION_VOIP);
    } else {
        int error = OPUS_OK;
        // The new encoder is created before the old one is destroyed, so after a failure the old
        // encoder and _numChannels still fit together.
        OpusEncoder* created = opus_encoder_create(sampleRate, numChannels, OPUS_APPLICATION_VOIP, &error);
        if (!created || error != OPUS_OK) {
            FLOG_ERROR << "unable to create opus encoder" << flog::objField(this)
                       << flog::field("error", error);
            if (created) {
                opus_encoder_destroy(created);
            }
            return;
        }
        if (_encoder) {
            opus_encoder_destroy(_encoder);
        }
        _encoder = created;
    }
    _numChannels = numChannels;
    _dtxPacketSent = false;
    // Both branches leave an encoder state with default settings, so the options have to be set
    // again each time.
    opus_encoder_ctl(_encoder, OPUS_SET_COMPLEXITY(complexity));
    opus_encoder_ctl(_encoder, OPUS_SET_EXPERT_FRAME_DURATION(opusFrameDurationCode(20)));
    opus_encoder_ctl(_encoder, OPUS_SET_DTX(1));
    opus_encoder_ctl(_encoder, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(_encoder, OPUS_SET_PACKET_LOSS_PERC(packetLossPercent));
}

void AudioEncoder::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    FLOG_DEBUG << "audio encoder enabled changed" << flog::objField(this)
               << flog::field("enabled", enabled ? "yes" : "no");
    if (enabled) {
        _sampleCounter.store(0);
    }
}

int AudioEncoder::writeTime()
{
    // 960 samples give 20 ms. The caller must have sized _packet to hold the varint; the return
    // value is its length in bytes, which is where the Opus data begins.
    const std::uint64_t ms = _sampleCounter.load() * 1000 / sampleRate;
    auto* bytes = reinterpret_cast<std::uint8_t*>(_packet.data());
    return static_cast<int>(utils::serializeVarint64(utils::ByteSpan(bytes, bytes + _packet.size()), ms));
}

void AudioEncoder::audioDataIn(AudioData audioData)
{
    if (!_encoder || !_enabled) {
        return;
    }
    if (audioData.numChannels != _numChannels) {
        setNumChannels(audioData.numChannels);
    }
    // If setNumChannels kept the old count, remixing makes the samples fit the encoder that
    // exists.
    const QList<float> samples = audioData.remixed(_numChannels);
    if (audioData.numChannels > 0) {
        qsizetype frames = audioData.samples.size() / audioData.numChannels;
        const float* in = samples.constData();
        while (frames >= frameSamples) {
            _packet.resize(maxPacketBytes);
            const int h = writeTime();
            const opus_int32 result = opus_encode_float(_encoder, in, frameSamples,
                reinterpret_cast<unsigned char*>(_packet.data()) + h, maxPacketBytes - h);
            // With DTX on, Opus returns 2 bytes or less for a frame that need not be sent. The
            // first of such a run is emitted, and the others are dropped until a larger packet
            // clears the flag.
            if (result > 2) {
                _packet.resize(h + result);
                emit audioDataOut(_packet);
                _dtxPacketSent = false;
            } else if (result >= 0) {
                _packet.resize(h + result);
                if (!_dtxPacketSent) {
                    emit audioDataOut(_packet);
                }
                _dtxPacketSent = true;
            } else {
                _packet.resize(h);
                FLOG_DEBUG << "cannot encode audio" << flog::objField(this) << flog::field("error", result);
            }
            // Advances for dropped and failed frames as well, so later packets keep their true
            // time: if the frame at 40 ms is dropped, the next is still stamped 60.
            _sampleCounter.fetch_add(frameSamples);
            in += static_cast<std::ptrdiff_t>(frameSamples) * _numChannels;
            frames -= frameSamples;
        }
    }
    if (!audioData.silent) {
        _activityTimer->start(audioclock::interval(activityHoldMs));
        if (!_audioActive) {
            _audioActive = true;
            emit audioActivityChanged(true);
        }
    }
}

void AudioEncoder::rawOpusDataIn(QByteArray data)
{
    const int samples = opus_packet_get_nb_samples(reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<opus_int32>(data.size()), sampleRate);
    if (samples < 0) {
        FLOG_DEBUG << "invalid opus packet" << flog::objField(this) << flog::field("error", samples);
        return;
    }
    _packet.resize(maxPacketBytes);
    // _packet was enlarged to give the varint room; it is then cut to the varint's length so that
    // the Opus data follows directly.
    const int h = writeTime();
    _packet.resize(h);
    _packet.append(data);
    emit audioDataOut(_packet);
    // Adds the packet's own duration, which need not be 20 ms.
    _sampleCounter.fetch_add(static_cast<std::uint64_t>(samples));
}
