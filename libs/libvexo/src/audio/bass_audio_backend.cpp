#include "audio/bass_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QMetaEnum>
#include <QStringList>

#include "audio/rnnoise_denoiser.h"
#include "audio/speex_preprocessor.h"
#include "core/flog.h"

namespace {

constexpr float levelAttenuationWithAgc = 0.7f;
constexpr float probabilityVoiced = 0.5f;
constexpr float attenuationFloor = 0.3f;
constexpr float attenuationStep = 0.9f;
constexpr float audibleThreshold = 3.0f / 32768.0f;
constexpr int bandLowHz = 600;   // bins are N x f / 48000: 600 -> 300 Hz for N = 960 over 24 kHz
constexpr int bandHighHz = 4000; // and 4000 -> 2000 Hz
constexpr int sampleRate = 48000;
constexpr float gateOffsetDb = 30.0f;

bool fuzzyIsOne(float g)
{
    return std::fabs(g - 1.0f) * 100000.0f <= std::min(g, 1.0f);
}

} // namespace

BassAudioBackend::BassAudioBackend(QObject* parent) : QObject(parent)
{
    _denoiser = std::make_unique<RnnoiseDenoiser>();
    _preprocessor = std::make_unique<SpeexPreprocessor>();
}

BassAudioBackend::~BassAudioBackend() = default;

void BassAudioBackend::setAecEnabled(bool enabled)
{
    if (_aecEnabled.exchange(enabled) != enabled) {
        _webRTCAudioProcessor.setEchoCancellerEnabled(enabled);
    }
}

void BassAudioBackend::enableNoiseReduction(bool noiseReduction)
{
    _noiseReductionEnabled = noiseReduction;
    _denoiserResetPending = true;
}

void BassAudioBackend::setPushToTalkActive(bool active)
{
    _pushToTalkActive.store(active, std::memory_order_relaxed);
}

void BassAudioBackend::setInputSendEnabled(bool enabled)
{
    _inputSendEnabled.store(enabled, std::memory_order_relaxed);
}

VADDetector::Modes BassAudioBackend::vadModes() const
{
    return VADDetector::Modes(_vadModes.load(std::memory_order_relaxed));
}

void BassAudioBackend::setVadModes(VADDetector::Modes modes)
{
    if (modes.toInt() == _vadModes.load(std::memory_order_relaxed)) {
        return;
    }
    _vadModes.store(modes.toInt(), std::memory_order_relaxed);
    const QMetaEnum meta = QMetaEnum::fromType<VADDetector::Mode>();
    QStringList names;
    for (const VADDetector::Mode mode :
         {VADDetector::AdjacentSpeechFramesThreshold, VADDetector::Hold, VADDetector::RnnoiseVadProbability,
          VADDetector::VolumeGate, VADDetector::AdjacentSpeechBuffer}) {
        if (modes.testFlag(mode)) {
            const char* key = meta.valueToKey(mode);
            names << (key ? QString::fromLatin1(key) : QStringLiteral("invalid"));
        }
    }
    if (names.isEmpty()) {
        names << QStringLiteral("None");
    }
    FLOG_INFO << "VAD modes changed to" << flog::objField(this) << flog::field("modes", names.join(','));
    emit vadModesChanged();
}

void BassAudioBackend::setVadLevel(float level)
{
    level = std::clamp(level, 0.0f, 1.0f);
    _vadLevelDb.store(20.0f * level - 50.0f * (1.0f - level), std::memory_order_relaxed);
}

void BassAudioBackend::runDenoiser(audio::span<float> block, VADDetector::Modes modes)
{
    const bool noiseReduction = _noiseReductionEnabled.load();
    if (noiseReduction || modes.testFlag(VADDetector::RnnoiseVadProbability)) {
        const bool analyseOnly = !noiseReduction;
        if (_denoiserResetPending.exchange(false)) {
            _denoiser->reset();
        }
        float p = 0.0f;
        for (std::size_t offset = 0; offset + RnnoiseDenoiser::pieceSamples <= block.size();
             offset += RnnoiseDenoiser::pieceSamples) {
            p = std::max(p, _denoiser->process(block.subspan(offset, RnnoiseDenoiser::pieceSamples), analyseOnly));
        }
        const float forced = _forcedProbability.load(std::memory_order_relaxed);
        if (forced >= 0.0f) {
            p = forced;
        }
        if (p != _vadProbability) {
            _vadProbability = p;
            emit vadProbabilityChanged(p);
        }
        if (modes.testFlag(VADDetector::RnnoiseVadProbability)) {
            const float oldAmp = _microphoneAmp;
            const float newAmp = _vadProbability >= probabilityVoiced ? 1.0f : std::max(attenuationFloor, attenuationStep * oldAmp);
            _microphoneAmp = newAmp;
            const float n = static_cast<float>(block.size());
            for (std::size_t i = 0; i < block.size(); ++i) {
                block[i] *= oldAmp + static_cast<float>(i) * (newAmp - oldAmp) / n;
            }
            if (newAmp != oldAmp) {
                emit microphoneAmpChanged(newAmp);
            }
        }
    } else if (_vadProbability > 0.0f) {
        _vadProbability = 0.0f;
        emit vadProbabilityChanged(0.0f);
    }
}

bool BassAudioBackend::checkVolumeGate(audio::span<float> block)
{
    if (!vadModes().testFlag(VADDetector::VolumeGate)) {
        return true;
    }
    float peak = _peakRestartPending.exchange(false) ? -96.0f : _peakLevelDb.load();
    const float threshold = _vadLevelDb.load(std::memory_order_relaxed);
    bool voice = false;
    const std::vector<std::int32_t>& spectrum = _preprocessor->spectrum();
    for (std::size_t offset = 0; offset + frameSamples <= block.size(); offset += frameSamples) {
        std::int16_t pcm[frameSamples];
        for (std::size_t i = 0; i < frameSamples; ++i) {
            const float scaled = std::round(block[offset + i] * 32768.0f);
            pcm[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
        }
        _preprocessor->analyse(pcm);
        const int n = static_cast<int>(spectrum.size());
        const int lo = n * bandLowHz / sampleRate;
        const int count = n * bandHighHz / sampleRate - lo + 1;
        // 64 bits: 69 bins of up to 2^31 each overflow 32.
        std::int64_t sum = 0;
        for (int b = lo; b < lo + count && b < n; ++b) {
            sum += spectrum[static_cast<std::size_t>(b)];
        }
        const float level = sum > 0 ? 20.0f * std::log10(std::sqrt(static_cast<float>(sum) / static_cast<float>(count))) - gateOffsetDb
                                    : -std::numeric_limits<float>::infinity();
        if (level >= threshold) {
            voice = true;
        }
        peak = std::max(peak, level);
    }
    _peakLevelDb.exchange(peak);
    return voice;
}

void BassAudioBackend::runSpeechBuffer(audio::span<float> block, std::size_t frames)
{
    auto ringCount = [this] {
        const std::uint64_t w = _speechWrite.load();
        const std::uint64_t r = _speechRead.load();
        return static_cast<int>((w + speechRingSlots - r) % speechRingSlots);
    };
    for (std::size_t k = 0; k < frames; ++k) {
        const std::uint64_t next = (_speechWrite.load() + 1) % speechRingSlots;
        if (next == _speechRead.load()) {
            continue; // full: the frame is dropped
        }
        std::copy(block.begin() + k * frameSamples, block.begin() + (k + 1) * frameSamples, _speechRing[next].begin());
        _speechWrite.store(next);
    }
    int available = ringCount();
    if (available < adjacentFramesNeeded) {
        std::fill(block.begin(), block.end(), 0.0f);
        return;
    }
    while (available >= adjacentFramesNeeded) {
        for (std::size_t k = 0; k < frames; ++k) {
            float* frame = block.data() + k * frameSamples;
            if (ringCount() == 0) {
                std::fill(frame, frame + frameSamples, 0.0f);
            } else {
                const std::uint64_t slot = (_speechRead.load() + 1) % speechRingSlots;
                _speechRead.store(slot);
                std::copy(_speechRing[slot].begin(), _speechRing[slot].end(), frame);
            }
        }
        available = ringCount();
    }
}

bool BassAudioBackend::applyPreprocessorsToRecording(audio::span<float> block)
{
    const std::size_t n = block.size();
    const std::size_t frames = n / frameSamples;
    const VADDetector::Modes modes = vadModes();
    tap(AudioPipelineStage::Raw, block);

    _webRTCAudioProcessor.processCapture(block);
    tap(AudioPipelineStage::WebRTCAudioProcessor, block);

    runDenoiser(block, modes);
    tap(AudioPipelineStage::RNNoise, block);

    // Compensates the loudness the gain controller adds.
    const float g = _webRTCAudioProcessor.agcEnabled() ? levelAttenuationWithAgc : 1.0f;
    if (g > 0.0f && !fuzzyIsOne(g)) {
        for (float& s : block) {
            s *= g;
        }
    }
    tap(AudioPipelineStage::LevelAttenuation, block);

    bool voice = checkVolumeGate(block);

    if (modes.testFlag(VADDetector::AdjacentSpeechFramesThreshold)) {
        if (modes.testFlag(VADDetector::AdjacentSpeechBuffer)) {
            runSpeechBuffer(block, frames);
        }
        if (voice) {
            _adjacentSpeechFrames = std::min(_adjacentSpeechFrames + static_cast<int>(frames), adjacentFramesNeeded);
            voice = _adjacentSpeechFrames >= adjacentFramesNeeded;
        } else {
            _adjacentSpeechFrames = 0;
        }
    } else {
        _adjacentSpeechFrames = 0;
    }
    tap(AudioPipelineStage::SpeechBuffer, block);

    bool transmit = false;
    if (voice) {
        _silenceSamples = 0;
        transmit = true;
    } else {
        const long limit = modes.testFlag(VADDetector::Hold) ? holdSamples : 1;
        const long old = _silenceSamples;
        const long total = old + static_cast<long>(n);
        _silenceSamples = static_cast<int>(std::min<long>(total, std::numeric_limits<int>::max()));
        if (total < limit) {
            voice = true;
            transmit = true;
        } else if (old >= limit) {
            std::fill(block.begin(), block.end(), 0.0f);
            transmit = false;
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                block[i] *= 1.0f - static_cast<float>(i) / static_cast<float>(n);
            }
            voice = true;
            transmit = true;
        }
    }
    if (voice != _voiceActivityDetected) {
        _voiceActivityDetected = voice;
        emit voiceActivityDetectedChanged(voice);
    }
    return transmit;
}

bool BassAudioBackend::applyPostProcessing(audio::span<float> block, bool transmit)
{
    const float target = (_pushToTalkActive.load(std::memory_order_relaxed) &&
                          _inputSendEnabled.load(std::memory_order_relaxed) && transmit)
                             ? 1.0f
                             : 0.0f;
    float start = _postGateOpen ? 1.0f : 0.0f;
    _postGateOpen = target == 1.0f;
    for (std::size_t offset = 0; offset + frameSamples <= block.size(); offset += frameSamples) {
        float* frame = block.data() + offset;
        if (start == 0.0f && target == 0.0f) {
            std::fill(frame, frame + frameSamples, 0.0f);
        } else if (start != target) {
            for (std::size_t i = 0; i < frameSamples; ++i) {
                frame[i] *= start + static_cast<float>(i) * (target - start) / static_cast<float>(frameSamples);
            }
            start = target;
        }
    }
    tap(AudioPipelineStage::PostProcessing, block);
    return std::any_of(block.begin(), block.end(), [](float s) { return std::fabs(s) >= audibleThreshold; });
}
