#pragma once

// The microphone test: records five seconds of the processed microphone (the back end's test
// mode), plays the recording back with faded edges, and returns to rest. While it records or
// plays it holds the back end's test mode, so nothing of it goes upstream.

#include <memory>

#include <QList>
#include <QObject>

#include "audio/audio_data.h"

class AudioPlayerBase;
class RefCounterScopedGuard;

class TestCall : public QObject {
    Q_OBJECT
    Q_PROPERTY(float recordingProgress READ recordingProgress NOTIFY recordingProgressChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY stateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
public:
    enum State { Stopped = 0, Recording = 1, Playing = 2 };
    Q_ENUM(State)

    static constexpr int recordingLimit = 240000; // 5 s at 48000 Hz
    static constexpr int fadeSamples = 480;

    explicit TestCall(QObject* parent = nullptr);
    ~TestCall() override;

    Q_INVOKABLE void advance();
    Q_INVOKABLE void record();
    Q_INVOKABLE void play();
    Q_INVOKABLE void stop();

    State state() const { return _state; }
    float recordingProgress() const { return _recordingProgress; }
    bool isRecording() const { return _state == Recording; }
    bool isPlaying() const { return _state == Playing; }
    const QList<float>& recording() const { return _recording; }
    AudioPlayerBase* player() const { return _player; }
    bool holdsTestMode() const { return _testModeGuard != nullptr; }

signals:
    void recordingProgressChanged();
    void stateChanged();

private slots:
    void onTestModeAudioData(AudioData audioData);
    void onStateChanged();

private:
    void setRecordingProgress(float progress);
    void setState(State state);

    State _state = Stopped;
    QList<float> _recording;
    float _recordingProgress = 0.0f;
    std::unique_ptr<RefCounterScopedGuard> _testModeGuard;
    AudioPlayerBase* _player = nullptr;
};
