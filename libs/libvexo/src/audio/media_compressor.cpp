/*
 * Applies one gain per stereo frame, computed from the level of the detector signal. Setters store
 * values in atomics and raise a dirty flag; the next processed block clears it and recomputes its
 * coefficients before the first frame. An envelope and a peak follower carry over from block to
 * block. The display texts derive their own copy of the coefficients, so they leave the audio
 * thread's state alone.
 */
#include "audio/media_compressor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float initialParameters[MediaCompressorParameter::Count] = {0.6f, 0.4f, 0.1f, 0.75f, 1.0f, 0.1f};
constexpr const char* parameterNames[MediaCompressorParameter::Count] = {"Thresh", "Ratio",   "Output",
                                                                         "Attack", "Release", "Limit"};
constexpr float limiterOffAbove = 0.98f;
// Replaces the zero that marks the limiter as off, so the sample loop has a ceiling to compare
// with in both cases.
constexpr float limiterCeilingWhenOff = 1000.0f;
// Followers that decayed below this become zero at the end of a block, before they shrink into
// denormal floats, which are slow on many processors.
constexpr float denormalFloor = 1e-10f;
constexpr double sampleRate = 48000.0; // the logarithms of the time texts run in double

bool validIndex(int index)
{
    return index >= 0 && index < MediaCompressorParameter::Count;
}

// Display arithmetic is single precision, like the parameters (40 x 0.6f is exactly 24 there).
std::string truncated(float value, const char* unit)
{
    // Cuts towards zero: -16.7 gives -16 and -0.5 gives 0.
    return std::to_string(static_cast<long long>(std::trunc(value))) + unit;
}

std::string sixDecimals(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f:1", static_cast<double>(value));
    return text;
}

} // namespace

MediaCompressor::MediaCompressor()
{
    for (int i = 0; i < MediaCompressorParameter::Count; ++i) {
        _parameters[static_cast<std::size_t>(i)].store(initialParameters[i], std::memory_order_relaxed);
    }
}

MediaCompressor::Derived MediaCompressor::derive(const std::array<float, MediaCompressorParameter::Count>& p)
{
    Derived d;
    // The range 0 to 1 spans -40 to 0 dB: 0.6 gives 10^-0.8, about 0.158 or -16 dB.
    d.threshold = std::pow(10.0f, 2.0f * p[0] - 2.0f);
    // A factor of 0 (parameter 0.2) leaves the level alone and 1 (parameter 0.6) holds it at the
    // threshold. Above that the factor grows with the square, up to 17 at parameter 1.0, and loud
    // input comes out quieter. Below 0.2 it turns negative, down to -0.3, and loud input is
    // raised.
    float r = 2.5f * p[1] - 0.5f;
    if (r > 1.0f) {
        r = 1.0f + 16.0f * (r - 1.0f) * (r - 1.0f);
        d.fullMode = true;
    } else if (r < 0.0f) {
        r = 0.6f * r;
        d.fullMode = true;
    }
    d.outputGain = std::pow(10.0f, 2.0f * p[2] - 1.0f);
    d.attack = std::pow(10.0f, -0.002f - 2.0f * p[3]);
    d.release = std::pow(10.0f, -2.0f - 3.0f * p[4]);
    if (p[5] > limiterOffAbove) {
        d.limiter = 0.0f;
    } else {
        d.fullMode = true;
        // Whole decibel steps just under the nominal level: 0.1 gives -17 dB, so a ceiling of
        // about 0.14.
        d.limiter = 0.99f * std::pow(10.0f, std::floor(30.0f * p[5] - 20.0f) / 20.0f);
    }
    if (r < 0.0f && d.threshold < 0.1f) {
        // With a threshold of 0.01 the multiplier is 0.15, so -0.3 becomes -0.045.
        r = d.threshold * 15.0f * r;
    }
    d.ratio = r;
    return d;
}

std::array<float, MediaCompressorParameter::Count> MediaCompressor::loadParameters() const
{
    std::array<float, MediaCompressorParameter::Count> p{};
    for (std::size_t i = 0; i < p.size(); ++i) {
        p[i] = _parameters[i].load(std::memory_order_acquire);
    }
    return p;
}

void MediaCompressor::setNormalized(int index, float value)
{
    // Values are held within 0 to 1, the range the formulas in derive are laid out for; an invalid
    // index stores nothing.
    if (validIndex(index)) {
        _parameters[static_cast<std::size_t>(index)].store(std::clamp(value, 0.0f, 1.0f), std::memory_order_relaxed);
    }
    // Marked after storing, so a block that clears the flag reads the new value.
    _dirty.store(true, std::memory_order_release);
}

float MediaCompressor::normalized(int index) const
{
    return validIndex(index) ? _parameters[static_cast<std::size_t>(index)].load(std::memory_order_relaxed) : 0.0f;
}

std::string MediaCompressor::parameterName(int index)
{
    return validIndex(index) ? parameterNames[index] : std::string();
}

std::string MediaCompressor::parameterDisplay(int index) const
{
    if (!validIndex(index)) {
        return {};
    }
    const auto p = loadParameters();
    const Derived d = derive(p);
    const float v = p[static_cast<std::size_t>(index)];
    switch (index) {
    case MediaCompressorParameter::Thresh:
        return truncated(40.0f * v - 40.0f, "dB");
    case MediaCompressorParameter::Ratio:
        // Near 0.6 the factor approaches 1 and 1 / (1 - ratio) would grow without bound, so a word
        // replaces the number.
        if (v > 0.58f && v < 0.62f) {
            return "Limit";
        }
        if (v >= 0.62f) {
            return sixDecimals(-d.ratio);
        }
        if (v < 0.2f) {
            return sixDecimals(2.5f * v + 0.5f);
        }
        // The initial 0.4 gives a factor of 0.5, shown as 2.000000:1.
        return sixDecimals(1.0f / (1.0f - d.ratio));
    case MediaCompressorParameter::Output:
        return truncated(40.0f * v - 20.0f, "dB");
    case MediaCompressorParameter::Attack:
        // The time to cover half the distance to a steady level: log10(0.5) is -0.30103, dividing
        // it by log10(1 - attack) gives samples, and 1e6 over the sample rate makes them
        // microseconds.
        return truncated(static_cast<float>(-301030.1 / (std::log10(1.0 - static_cast<double>(d.attack)) * sampleRate)),
                         "\xC2\xB5s");
    case MediaCompressorParameter::Release:
        // The same half-way time in milliseconds: a release of 1.0 gives a coefficient of 1e-5 and
        // the text 1444ms.
        return truncated(static_cast<float>(-301.0301 / (std::log10(1.0 - static_cast<double>(d.release)) * sampleRate)),
                         "ms");
    case MediaCompressorParameter::Limit:
        return d.limiter == 0.0f ? std::string("OFF") : truncated(30.0f * v - 20.0f, "dB");
    default:
        return {};
    }
}

void MediaCompressor::process(audio::span<const float> detector, audio::span<float> target)
{
    if (detector.size() != target.size() || detector.size() < 2 || detector.size() % 2 != 0) {
        return;
    }
    if (_dirty.exchange(false, std::memory_order_acq_rel)) {
        _derived = derive(loadParameters());
    }
    const Derived& d = _derived;
    const float lim = d.limiter == 0.0f ? limiterCeilingWhenOff : d.limiter;
    float e = _envelope;
    float k = _peak;
    for (std::size_t i = 0; i < detector.size(); i += 2) {
        // The louder channel sets the gain for both, which keeps the stereo balance.
        const float x = std::max(std::fabs(detector[i]), std::fabs(detector[i + 1]));
        e = x > e ? e + d.attack * (x - e) : e * (1.0f - d.release);
        float g = d.outputGain;
        bool pastPole = false;
        if (e > d.threshold) {
            // With a ratio of 0.5, an envelope at twice the threshold gives 1.5, so the gain drops
            // to two thirds of the output gain.
            const float denominator = (e / d.threshold - 1.0f) * d.ratio + 1.0f;
            if (denominator <= 0.0f) {
                pastPole = true; // a negative ratio factor: the formula would mute loud audio
            } else {
                g = d.outputGain / denominator;
            }
        }
        if (d.fullMode) {
            // Takes the level of a frame above the envelope, even if that is lower than the peak
            // held, and otherwise decays at the release rate.
            k = x > e ? x : k * (1.0f - d.release);
            if (pastPole) {
                g = lim / std::max(k, e);
            }
            g = std::max(g, 0.0f);
            if (g * k > lim) {
                g = lim / k;
            }
        } else if (pastPole) {
            g = lim / std::max(k, e);
        }
        // The frame's level was read before this write, so detector and target can share a block.
        target[i] *= g;
        target[i + 1] *= g;
    }
    _envelope = e < denormalFloor ? 0.0f : e;
    _peak = k < denormalFloor ? 0.0f : k;
}
