/*
 * Keeps the sound's settings while no player exists and hands them over at play. A new file name
 * stops and drops the player, so the next play makes another. A volume change reaches an existing
 * player at once, while a loop change waits for the next play.
 */
#include "audio/sound_playback.h"

#include <QtGlobal>

#include "audio/audio_player.h"
#include "core/flog.h"

SoundPlayback::SoundPlayback(QObject* parent)
    : QObject(parent)
{
}

// Defined here because unique_ptr needs the complete player type to delete it, and the header only
// declares that type.
SoundPlayback::~SoundPlayback() = default;

void SoundPlayback::setFilename(const QString& filename)
{
    if (filename == _filename) {
        return;
    }
    _filename = filename;
    emit filenameChanged();
    if (_player) {
        if (_player->isPlaying()) {
            _player->stop();
        }
        _player.reset();
    }
}

void SoundPlayback::setManager(AudioDeviceManager* manager)
{
    if (manager == _manager) {
        return;
    }
    _manager = manager;
    emit managerChanged();
}

void SoundPlayback::setLooped(bool looped)
{
    if (looped == _looped) {
        return;
    }
    _looped = looped;
    emit loopedChanged();
}

bool SoundPlayback::isPlaying() const
{
    return _player && _player->isPlaying();
}

void SoundPlayback::setVolume(double volume)
{
    const auto v = static_cast<float>(volume);
    // The comparison is relative, so against 0 only an exact 0 would match; adding one to both
    // sides makes tiny differences near silence count as equal.
    if (qFuzzyCompare(v + 1.0f, _volume + 1.0f)) {
        return;
    }
    _volume = v;
    if (_player) {
        _player->setVolume(_volume);
    }
    emit volumeChanged();
}

void SoundPlayback::play()
{
    if (!_manager) {
        FLOG_DEBUG << "audio device manager is not set, couldn't play wave file" << flog::objField(this)
                   << flog::field("filename", _filename);
        return;
    }
    if (!_player) {
        _player.reset(_manager->getAudioPlayer(_filename));
    }
    if (_player) {
        _player->setVolume(_volume);
        _player->play(_looped);
    } else {
        // The player stays null, so the next play asks the manager again.
        FLOG_DEBUG << "getAudioPlayer returned nullptr" << flog::objField(this)
                   << flog::field("audioDeviceManager", flog::objField(_manager.data()).value)
                   << flog::field("filename", _filename);
    }
}

void SoundPlayback::stop()
{
    if (_player) {
        _player->stop();
    }
}
