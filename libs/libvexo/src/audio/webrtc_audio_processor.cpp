/*
 * Runs microphone sound through one WebRTC audio processing module at 48 kHz mono. processRender
 * shows the module what is being played, as the reference for echo cancellation, and
 * processCapture cleans the microphone block in place. All settings live in _config: a setter
 * changes its field and applyConfig then writes the complete set to the module. The stream delay
 * is kept apart in an atomic, which the capture path reads for every piece. The debug functions
 * share one key table that maps names to _config fields.
 */
#include "audio/webrtc_audio_processor.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <webrtc/common.h>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include "core/flog.h"

namespace {

constexpr int sampleRate = 48000;
// Upper bounds for the values handed to the module's gain control; applyConfig clamps to 0 and
// these.
constexpr int maxCompressionGainDb = 90;
constexpr int maxTargetLevelDbfs = 31;

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// One debug key: its name, whether it reaches the module, and how to read and write its field.
struct Key {
    const char* name;
    bool applies;
    std::function<QVariant(const WebRTCAudioProcessor::Config&)> get;
    std::function<void(WebRTCAudioProcessor::Config&, const QVariant&)> set;
};

// The member pointer fixes T and is captured by both lambdas, so one table row can read and write
// a field of any type through QVariant. A variant that does not convert to T writes a default T,
// such as 0 or false.
template <typename T> Key field(const char* name, bool applies, T WebRTCAudioProcessor::Config::*member)
{
    return Key{name, applies, [member](const WebRTCAudioProcessor::Config& c) { return QVariant::fromValue(c.*member); },
               [member](WebRTCAudioProcessor::Config& c, const QVariant& v) { c.*member = v.value<T>(); }};
}

const std::vector<Key>& keys()
{
    using C = WebRTCAudioProcessor::Config;
    // Built once, on the first call. The row order is also the order in which settings are
    // applied, listed and printed. A row marked false is stored in the config like the others but
    // has no effect on the module.
    static const std::vector<Key> table = {
        field("high_pass_filter_enabled", true, &C::highPassFilterEnabled),
        field("high_pass_filter_apply_in_full_band", false, &C::highPassFilterApplyInFullBand),
        field("echo_canceller_enabled", true, &C::echoCancellerEnabled),
        field("echo_canceller_mobile_mode", false, &C::echoCancellerMobileMode),
        field("echo_canceller_export_linear_aec_output", false, &C::echoCancellerExportLinearAecOutput),
        field("echo_canceller_enforce_high_pass_filtering", false, &C::echoCancellerEnforceHighPassFiltering),
        field("noise_suppression_enabled", true, &C::noiseSuppressionEnabled),
        field("noise_suppression_level", true, &C::noiseSuppressionLevel),
        field("noise_suppression_analyze_linear_aec_output_when_available", false,
              &C::noiseSuppressionAnalyzeLinearAecOutput),
        field("transient_suppression_enabled", true, &C::transientSuppressionEnabled),
        field("gain_controller1_enabled", true, &C::gainController1Enabled),
        field("gain_controller1_mode", true, &C::gainController1Mode),
        field("gain_controller1_target_level_dbfs", true, &C::gainController1TargetLevelDbfs),
        field("gain_controller1_compression_gain_db", true, &C::gainController1CompressionGainDb),
        field("gain_controller1_enable_limiter", true, &C::gainController1EnableLimiter),
        field("gain_controller1_analog_gain_controller_enabled", false, &C::analogGainControllerEnabled),
        field("gain_controller1_analog_gain_controller_startup_min_volume", false,
              &C::analogGainControllerStartupMinVolume),
        field("gain_controller1_analog_gain_controller_clipped_level_min", false, &C::analogGainControllerClippedLevelMin),
        field("gain_controller1_analog_gain_controller_enable_digital_adaptive", false,
              &C::analogGainControllerEnableDigitalAdaptive),
        field("gain_controller2_enabled", true, &C::gainController2Enabled),
        field("gain_controller2_fixed_digital_gain_db", true, &C::gainController2FixedDigitalGainDb),
        field("gain_controller2_adaptive_digital_enabled", true, &C::gainController2AdaptiveDigitalEnabled),
        field("gain_controller2_adaptive_digital_max_gain_change_db_per_second", false,
              &C::gainController2MaxGainChangeDbPerSecond),
        field("gain_controller2_adaptive_digital_max_output_noise_level_dbfs", false,
              &C::gainController2MaxOutputNoiseLevelDbfs),
        field("pre_amplifier_enabled", false, &C::preAmplifierEnabled),
        field("pre_amplifier_fixed_gain_factor", false, &C::preAmplifierFixedGainFactor),
    };
    return table;
}

QString valueText(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool) {
        return yesNo(v.toBool());
    }
    return v.toString();
}

void setExtraOptions(webrtc::Config& config, bool transientSuppression)
{
    // Every call names all options: one left out falls back to its default.
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
    // The config takes ownership of each option object, so none is deleted here.
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    config.Set<webrtc::ExperimentalNs>(new webrtc::ExperimentalNs(transientSuppression));
}

} // namespace

void WebRTCAudioProcessor::ModuleDeleter::operator()(webrtc::AudioProcessing* module) const
{
    delete module;
}

WebRTCAudioProcessor::WebRTCAudioProcessor(QObject* parent) : QObject(parent)
{
    // Must be set before applyConfig below, which passes it to the module.
    _streamDelay = defaultStreamDelayMs;
    webrtc::Config config;
    // Transient suppression starts off here; applyConfig sends the configured value once the
    // module exists.
    setExtraOptions(config, false);
    config.Set<webrtc::ExperimentalAgc>(new webrtc::ExperimentalAgc(false));
    _module.reset(webrtc::AudioProcessing::Create(config));
    // The other methods use _module without a check, so an object without a module must not come
    // into being.
    if (!_module) {
        throw FLOG_EXCEPTION("failed to create audio processing module");
    }
    // In order: capture input, capture output, render input, render output. All four are mono,
    // which is why processRender has to mix its stereo down first.
    const webrtc::ProcessingConfig layout = {{webrtc::StreamConfig(sampleRate, 1), webrtc::StreamConfig(sampleRate, 1),
                                              webrtc::StreamConfig(sampleRate, 1), webrtc::StreamConfig(sampleRate, 1)}};
    _module->Initialize(layout);
    _config = Config{};
    // _agcEnabled mirrors the second gain controller's flag, not the first one's. Every place that
    // changes the flag has to update both.
    _agcEnabled = _config.gainController2Enabled;
    // What the adaptive controller is asked for that 0.3's controller cannot take.
    logNotApplicable("gain_controller2_adaptive_digital_max_gain_db", QString::number(_config.gainController2MaxGainDb));
    logNotApplicable("gain_controller2_adaptive_digital_max_gain_change_db_per_second",
                     QString::number(_config.gainController2MaxGainChangeDbPerSecond));
    applyConfig();
    // Sized once for a single piece, so processRender can write by index and does not allocate
    // while sound is running.
    _renderBuffer.assign(pieceSamples, 0.0f);
    FLOG_DEBUG << "WebRTCAudio initialized" << flog::objField(this);
}

WebRTCAudioProcessor::~WebRTCAudioProcessor() = default;

void WebRTCAudioProcessor::logNotApplicable(const char* key, const QString& value)
{
    FLOG_INFO << "WebRTCAudio setting not applicable" << flog::objField(this) << flog::field("key", key)
              << flog::field("value", value);
}

// Writes every setting, not just the changed one, so callers only update _config and call this.
// Values are clamped on the way to the module while _config keeps what was stored.
void WebRTCAudioProcessor::applyConfig()
{
    const Config& c = _config;
    webrtc::AudioProcessing& apm = *_module;

    apm.echo_cancellation()->Enable(c.echoCancellerEnabled);
    // Metrics and delay logging follow the canceller's switch; getDebugStats reads its figures
    // from them.
    apm.echo_cancellation()->enable_metrics(c.echoCancellerEnabled);
    apm.echo_cancellation()->enable_delay_logging(c.echoCancellerEnabled);

    // setNoiseSuppressionLevel clamps already, but setDebugConfig can store any number: a level of
    // 7 reaches the module as 3.
    apm.noise_suppression()->set_level(
        static_cast<webrtc::NoiseSuppression::Level>(std::clamp(c.noiseSuppressionLevel, 0, 3)));
    apm.noise_suppression()->Enable(c.noiseSuppressionEnabled);
    apm.high_pass_filter()->Enable(c.highPassFilterEnabled);
    webrtc::Config extra;
    setExtraOptions(extra, c.transientSuppressionEnabled);
    apm.SetExtraOptions(extra);

    // One gain controller in 0.3: the first one wins; its analog mode runs digitally, since the
    // microphone's analog level is not ours to steer.
    webrtc::GainControl* gc = apm.gain_control();
    if (c.gainController1Enabled) {
        // Only mode 2 selects the fixed gain; every other number, including unknown ones, runs as
        // adaptive digital.
        const auto mode = c.gainController1Mode == 2 ? webrtc::GainControl::kFixedDigital
                                                     : webrtc::GainControl::kAdaptiveDigital;
        gc->set_mode(mode);
        // A target level of 40 becomes 31, and a negative one becomes 0.
        gc->set_target_level_dbfs(std::clamp(c.gainController1TargetLevelDbfs, 0, maxTargetLevelDbfs));
        gc->set_compression_gain_db(std::clamp(c.gainController1CompressionGainDb, 0, maxCompressionGainDb));
        gc->enable_limiter(c.gainController1EnableLimiter);
        gc->Enable(true);
    } else if (c.gainController2Enabled) {
        if (c.gainController2AdaptiveDigitalEnabled) {
            gc->set_mode(webrtc::GainControl::kAdaptiveDigital);
        } else {
            gc->set_mode(webrtc::GainControl::kFixedDigital);
            // The module takes whole decibels, so the gain is rounded first and then clamped: 7.5
            // becomes 8, -3 becomes 0 and 120 becomes 90.
            gc->set_compression_gain_db(
                std::clamp(static_cast<int>(std::lround(c.gainController2FixedDigitalGainDb)), 0, maxCompressionGainDb));
        }
        gc->enable_limiter(true);
        gc->Enable(true);
    } else {
        gc->Enable(false);
    }
    apm.set_stream_delay_ms(_streamDelay.load());
    FLOG_DEBUG << "WebRTCAudio config applied" << flog::objField(this);
}

void WebRTCAudioProcessor::reset(const QString& reason)
{
    FLOG_INFO << "WebRTCAudio reset" << flog::objField(this) << flog::field("reason", reason);
    // Without arguments this clears the module's internal state but keeps the stream formats and
    // settings, so no applyConfig is needed afterwards.
    _module->Initialize();
}

void WebRTCAudioProcessor::setEchoCancellerEnabled(bool enabled)
{
    if (enabled == _config.echoCancellerEnabled) {
        return;
    }
    _config.echoCancellerEnabled = enabled;
    FLOG_INFO << "echo canceller changed" << flog::objField(this) << flog::field("enabled", yesNo(enabled));
    applyConfig();
    // Comes after applyConfig, so the module starts afresh with the new setting already in place.
    // The other setters change the module without a reset.
    reset(QStringLiteral("AEC enabled changed"));
}

// Switches the second gain controller. While gainController1Enabled is set, applyConfig takes that
// branch first and this flag does not reach the module.
void WebRTCAudioProcessor::setAgcEnabled(bool enabled)
{
    if (enabled == _config.gainController2Enabled) {
        return;
    }
    _config.gainController2Enabled = enabled;
    _agcEnabled = enabled;
    applyConfig();
    emit agcEnabledChanged();
}

void WebRTCAudioProcessor::setNoiseSuppressionEnabled(bool enabled)
{
    if (enabled == _config.noiseSuppressionEnabled) {
        return;
    }
    _config.noiseSuppressionEnabled = enabled;
    applyConfig();
    emit noiseSuppressionEnabledChanged();
}

void WebRTCAudioProcessor::setNoiseSuppressionLevel(int level)
{
    // Clamped before the comparison, so a request for 9 while the level is 3 counts as no change
    // and emits nothing.
    level = std::clamp(level, 0, 3);
    if (level == _config.noiseSuppressionLevel) {
        return;
    }
    _config.noiseSuppressionLevel = level;
    applyConfig();
    emit noiseSuppressionLevelChanged();
}

void WebRTCAudioProcessor::setStreamDelay(int ms)
{
    // A negative delay counts as 0; asking for -20 when the delay is 0 changes nothing.
    ms = std::max(ms, 0);
    if (ms == _streamDelay.load()) {
        return;
    }
    _streamDelay = ms;
    applyConfig();
    emit streamDelayChanged();
}

// Works on whole pieces of pieceSamples and overwrites the block with the result. Samples left
// over at the end, fewer than one piece, stay as they came, so callers should pass multiples of
// the piece size.
void WebRTCAudioProcessor::processCapture(audio::span<float> block)
{
    const webrtc::StreamConfig mono(sampleRate, 1);
    for (std::size_t offset = 0; offset + pieceSamples <= block.size(); offset += pieceSamples) {
        float* piece = block.data() + offset;
        // 0.3 skips a capture piece without a delay set before it (error -11).
        _module->set_stream_delay_ms(_streamDelay.load(std::memory_order_relaxed));
        // The module expects an array with one pointer per channel. With a single channel the
        // address of piece is that array, and it serves as both source and destination.
        _module->ProcessStream(&piece, mono, mono, &piece);
    }
}

// Takes interleaved stereo, so a piece covers twice as many floats as in processCapture; an
// incomplete last piece is not passed on.
void WebRTCAudioProcessor::processRender(audio::span<const float> block)
{
    const webrtc::StreamConfig mono(sampleRate, 1);
    constexpr std::size_t pieceFloats = pieceSamples * 2;
    for (std::size_t offset = 0; offset + pieceFloats <= block.size(); offset += pieceFloats) {
        for (std::size_t i = 0; i < pieceSamples; ++i) {
            // The mean of left and right: 0.6 and 0.2 give 0.4. It goes into a separate buffer
            // because the played block is read-only.
            _renderBuffer[i] = (block[offset + 2 * i] + block[offset + 2 * i + 1]) * 0.5f;
        }
        float* piece = _renderBuffer.data();
        // The module writes its output back into the buffer, where the next piece overwrites it;
        // the call matters only for what the module learns from the played sound.
        _module->ProcessReverseStream(&piece, mono, mono, &piece);
    }
}

// Every key is present in each result, so readers need no check for missing ones. Figures that the
// module does not deliver, or all of them when the canceller is off, stay at zero.
QVariantMap WebRTCAudioProcessor::getDebugStats()
{
    QVariantMap stats;
    stats["echoReturnLoss"] = 0.0;
    stats["echoReturnLossEnhancement"] = 0.0;
    stats["divergentFilterFraction"] = 0.0;
    stats["delayMedianMs"] = 0;
    stats["delayStandardDeviationMs"] = 0;
    stats["residualEchoLikelihood"] = 0.0;
    stats["residualEchoLikelihoodRecentMax"] = 0.0;
    stats["delayMs"] = 0;
    webrtc::EchoCancellation* aec = _module->echo_cancellation();
    if (!aec->is_enabled()) {
        return stats;
    }
    webrtc::EchoCancellation::Metrics metrics{};
    if (aec->GetMetrics(&metrics) == webrtc::AudioProcessing::kNoError) {
        stats["echoReturnLoss"] = static_cast<double>(metrics.echo_return_loss.average);
        stats["echoReturnLossEnhancement"] = static_cast<double>(metrics.echo_return_loss_enhancement.average);
    }
    int median = 0;
    int deviation = 0;
    float poor = 0.0f;
    // Queried apart from the echo metrics, so one group can be filled while the other keeps its
    // zeros. delayMs repeats the median.
    if (aec->GetDelayMetrics(&median, &deviation, &poor) == webrtc::AudioProcessing::kNoError) {
        stats["delayMedianMs"] = median;
        stats["delayStandardDeviationMs"] = deviation;
        stats["delayMs"] = median;
    }
    return stats;
}

// Walks the table rather than the given map: names without a row are ignored, and fields the map
// does not name keep their values.
void WebRTCAudioProcessor::setDebugConfig(QVariantMap config)
{
    for (const Key& key : keys()) {
        const QString name = QString::fromLatin1(key.name);
        if (!config.contains(name)) {
            continue;
        }
        const QVariant from = key.get(_config);
        QVariant value = config.value(name);
        // Brought to the field's own type first, so the text "2" works for an integer field.
        value.convert(from.metaType());
        key.set(_config, value);
        // Read back from the config, so the log shows what was really stored and not what was
        // asked for.
        const QVariant to = key.get(_config);
        FLOG_INFO << "WebRTCAudio debug config was set" << flog::objField(this) << flog::field("key", name)
                  << flog::field("fromValue", valueText(from)) << flog::field("toValue", valueText(to));
        if (!key.applies) {
            logNotApplicable(key.name, valueText(to));
        }
    }
    // The table writes the fields directly, past setAgcEnabled, so the mirror is refreshed here.
    // One applyConfig after the loop covers all changed keys.
    _agcEnabled = _config.gainController2Enabled;
    applyConfig();
}

// Gives one line per table row, such as "echo_canceller_enabled: yes", taken from the stored
// config and therefore before any clamping in applyConfig.
QString WebRTCAudioProcessor::debugGetConfigAsString()
{
    QStringList lines;
    for (const Key& key : keys()) {
        QString line = QString::fromLatin1(key.name) + QStringLiteral(": ") + valueText(key.get(_config));
        if (!key.applies) {
            line += QStringLiteral(" (not applicable)");
        }
        lines << line;
    }
    return lines.join('\n');
}

bool WebRTCAudioProcessor::keyApplies(const QString& key)
{
    for (const Key& k : keys()) {
        if (key == QLatin1String(k.name)) {
            return k.applies;
        }
    }
    // An unknown name gives the same answer as a known key that does not reach the module;
    // debugKeys tells the two apart.
    return false;
}

QStringList WebRTCAudioProcessor::debugKeys()
{
    QStringList names;
    for (const Key& k : keys()) {
        names << QString::fromLatin1(k.name);
    }
    return names;
}
