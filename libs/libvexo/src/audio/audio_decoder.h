#pragma once

// Plays one remote participant's audio: payloads (a capture-time varint, then one Opus packet)
// wait in a jitter buffer; the output mixer pulls the decoder's engine stream from its own
// thread, and the pull decodes, conceals losses, detects activity and measures the buffer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QObject>

#include "audio/audio_clock.h"
#include "audio/device_open_result.h"
#include "audio/span.h"
#include "audioengine/engine.h"

class JitterBuffer;
class QTimer;
struct OpusDecoder;

class AudioDecoder : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultFrameSize = 960;
    static constexpr int maxConcealed = 50;
    static constexpr int stallMs = 250;
    static constexpr int silenceDrainMs = 2000;
    static constexpr int silenceDrainDepth = 15;
    static constexpr int warningDepth = 20;
    static constexpr int warningDepthStep = 5;
    static constexpr int warningRepeatMs = 30000;
    static constexpr int activityHoldMs = 250;
    static constexpr int volumeSlideMs = 60;
    // Room for the longest Opus packet, 120 ms of stereo.
    static constexpr int leftoverReserve = 5760 * 2;

    explicit AudioDecoder(bool unmuted = false);
    ~AudioDecoder() override;

    audioengine::Handle stream() const { return _stream; }
    bool muted() const { return _muted; }
    float volume() const { return _volume; }
    bool audioActive() const { return _audioActive; }
    int frameSize() const { return _frameSize; }

    // The pull, as the mixer calls it: interleaved stereo, filled completely.
    void processPlayback(audio::span<float> request);

signals:
    void audioActivityPresent();
    void audioActivityChanged(bool active);
    void requestReset();
    void mutedChanged(bool muted);
    void jitterBufferTick(bool lost, int jitterBufferDepth);
    void jitterBufferDepthWarning(int jitterBufferDepth);

public slots:
    void audioDataIn(QByteArray data);
    void setVolume(float volume);
    void setMuted(bool muted);
    void volumeSlideEnded();
    void resetDecoder();

private:
    static std::uint32_t streamProc(
        audioengine::Handle handle, void* buffer, std::uint32_t bytes, void* user);
    static void slideProc(
        audioengine::Handle sync, audioengine::Handle channel, std::uint32_t data, void* user);
    void createStream();
    void closeStream();
    void updateVolume(bool atOnce);
    void onOutputDeviceStateChanged(audio::DeviceOpenResult result);
    void setActivity(bool active);
    // Decodes (or conceals) one frame into `target` (room for `room` frames); returns the frames
    // it holds.
    int produceFrame(float* target, int room);
    bool scanActivity(float* samples, int frames);

    OpusDecoder* _opus = nullptr;
    std::unique_ptr<JitterBuffer> _jitterBuffer;
    int _currentStep = 0;
    std::mutex _mutex;
    audioengine::Handle _stream = 0;
    int _frameSize = defaultFrameSize;
    std::vector<float> _leftover;
    int _concealed = maxConcealed;
    float _volume = 1.0f;
    bool _muted = true;
    std::atomic<bool> _dataReceived { false };
    bool _audioActive = false;
    bool _silence = false;
    int _lastWarnedDepth = 0;
    AudioElapsedTimer _warningTimer;
    AudioElapsedTimer _callbackGapTimer;
    AudioElapsedTimer _drainTimer;
    QTimer* _creationTimer;
    QTimer* _activityTimer;
};
