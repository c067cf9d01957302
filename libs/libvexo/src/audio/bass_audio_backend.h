#pragma once

// The client's audio engine: opens the capture and playback devices (one request at a time, on
// the "BassAudioDeviceHandler" thread), runs the microphone chain on every recorded 20 ms block
// (echo cancellation and gain control, RNNoise, probability-driven attenuation, level
// attenuation, volume gate, speech buffer, hold, final gate), mixes shared media audio into the
// outgoing stream, and owns the output mixer with its volume, compressor and echo-canceller feed.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include "audio/audio_data.h"
#include "audio/audio_pipeline_stage.h"
#include "audio/device_open_result.h"
#include "audio/media_compressor.h"
#include "audio/span.h"
#include "audio/vad_detector.h"
#include "audio/webrtc_audio_processor.h"
#include "audioengine/engine.h"
#include "service/ref_counter.h"

class AudioDevice;
class BassAudioDeviceHandler;
class RnnoiseDenoiser;
class SpeexPreprocessor;

class BassAudioBackend : public QObject {
    Q_OBJECT
public:
    static constexpr int frameSamples = 960;
    static constexpr int speechRingSlots = 21;
    static constexpr int holdSamples = 28800; // 600 ms
    static constexpr int adjacentFramesNeeded = 4;
    static constexpr int mediaRingSlots = 6;
    static constexpr int mediaSlotSamples = 2 * frameSamples;
    static constexpr int mediaHoldOffBlocks = 4;
    static constexpr float maxOutputVolumeModifier = 1.2f;
    static constexpr int compressorParameterCount = 3 * MediaCompressorParameter::Count;

    explicit BassAudioBackend(QObject* parent = nullptr);
    ~BassAudioBackend() override;

    static BassAudioBackend* instance();
    // Hands media audio to the process's back end, if there is one; false when there is none.
    // A back end that is being destroyed first waits for a hand-over in progress. Any thread.
    static bool processMediaAudioOfInstance(const AudioData& audioData);
    int inputChannelCount() const { return 1; }

    // On the device-handler thread only: close and, when asked, open; true when the wanted state
    // was reached.
    bool setInputDeviceInternal(const QString& id, const QString& name, bool inputOpen);
    bool setOutputDeviceInternal(const QString& id, const QString& name, bool outputOpen);
    // Adds a channel to the output mixer, freed by the mixer when it ends.
    bool addChannelToMixer(audioengine::Handle channel);
    audioengine::Handle mixer() const { return _mixer.load(); }

    // One recording block (whole 960-sample frames, mono), in place.
    void processRecording(audio::span<float> block);

    double cpuUsage() const { return _cpuUsage.load(std::memory_order_relaxed); }
    float outputVolume() const { return _outputVolume.load(std::memory_order_relaxed); }
    bool muteOutput() const { return _muteOutput.load(std::memory_order_relaxed); }
    RefCounter* testModeRefCounter() { return &_testModeCounter; }

    bool setMonitorDevice(const AudioDevice* device);
    const AudioDevice* monitorDevice() const { return _monitorDevice; }
    void setMonitorStage(AudioPipelineStage::Type stage) { _monitorStage = stage; }
    AudioPipelineStage::Type monitorStage() const { return _monitorStage.load(); }

    // Index 0..17: compressor index / 6 (media, ducking, output), parameter index mod 6.
    void setMediaCompressorParameter(int index, float value);
    float getMediaCompressorParameter(int index) const;
    QString getMediaCompressorParameterDisplay(int index) const;
    QString getMediaCompressorParameterName(int index) const;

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
    // Test-only: called with true when a pass of the chain starts and with false when it ends.
    using ChainPassProbe = void (*)(bool entering);
    void setChainPassProbeForTesting(ChainPassProbe probe) { _chainPassProbe = probe; }

public slots:
    void setInputDevice(const AudioDevice* inputDevice, bool inputOpen);
    void setOutputDevice(const AudioDevice* outputDevice, bool outputOpen);
    void setOutputVolumeModifier(float outputVolumeModifier);
    void setMuteOutput(bool muteOutput);
    void enableNoiseReduction(bool noiseReduction);
    void setPushToTalkActive(bool active);
    void setInputSendEnabled(bool enabled);
    void recordingDeviceLost();
    void playbackDeviceLost();
    void processMediaAudio(AudioData audioData);
    void setInputWaveFilename(QString filename);
    void setInputWavePaused(bool paused);
    float deviceOpenDebugDelay() const { return _deviceOpenDebugDelay; }
    void setDeviceOpenDebugDelay(float delay) { _deviceOpenDebugDelay = delay; }

signals:
    void inputDeviceStateChanged(audio::DeviceOpenResult result);
    void outputDeviceStateChanged(audio::DeviceOpenResult result);
    void requestOutputDeviceChange(QString id, QString name, bool outputOpen);
    void requestInputDeviceChange(QString id, QString name, bool inputOpen);
    // The device in use was lost: the handler forgets what it applied.
    void inputDeviceGone();
    void outputDeviceGone();
    // Declared for the mobile platforms' audio interruptions; no Linux source emits it.
    void callInterruptionEnded();
    void audioDataOut(AudioData audioData);
    void testModeAudioDataOut(AudioData audioData);
    void vadProbabilityChanged(float vadProbability);
    void voiceActivityDetectedChanged(bool voiceActivityDetected);
    void vadModesChanged();
    void microphoneAmpChanged(float microphoneAmp);

private:
    static bool recordProc(audioengine::Handle handle, const void* buffer, std::uint32_t bytes, void* user);
    static void outputDspProc(
        audioengine::Handle dsp, audioengine::Handle channel, void* buffer, std::uint32_t bytes, void* user);
    static void recordingDeviceLostProc(
        audioengine::Handle sync, audioengine::Handle channel, std::uint32_t data, void* user);
    static void playbackDeviceLostProc(
        audioengine::Handle sync, audioengine::Handle channel, std::uint32_t data, void* user);
    void updateVolume();
    MediaCompressor* compressorAt(int index) const;
    std::size_t queuedMediaSlots() const;
    void emitBlock(audio::span<const float> samples, int channels, bool silent, bool testMode);
    void mixMediaIntoOutput(audio::span<const float> block, std::size_t frames);
    // The claim that keeps a media-driven block and the device thread's input change apart.
    bool tryClaimChain() { return !_chainClaimed.exchange(true, std::memory_order_acquire); }
    void releaseChain() { _chainClaimed.store(false, std::memory_order_release); }
    void claimChainForDeviceChange();

    void tap(AudioPipelineStage::Type stage, audio::span<float> block)
    {
        if (_stageTap) {
            _stageTap(stage, block);
        }
    }
    void runDenoiser(audio::span<float> block, VADDetector::Modes modes);
    void runSpeechBuffer(audio::span<float> block, std::size_t frames);

    std::atomic<audioengine::Handle> _mixer { 0 };
    std::atomic<audioengine::Handle> _recording { 0 };
    QElapsedTimer _processingTimer;
    std::atomic<double> _cpuUsage { 0.0 };
    alignas(32) std::array<std::array<float, mediaSlotSamples>, mediaRingSlots> _mediaRing {};
    std::atomic<std::uint64_t> _mediaWrite { 0 };
    std::atomic<std::uint64_t> _mediaRead { 0 };
    std::atomic<bool> _chainClaimed { false };
    std::array<float, frameSamples> _mediaSilence {};
    BassAudioDeviceHandler* _deviceHandler = nullptr;
    QList<float> _outputBuffer;
    std::vector<float> _recordingCopy;
    std::array<float, mediaSlotSamples> _stereoFrame {};
    WebRTCAudioProcessor _webRTCAudioProcessor;
    std::unique_ptr<RnnoiseDenoiser> _denoiser;
    std::unique_ptr<SpeexPreprocessor> _preprocessor;
    std::unique_ptr<MediaCompressor> _duckingCompressor;
    std::unique_ptr<MediaCompressor> _mediaCompressor;
    std::unique_ptr<MediaCompressor> _outputCompressor;
    std::uint64_t _mediaHoldOff = 0;
    std::atomic<float> _outputVolume { 1.0f };
    float _deviceOpenDebugDelay = 0.0f;
    RefCounter _testModeCounter;
    std::atomic<bool> _testMode { false };
    std::atomic<bool> _muteOutput { false };
    std::atomic<AudioPipelineStage::Type> _monitorStage { AudioPipelineStage::PostProcessing };
    const AudioDevice* _monitorDevice = nullptr;

    std::atomic<bool> _aecEnabled { true };
    std::atomic<bool> _noiseReductionEnabled { true };
    std::atomic<bool> _denoiserResetPending { false };
    float _vadProbability = 0.0f;
    float _microphoneAmp = 0.0f;
    std::atomic<float> _vadLevelDb { -96.0f };
    std::atomic<float> _peakLevelDb { -96.0f };
    std::atomic<bool> _peakRestartPending { true };
    int _adjacentSpeechFrames = 0;
    alignas(32) std::array<std::array<float, frameSamples>, speechRingSlots> _speechRing {};
    std::atomic<std::uint64_t> _speechWrite { 0 };
    std::atomic<std::uint64_t> _speechRead { 0 };
    int _silenceSamples = 0;
    bool _voiceActivityDetected = false;
    std::atomic<bool> _pushToTalkActive { true };
    std::atomic<bool> _inputSendEnabled { false };
    bool _postGateOpen = false;
    std::atomic<int> _vadModes { 15 };

    StageTap _stageTap;
    std::atomic<float> _forcedProbability { -1.0f };
    std::atomic<ChainPassProbe> _chainPassProbe { nullptr };
};
