#pragma once

// The worker of a system sound share: captures what other applications play through the audio
// engine's application capture (one process tree, or everything outside the client's own) and
// emits it as stereo blocks of 960-frame multiples. It lives on "SystemAudioCaptureThread"; the
// engine's capture thread runs its sample passes.
//
// States: NotSetUp, then Activated and Starting while the engine's capture is opened, Capturing
// once it runs; Error after a failed open or when the sound system went away; Stopping and
// Stopped on the way out. One worker serves one start: a stop, also one that comes while the
// start is still in progress, ends it for good.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include <QList>

#include "audio/audio_source.h"

class SystemAudioCapturePulse : public AudioSource {
    Q_OBJECT
public:
    enum State {
        NotSetUp = 0,
        Error = 1,
        Activated = 2,
        Starting = 3,
        Capturing = 4,
        Stopping = 5,
        Stopped = 6,
    };

    // Blocks of 960 frames held back before the first delivery.
    static constexpr int startBlocks = 4;
    static constexpr int blockFrames = 960;
    // The silence that ends every capture: 100 ms of stereo.
    static constexpr int finalSilenceSamples = 9600;

    explicit SystemAudioCapturePulse(QObject* parent = nullptr);
    ~SystemAudioCapturePulse() override;

    int numChannels() const override { return 2; }
    State state() const { return _state.load(); }
    bool isPaused() const { return _paused.load(); }

    // Stops the capture: once it returns no block of the capture follows but the final silence,
    // which it emits before stopped(). True when a running (or failed) capture was stopped; a
    // start still in progress is cancelled instead (it ends without capturing) and false is
    // returned. Any thread.
    bool requestStop();

public slots:
    // 0 captures every application outside this process's tree; any other pid that process and
    // its descendants.
    void startCapture(qint64 processId);
    void setPaused(bool paused);

signals:
    void started();
    void stopped();
    void hasError();

private:
    static void onPeriod(std::uint32_t capture, const float* stereo, int frames, void* user);
    static void onFailed(std::uint32_t capture, void* user);
    void samplePass(const float* stereo, int frames);
    void failed();

    // Guards the state changes and the engine handle.
    std::mutex _control;
    std::atomic<State> _state { NotSetUp };
    bool _stopRequested = false;
    std::uint32_t _capture = 0;
    qint64 _targetProcess = 0;
    bool _includeProcess = false;

    // Held while a sample pass runs.
    std::mutex _pass;
    std::vector<float> _captureBuffer;
    QList<float> _outputBlock;
    bool _delivering = false;
    std::atomic<bool> _paused { false };
    bool _wasPaused = true;
};
