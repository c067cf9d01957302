/*
 * Each player wraps one sound in an engine handle that is lost with the output device. Both take
 * the same path: load the file or the samples into a handle, give a decoding channel to the back
 * end's mixer, and end it with a short volume fade. The back end's outputDeviceStateChanged drives
 * the rest, as any result but Opened zeroes the handle and Opened loads the sound again. The
 * sample player also has engine callbacks that point at the object, so they must be removed before
 * it goes.
 */
#include "audio/audio_player.h"

#include <QFile>

#include "audio/bass_audio_backend.h"
#include "base/utils_base.h"
#include "core/flog.h"

namespace {

constexpr std::uint32_t channelFlags = audioengine::flagDecode | audioengine::sampleChannelStream;
constexpr std::uint32_t musicFlags = audioengine::flagDecode | audioengine::flagLoop;

QString resolve(const QString& filename)
{
    return filename.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive)
        ? utils::qrcUrlToResourcePath(filename)
        : filename;
}

QByteArray readFile(const QObject* owner, const QString& filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FLOG_OBJ_EXCEPTION(owner, "failed to open file") << flog::field("filename", filename);
    }
    return file.readAll();
}

// The player is the connection's context object, so the reaction runs on the player's thread and
// the connection ends with the player. If there is no back end at this moment, nothing is
// connected.
void connectToOutput(QObject* player, const std::function<void(audio::DeviceOpenResult)>& reaction)
{
    if (BassAudioBackend* backend = BassAudioBackend::instance()) {
        QObject::connect(backend, &BassAudioBackend::outputDeviceStateChanged, player, reaction);
    }
}

bool addToMixer(audioengine::Handle channel)
{
    BassAudioBackend* backend = BassAudioBackend::instance();
    return backend && backend->addChannelToMixer(channel);
}

} // namespace

BassAudioFilePlayer::BassAudioFilePlayer(const QString& filename)
    : _filename(resolve(filename))
{
    init();
}

BassAudioFilePlayer::BassAudioFilePlayer(QList<float> samples, int channels, int sampleRate)
    : _filename(QStringLiteral("data"))
    , _fromMemory(true)
    , _samples(std::move(samples))
    , _channels(channels)
    , _sampleRate(sampleRate)
{
    init();
}

// Loads only if the engine has started; otherwise the first Opened signal does it. So a bad file
// throws out of the constructor only while an engine is running, and is merely logged when loaded
// later.
void BassAudioFilePlayer::init()
{
    if (audioengine::isStarted()) {
        loadSample();
    }
    connectToOutput(this, [this](audio::DeviceOpenResult result) { onOutputDeviceStateChanged(result); });
}

BassAudioFilePlayer::~BassAudioFilePlayer()
{
    const audioengine::Handle channel = _channel.load();
    // A playing channel still needs its sample for the fade, so freeing the sample is tied to the
    // channel's own end. The callback gets the sample handle as its user value and not this
    // object, which may be gone by then. stop() removes just the two stored syncs, so this one
    // survives it.
    if (channel != 0 && isPlaying()) {
        // The sample goes once its fading channel is gone.
        audioengine::channelSetSync(
            channel, audioengine::syncFree,
            [](audioengine::Handle, audioengine::Handle, std::uint32_t, void* user) {
                if (!audioengine::sampleFree(
                        static_cast<audioengine::Handle>(reinterpret_cast<std::uintptr_t>(user)))) {
                    FLOG_INFO << "failed to BASS_SampleFree"
                              << flog::field("error", audioengine::errorCode());
                }
            },
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(_sample)));
        stop();
    } else if (_sample != 0 && !audioengine::sampleFree(_sample)) {
        FLOG_INFO << "failed to BASS_SampleFree" << flog::objField(this) << flog::field("filename", _filename)
                  << flog::field("error", audioengine::errorCode());
    }
}

void BassAudioFilePlayer::loadSample()
{
    if (_fromMemory) {
        if (_channels <= 0 || _sampleRate <= 0) {
            throw FLOG_OBJ_EXCEPTION(this, "memory data has invalid parameters");
        }
        // Four bytes per float, counted over all channels: 960 stereo frames are 1920 floats, so
        // 7680 bytes.
        const auto bytes = static_cast<std::uint32_t>(_samples.size() * 4);
        _sample = audioengine::sampleCreate(bytes, _sampleRate, _channels, 1, audioengine::sampleFlagFloat);
        if (_sample == 0) {
            throw FLOG_OBJ_EXCEPTION(this, "failed to BASS_SampleCreate")
                << flog::field("error", audioengine::errorCode())
                << flog::field("byteSize", static_cast<int>(bytes)) << flog::field("channels", _channels)
                << flog::field("sampleRate", _sampleRate);
        }
        audioengine::sampleSetData(_sample, _samples.constData());
        return;
    }
    const QByteArray data = readFile(this, _filename);
    _sample = audioengine::sampleLoad(data.constData(), static_cast<std::uint64_t>(data.size()), 1, 0);
    if (_sample == 0) {
        throw FLOG_OBJ_EXCEPTION(this, "failed to BASS_SampleLoad")
            << flog::field("filename", _filename) << flog::field("error", audioengine::errorCode())
            << flog::field("size", static_cast<int>(data.size()));
    }
}

// Zeroes the handle first, so that after a failed load _sample is 0 and not a handle from the old
// device. The failure is logged and goes no further.
void BassAudioFilePlayer::loadSampleSafe()
{
    _sample = 0;
    try {
        loadSample();
    } catch (flog::exception& e) {
        FLOG_WARNING << "failed to reload BASS sample to new device" << std::move(e);
    }
}

// Before the engine starts this only notes the time and returns false, and
// onOutputDeviceStateChanged() may replay the sound later. Otherwise it fades out the channel of
// an earlier play and takes a new one from the sample.
bool BassAudioFilePlayer::play(bool looped)
{
    if (!audioengine::isStarted()) {
        _retryTimer.start();
        FLOG_DEBUG << "audio playback not started yet; will retry when audio device opens"
                   << flog::objField(this);
        return false;
    }
    _retryTimer.invalidate();
    if (_sample != 0) {
        stop();
    } else {
        loadSampleSafe();
    }
    const audioengine::Handle channel = audioengine::sampleGetChannel(_sample, channelFlags);
    _channel = channel;
    if (channel == 0) {
        FLOG_WARNING << "failed to obtain stream from sample" << flog::objField(this)
                     << flog::field("filename", _filename) << flog::field("error", audioengine::errorCode());
        return false;
    }
    audioengine::channelSetAttribute(channel, audioengine::attributeVolume, _volume);
    audioengine::channelFlags(channel, looped ? audioengine::flagLoop : 0, audioengine::flagLoop);
    if (!addToMixer(channel)) {
        FLOG_WARNING << "BASS channel playback failed" << flog::objField(this)
                     << flog::field("filename", _filename) << flog::field("error", audioengine::errorCode());
        return false;
    }
    _freedSync
        = audioengine::channelSetSync(channel, audioengine::syncFree, &BassAudioFilePlayer::freedProc, this);
    _endSync = audioengine::mixerChannelSetSync(
        channel, audioengine::mixerSyncEnd, &BassAudioFilePlayer::endProc, this);
    return true;
}

// Clears _channel only if it still names the freed channel. If 9 has been stored meanwhile, the
// late end of channel 7 fails the exchange and leaves 9 alone.
void BassAudioFilePlayer::freedProc(
    audioengine::Handle, audioengine::Handle channel, std::uint32_t, void* user)
{
    audioengine::Handle expected = channel;
    static_cast<BassAudioFilePlayer*>(user)->_channel.compare_exchange_strong(expected, 0);
}

void BassAudioFilePlayer::endProc(audioengine::Handle, audioengine::Handle, std::uint32_t, void* user)
{
    emit static_cast<BassAudioFilePlayer*>(user)->playbackFinished();
}

// The negative target tells BASS to fade to silence and then end the channel. With both syncs
// removed, a stopped sound does not report playbackFinished. _channel drops to 0 at once, so
// isPlaying() is false while the fade can still be heard.
void BassAudioFilePlayer::stop()
{
    const audioengine::Handle channel = _channel.load();
    if (channel == 0) {
        return;
    }
    audioengine::channelSlideAttribute(channel, audioengine::attributeVolume, -1.0f, fadeMs);
    audioengine::channelRemoveSync(channel, _freedSync);
    audioengine::channelRemoveSync(channel, _endSync);
    _channel.exchange(0);
}

bool BassAudioFilePlayer::isPlaying() const
{
    const audioengine::Handle channel = _channel.load();
    return channel != 0 && audioengine::channelIsActive(channel) == audioengine::activePlaying;
}

void BassAudioFilePlayer::setVolume(float volume)
{
    // qFuzzyCompare is relative and of little use near zero; adding 1 to both sides gives an
    // absolute tolerance of about 0.00001.
    if (qFuzzyCompare(1.0f + volume, 1.0f + _volume)) {
        return;
    }
    _volume = volume;
    if (const audioengine::Handle channel = _channel.load()) {
        audioengine::channelSlideAttribute(channel, audioengine::attributeVolume, volume, fadeMs);
    }
}

void BassAudioFilePlayer::onOutputDeviceStateChanged(audio::DeviceOpenResult result)
{
    if (result != audio::Opened) {
        _sample = 0; // freed with the device
        return;
    }
    loadSampleSafe();
    // The timer is started only by a play() that found the engine stopped. With the 5000 ms
    // window, a device opening 3000 ms after that call replays the sound once, unlooped. One after
    // 6000 ms gives up and clears the timer, so later openings do not bring the sound back.
    if (!_retryTimer.isValid()) {
        return;
    }
    if (_retryTimer.elapsed() > replayWindowMs) {
        FLOG_DEBUG << "will not try to replay sample (timeout)" << flog::objField(this);
        _retryTimer.invalidate();
        return;
    }
    play(false);
}

// Loads at once, without asking whether the engine has started, so a failed load throws from here.
BassMusicFilePlayer::BassMusicFilePlayer(const QString& filename)
    : _filename(resolve(filename))
{
    loadMusic();
    connectToOutput(this, [this](audio::DeviceOpenResult result) {
        if (result != audio::Opened) {
            _music = 0;
        } else {
            loadMusicSafe();
        }
    });
}

BassMusicFilePlayer::~BassMusicFilePlayer()
{
    stop();
}

void BassMusicFilePlayer::loadMusic()
{
    const QByteArray data = readFile(this, _filename);
    _music = audioengine::musicLoad(data.constData(), static_cast<std::uint64_t>(data.size()), musicFlags);
    if (_music == 0) {
        throw FLOG_OBJ_EXCEPTION(this, "failed to BASS_MusicLoad")
            << flog::field("filename", _filename) << flog::field("error", audioengine::errorCode())
            << flog::field("fileSize", static_cast<int>(data.size()));
    }
}

void BassMusicFilePlayer::loadMusicSafe()
{
    _music = 0;
    try {
        loadMusic();
    } catch (flog::exception& e) {
        FLOG_WARNING << "failed to reload BASS music to new device" << std::move(e);
    }
}

// stop() gives up the handle, so a play after it loads the file again and starts from the
// beginning. If that load fails, the handle stays 0.
bool BassMusicFilePlayer::play(bool looped)
{
    if (_music == 0) {
        loadMusicSafe();
    }
    // A volume of 0.5 becomes 0.0085 on the engine's scale. setVolume() must use the same factor,
    // or a change during playback would jump.
    audioengine::channelSetAttribute(_music, audioengine::attributeVolume, _volume * volumeFactor);
    audioengine::channelFlags(_music, looped ? audioengine::flagLoop : 0, audioengine::flagLoop);
    if (!addToMixer(_music)) {
        FLOG_WARNING << "BASS channel playback failed" << flog::objField(this)
                     << flog::field("filename", _filename) << flog::field("error", audioengine::errorCode());
        return false;
    }
    return true;
}

// Lets go of the handle once the fade is requested. The mixer frees the channel when it ends, as
// it was added with the auto-free flag.
void BassMusicFilePlayer::stop()
{
    if (_music != 0) {
        audioengine::channelSlideAttribute(
            _music, audioengine::attributeVolume, -1.0f, BassAudioFilePlayer::fadeMs);
        _music = 0;
    }
}

bool BassMusicFilePlayer::isPlaying() const
{
    return _music != 0 && audioengine::channelIsActive(_music) == audioengine::activePlaying;
}

void BassMusicFilePlayer::setVolume(float volume)
{
    if (qFuzzyCompare(1.0f + volume, 1.0f + _volume)) {
        return;
    }
    _volume = volume;
    if (_music != 0) {
        audioengine::channelSlideAttribute(
            _music, audioengine::attributeVolume, volume * volumeFactor, BassAudioFilePlayer::fadeMs);
    }
}
