#pragma once

// The client's own sounds, played through the engine's output mixer: a whole sound held as an
// engine sample (from a file or from samples in memory), or a file loaded as an engine music. Both
// follow the output device: its closing forgets the sound, its opening loads it again.

#include <atomic>

#include <QList>
#include <QObject>
#include <QString>

#include "audio/audio_clock.h"
#include "audio/device_open_result.h"
#include "audioengine/engine.h"

class AudioPlayerBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts from the beginning; true when the sound was handed to the mixer.
    virtual bool play(bool looped) = 0;
    // Fades out and forgets the playing channel.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

public slots:
    virtual void setVolume(float volume) = 0;

signals:
    void playbackFinished();
};

class BassAudioFilePlayer : public AudioPlayerBase {
    Q_OBJECT
public:
    static constexpr int replayWindowMs = 5000;
    static constexpr int fadeMs = 60;

    // Throws flog::exception when the file cannot be loaded.
    explicit BassAudioFilePlayer(const QString& filename);
    BassAudioFilePlayer(QList<float> samples, int channels, int sampleRate);
    ~BassAudioFilePlayer() override;

    bool play(bool looped) override;
    void stop() override;
    bool isPlaying() const override;
    audioengine::Handle channel() const { return _channel.load(); }

public slots:
    void setVolume(float volume) override;

private:
    static void freedProc(
        audioengine::Handle sync, audioengine::Handle channel, std::uint32_t data, void* user);
    static void endProc(
        audioengine::Handle sync, audioengine::Handle channel, std::uint32_t data, void* user);
    void init();
    void loadSample();
    void loadSampleSafe();
    void onOutputDeviceStateChanged(audio::DeviceOpenResult result);

    QString _filename;
    bool _fromMemory = false;
    QList<float> _samples;
    int _channels = 0;
    int _sampleRate = 0;
    audioengine::Handle _sample = 0;
    std::atomic<audioengine::Handle> _channel { 0 };
    audioengine::Handle _freedSync = 0;
    audioengine::Handle _endSync = 0;
    float _volume = 1.0f;
    AudioElapsedTimer _retryTimer;
};

class BassMusicFilePlayer : public AudioPlayerBase {
    Q_OBJECT
public:
    // The engine's music volume scale.
    static constexpr float volumeFactor = 0.017f;

    explicit BassMusicFilePlayer(const QString& filename);
    ~BassMusicFilePlayer() override;

    bool play(bool looped) override;
    void stop() override;
    bool isPlaying() const override;
    audioengine::Handle music() const { return _music; }

public slots:
    void setVolume(float volume) override;

private:
    void loadMusic();
    void loadMusicSafe();

    QString _filename;
    audioengine::Handle _music = 0;
    float _volume = 1.0f;
};
