#pragma once

// The microphone side of the audio back end: the chain every recorded 20 ms block runs through
// (echo cancellation and gain control, RNNoise, probability-driven attenuation, level
// attenuation, volume gate, speech buffer, hold, final gate) and the switches that steer it.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>

#include "audio/audio_pipeline_stage.h"
#include "audio/span.h"
#include "audio/vad_detector.h"
#include "audio/webrtc_audio_processor.h"

class RnnoiseDenoiser;
class SpeexPreprocessor;

class BassAudioBackend : public QObject {
    Q_OBJECT
public:
    static constexpr int frameSamples = 960;
    static constexpr int speechRingSlots = 21;
    static constexpr int holdSamples = 28800; // 600 ms
    static constexpr int adjacentFramesNeeded = 4;

    explicit BassAudioBackend(QObject* parent = nullptr);
    ~BassAudioBackend() override;

    // Steps 1-7 of the chain on a mono block of whole frames, in place; returns transmit.
    bool applyPreprocessorsToRecording(audio::span<float> block);
    // The final gate; returns whether any sample of the gated block reaches 3 x 2^-15.
    bool applyPostProcessing(audio::span<float> block, bool transmit);
    bool checkVolumeGate(audio::span<float> block);

    void setVadModes(VADDetector::Modes modes);
    VADDetector::Modes vadModes() const;
    void setVadLevel(float level);
    float vadLevelDb() const { return _vadLevelDb.load(std::memory_order_relaxed); }
    float peakLevel() const { return _peakLevelDb.load(); }
    void restartPeakLevel() { _peakRestartPending = true; }
    bool voiceActivityDetected() const { return _voiceActivityDetected; }
    float vadProbability() const { return _vadProbability; }
    float microphoneAmp() const { return _microphoneAmp; }

    void setAecEnabled(bool enabled);
    WebRTCAudioProcessor* webRTCAudioProcessor() { return &_webRTCAudioProcessor; }

    // Test-only: a tap that sees the block after `stage` (Raw: before the chain), and a fixed
    // voice probability in place of RNNoise's (negative: RNNoise's own).
    using StageTap = std::function<void(AudioPipelineStage::Type stage, audio::span<const float> block)>;
    void setStageTapForTesting(StageTap tap) { _stageTap = std::move(tap); }
    void setVadProbabilityForTesting(float probability) { _forcedProbability = probability; }

public slots:
    void enableNoiseReduction(bool noiseReduction);
    void setPushToTalkActive(bool active);
    void setInputSendEnabled(bool enabled);

signals:
    void vadProbabilityChanged(float vadProbability);
    void voiceActivityDetectedChanged(bool voiceActivityDetected);
    void vadModesChanged();
    void microphoneAmpChanged(float microphoneAmp);

private:
    void tap(AudioPipelineStage::Type stage, audio::span<float> block)
    {
        if (_stageTap) {
            _stageTap(stage, block);
        }
    }
    void runDenoiser(audio::span<float> block, VADDetector::Modes modes);
    void runSpeechBuffer(audio::span<float> block, std::size_t frames);

    WebRTCAudioProcessor _webRTCAudioProcessor;
    std::unique_ptr<RnnoiseDenoiser> _denoiser;
    std::unique_ptr<SpeexPreprocessor> _preprocessor;

    std::atomic<bool> _aecEnabled{true};
    std::atomic<bool> _noiseReductionEnabled{true};
    std::atomic<bool> _denoiserResetPending{false};
    float _vadProbability = 0.0f;
    float _microphoneAmp = 0.0f;
    std::atomic<float> _vadLevelDb{-96.0f};
    std::atomic<float> _peakLevelDb{-96.0f};
    std::atomic<bool> _peakRestartPending{true};
    int _adjacentSpeechFrames = 0;
    alignas(32) std::array<std::array<float, frameSamples>, speechRingSlots> _speechRing{};
    std::atomic<std::uint64_t> _speechWrite{0};
    std::atomic<std::uint64_t> _speechRead{0};
    int _silenceSamples = 0;
    bool _voiceActivityDetected = false;
    std::atomic<bool> _pushToTalkActive{true};
    std::atomic<bool> _inputSendEnabled{false};
    bool _postGateOpen = false;
    std::atomic<int> _vadModes{15};

    StageTap _stageTap;
    std::atomic<float> _forcedProbability{-1.0f};
};
