#pragma once

// Echo cancellation, noise suppression and gain control of the microphone through the audio
// processing module of webrtc-audio-processing 0.3. The configuration is a record of our own
// with one field per debug key; the fields 0.3 has no counterpart for are kept and reported as
// not applicable.

#include <atomic>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "audio/span.h"

namespace webrtc {
class AudioProcessing;
}

namespace WebRTCAudioNoiseSuppression {
Q_NAMESPACE
enum Level { Low = 0, Moderate = 1, High = 2, VeryHigh = 3 };
Q_ENUM_NS(Level)
} // namespace WebRTCAudioNoiseSuppression

class WebRTCAudioProcessor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool supported READ supported CONSTANT)
    Q_PROPERTY(bool echoCancellationAllowed READ echoCancellationAllowed CONSTANT)
    Q_PROPERTY(bool noiseSuppressionAllowed READ noiseSuppressionAllowed CONSTANT)
    Q_PROPERTY(bool agcEnabled READ agcEnabled WRITE setAgcEnabled NOTIFY agcEnabledChanged)
    Q_PROPERTY(bool noiseSuppressionEnabled READ noiseSuppressionEnabled WRITE setNoiseSuppressionEnabled NOTIFY
                   noiseSuppressionEnabledChanged)
    Q_PROPERTY(WebRTCAudioNoiseSuppression::Level noiseSuppressionLevel READ noiseSuppressionLevel WRITE
                   setNoiseSuppressionLevel NOTIFY noiseSuppressionLevelChanged)
    Q_PROPERTY(int streamDelay READ streamDelay WRITE setStreamDelay NOTIFY streamDelayChanged)

public:
    static constexpr int pieceSamples = 480;
    static constexpr int defaultStreamDelayMs = 60;

    // The configuration: one field per debug key, in table order.
    struct Config {
        bool highPassFilterEnabled = false;
        bool highPassFilterApplyInFullBand = false;
        bool echoCancellerEnabled = true;
        bool echoCancellerMobileMode = false;
        bool echoCancellerExportLinearAecOutput = false;
        bool echoCancellerEnforceHighPassFiltering = false;
        bool noiseSuppressionEnabled = true;
        int noiseSuppressionLevel = WebRTCAudioNoiseSuppression::Moderate;
        bool noiseSuppressionAnalyzeLinearAecOutput = false;
        bool transientSuppressionEnabled = false;
        bool gainController1Enabled = false;
        int gainController1Mode = 0; // 0 adaptive analog, 1 adaptive digital, 2 fixed digital
        int gainController1TargetLevelDbfs = 3;
        int gainController1CompressionGainDb = 9;
        bool gainController1EnableLimiter = true;
        bool analogGainControllerEnabled = false;
        int analogGainControllerStartupMinVolume = 0;
        int analogGainControllerClippedLevelMin = 0;
        bool analogGainControllerEnableDigitalAdaptive = false;
        bool gainController2Enabled = true;
        float gainController2FixedDigitalGainDb = 0.0f;
        bool gainController2AdaptiveDigitalEnabled = true;
        float gainController2MaxGainChangeDbPerSecond = 24.0f;
        float gainController2MaxOutputNoiseLevelDbfs = 0.0f;
        bool preAmplifierEnabled = false;
        float preAmplifierFixedGainFactor = 1.0f;
        // Not a debug key; kept for what the settings ask of the adaptive controller.
        float gainController2MaxGainDb = 70.0f;
    };

    explicit WebRTCAudioProcessor(QObject* parent = nullptr);
    ~WebRTCAudioProcessor() override;

    bool supported() const { return true; }
    bool echoCancellationAllowed() const { return true; }
    bool noiseSuppressionAllowed() const { return true; }
    bool agcEnabled() const { return _agcEnabled.load(std::memory_order_relaxed); }
    bool noiseSuppressionEnabled() const { return _config.noiseSuppressionEnabled; }
    WebRTCAudioNoiseSuppression::Level noiseSuppressionLevel() const
    {
        return static_cast<WebRTCAudioNoiseSuppression::Level>(_config.noiseSuppressionLevel);
    }
    int streamDelay() const { return _streamDelay.load(std::memory_order_relaxed); }
    bool echoCancellerEnabled() const { return _config.echoCancellerEnabled; }
    const Config& config() const { return _config; }

    void setAgcEnabled(bool enabled);
    void setNoiseSuppressionEnabled(bool enabled);
    void setNoiseSuppressionLevel(int level);
    void setStreamDelay(int ms);
    void setEchoCancellerEnabled(bool enabled);

    void applyConfig();
    void reset(const QString& reason);

    // Mono 48 kHz, in place, in 10 ms pieces.
    void processCapture(audio::span<float> block);
    // Interleaved stereo 48 kHz play-out, the far end of the echo canceller.
    void processRender(audio::span<const float> block);

    Q_INVOKABLE QVariantMap getDebugStats();
    Q_INVOKABLE void setDebugConfig(QVariantMap config);
    Q_INVOKABLE QString debugGetConfigAsString();

    // Whether a debug key reaches the processing module.
    static bool keyApplies(const QString& key);
    static QStringList debugKeys();
    // The module, for tests that compare with the bare library.
    webrtc::AudioProcessing* module() const { return _module.get(); }

signals:
    void noiseSuppressionEnabledChanged();
    void noiseSuppressionLevelChanged();
    void streamDelayChanged();
    void agcEnabledChanged();

private:
    void logNotApplicable(const char* key, const QString& value);

    struct ModuleDeleter {
        void operator()(webrtc::AudioProcessing* module) const;
    };
    std::unique_ptr<webrtc::AudioProcessing, ModuleDeleter> _module;
    Config _config;
    std::atomic<bool> _agcEnabled{true};
    std::vector<float> _renderBuffer;
    std::atomic<int> _streamDelay{defaultStreamDelayMs};
};
