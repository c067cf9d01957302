#pragma once

// The QML element of the client's sound effects: names a file, holds one player for it (made by
// the audio device manager on the first play) and starts and stops it.

#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

#include "audio/audio_device_manager.h"

class AudioPlayerBase;

class SoundPlayback : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(AudioDeviceManager* manager READ manager WRITE setManager NOTIFY managerChanged)
    Q_PROPERTY(bool looped READ looped WRITE setLooped NOTIFY loopedChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
public:
    explicit SoundPlayback(QObject* parent = nullptr);
    ~SoundPlayback() override;

    QString filename() const { return _filename; }
    void setFilename(const QString& filename);
    AudioDeviceManager* manager() const { return _manager; }
    void setManager(AudioDeviceManager* manager);
    bool looped() const { return _looped; }
    void setLooped(bool looped);
    bool isPlaying() const;
    double volume() const { return _volume; }
    void setVolume(double volume);
    AudioPlayerBase* player() const { return _player.get(); }

public slots:
    void play();
    void stop();

signals:
    void filenameChanged();
    void managerChanged();
    void loopedChanged();
    void volumeChanged();

private:
    QString _filename;
    QPointer<AudioDeviceManager> _manager;
    std::unique_ptr<AudioPlayerBase> _player;
    float _volume = 1.0f;
    bool _looped = false;
};
