/*
 * Feeds files into the audio path on a timer. Both constructors open the file, prepare reading and
 * start the timer, after which the event loop drives onNextAudioFrame. One class pulls decoded
 * floats from an engine stream until a read fails or the stream ends. The other parses Ogg pages
 * itself: nextLacingValue supplies segment lengths, readPacket joins segments, and nextPacket
 * handles errors and the jump back. There _segmentTable must match the file position, since it
 * describes the page body being read.
 */
#include "audio/audio_file_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opus.h>

#include "audio/audio_clock.h"
#include "base/utils_base.h"
#include "core/flog.h"

namespace {

// Two steps of a 16-bit sample, about 84 dB below full scale.
constexpr float silenceLevel = 0.00006103515625f; // 2^-14
constexpr int opusRate = 48000;

QString resolve(const QString& path)
{
    return path.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive) ? utils::qrcUrlToResourcePath(path)
                                                                       : path;
}

} // namespace

// --- AudioFileSource ---

AudioFileSource::AudioFileSource(const QString& path, QObject* parent)
    : AudioSource(parent)
{
    const QString filename = resolve(path);
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FLOG_OBJ_EXCEPTION(this, "failed to open file") << flog::field("filename", filename);
    }
    const QByteArray data = file.readAll();
    file.close();
    _stream = audioengine::musicLoad(
        data.constData(), static_cast<std::uint64_t>(data.size()), audioengine::flagDecode);
    if (_stream == 0) {
        throw FLOG_OBJ_EXCEPTION(this, "failed to BASS_MusicLoad")
            << flog::field("filename", filename) << flog::field("error", audioengine::errorCode())
            << flog::field("fileSize", static_cast<qint64>(data.size()));
    }
    audioengine::ChannelInfo info;
    if (audioengine::channelGetInfo(_stream, &info)) {
        _numChannels = info.channels;
    }
    connect(&_frameTimer, &QTimer::timeout, this, &AudioFileSource::onNextAudioFrame);
    _frameTimer.start(audioclock::interval(frameIntervalMs));
}

AudioFileSource::~AudioFileSource()
{
    if (_stream != 0) {
        audioengine::musicFree(_stream);
    }
    if (_ownsNoSoundDevice) {
        FLOG_DEBUG << "freeing BASS no-audio device" << flog::objField(this);
        audioengine::freeDevice();
    }
}

void AudioFileSource::onNextAudioFrame()
{
    // Counts floats over all channels: stereo gives 1920, a request for 7680 bytes. The engine's
    // answer is in bytes as well.
    const int wanted = _numChannels * frameSamples;
    _frame.resize(wanted);
    const std::uint32_t got = audioengine::channelGetData(
        _stream, _frame.data(), static_cast<std::uint32_t>(wanted) * sizeof(float));
    if (got == audioengine::dataError) {
        const int error = audioengine::errorCode();
        if (error != audioengine::errorEnded) {
            FLOG_DEBUG << "unable to decode audio data" << flog::objField(this)
                       << flog::field("mixer", _stream) << flog::field("error", error);
        }
        // The end and a decoding failure finish the stream alike; only the failure is logged. The
        // timer stops first, so isRunning() is already false when streamFinished is emitted.
        _frameTimer.stop();
        emit streamFinished();
        return;
    }
    const auto delivered = static_cast<qsizetype>(got / sizeof(float));
    // A short read is filled up with zeros so that listeners get full blocks: in stereo, 4000
    // bytes are 1000 floats, which leaves 920 to fill.
    std::fill(_frame.begin() + std::min<qsizetype>(delivered, wanted), _frame.end(), 0.0f);
    const bool silent
        = std::none_of(_frame.cbegin(), _frame.cend(), [](float s) { return std::fabs(s) >= silenceLevel; });
    AudioData block;
    block.samples = _frame;
    block.sampleRate = opusRate;
    block.numChannels = _numChannels;
    block.silent = silent;
    emit audioDataOut(block);
}

// --- OpusFileSource ---

OpusFileSource::OpusFileSource(const QString& path, QObject* parent)
    : QObject(parent)
    , _file(resolve(path))
{
    if (!_file.open(QIODevice::ReadOnly)) {
        throw FLOG_OBJ_EXCEPTION(this, "failed to open file") << flog::field("filename", _file.fileName());
    }
    findLoopPosition();
    connect(&_frameTimer, &QTimer::timeout, this, &OpusFileSource::onNextAudioFrame);
    _frameTimer.start(audioclock::interval(_intervalMs));
}

void OpusFileSource::findLoopPosition()
{
    // An Ogg Opus stream starts with the OpusHead and OpusTags packets; audio starts on the page
    // after the one that ends the tags. Anything else is read from its start.
    bool found = false;
    try {
        const QByteArray head = readPacket();
        if (head.startsWith("OpusHead")) {
            const QByteArray tags = readPacket();
            found = tags.startsWith("OpusTags");
        }
    } catch (const flog::exception&) {
        found = false;
    }
    // Reading goes on at a page start, so lengths left over from a header page would be applied to
    // the wrong bytes.
    _segmentTable.clear();
    if (found) {
        _loopPosition = _file.pos();
    } else {
        _loopPosition = 0;
        _file.seek(0);
    }
}

std::uint8_t OpusFileSource::nextLacingValue()
{
    if (_segmentTable.isEmpty()) {
        while (!_file.atEnd()) {
            char header[pageHeaderSize];
            const qint64 got = _file.read(header, pageHeaderSize);
            if (got < pageHeaderSize) {
                throw FLOG_OBJ_EXCEPTION(this, "short read") << flog::field("bytes", got);
            }
            if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0
                || static_cast<std::uint8_t>(header[5]) > 7) {
                throw FLOG_OBJ_EXCEPTION(this, "not a valid ogg page");
            }
            // Byte 26 holds the number of segments. A page with none has no body, so the loop goes
            // on to the next page.
            const int segments = static_cast<std::uint8_t>(header[26]);
            _segmentTable = _file.read(segments);
            if (!_segmentTable.isEmpty()) {
                break;
            }
        }
        if (_segmentTable.isEmpty()) {
            // At the end of the file, 0 acts as a final segment and ends the loop in readPacket.
            return 0;
        }
    }
    const auto value = static_cast<std::uint8_t>(_segmentTable.front());
    _segmentTable.remove(0, 1);
    return value;
}

QByteArray OpusFileSource::readPacket()
{
    QByteArray packet;
    std::uint8_t value = 0;
    do {
        // A length of 255 means the packet goes on, even into the next page. A packet of 600 bytes
        // is stored as 255, 255, 90, and one of 510 needs a closing 0.
        value = nextLacingValue();
        packet.append(_file.read(value));
    } while (value == 255);
    return packet;
}

QByteArray OpusFileSource::nextPacket()
{
    QByteArray packet;
    try {
        packet = readPacket();
    } catch (flog::exception& e) {
        flog::global_logger.critical(__FILE__, __LINE__, "OpusFileSource::nextPacket") << std::move(e);
        // The empty packet gets a negative sample count in onNextAudioFrame and is skipped there.
        packet.clear();
    }
    // Rewinds as soon as the last byte is read. Emptying the table makes the next call read a page
    // header first.
    if (_file.atEnd()) {
        _segmentTable.clear();
        _file.seek(_loopPosition);
    }
    return packet;
}

void OpusFileSource::onNextAudioFrame()
{
    int total = 0;
    for (int i = 0; i < packetsPerFrame; ++i) {
        const QByteArray packet = nextPacket();
        const int samples
            = opus_packet_get_nb_samples(reinterpret_cast<const unsigned char*>(packet.constData()),
                static_cast<opus_int32>(packet.size()), opusRate);
        if (samples < 0) {
            FLOG_WARNING << "invalid opus packet" << flog::objField(this) << flog::field("error", samples);
            continue;
        }
        emit rawOpusDataOut(packet);
        total += samples;
    }
    // Without a single valid packet the interval stays: an interval of 0 would spin.
    const int intervalMs = static_cast<int>(static_cast<std::int64_t>(total) * 1000 / opusRate);
    // Five packets of 960 samples give 4800, or 100 ms; five of 2880 give 300 ms. Changing the
    // interval restarts the running timer, so the new wait covers the packets just sent.
    if (intervalMs > 0 && intervalMs != _intervalMs) {
        _intervalMs = intervalMs;
        _frameTimer.setInterval(audioclock::interval(intervalMs));
    }
}
