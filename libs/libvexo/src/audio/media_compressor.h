#pragma once

// A small stereo compressor with a peak limiter, controlled by six normalised parameters.
// process() runs on an audio thread while the parameters change on the main thread: the
// parameters and the dirty flag are the only shared state.

#include <array>
#include <atomic>
#include <string>

#include "audio/span.h"

namespace MediaCompressorParameter {
enum Index { Thresh = 0, Ratio = 1, Output = 2, Attack = 3, Release = 4, Limit = 5, Count = 6 };
}

class MediaCompressor {
public:
    MediaCompressor();

    void setNormalized(int index, float value);
    float normalized(int index) const;
    std::string parameterDisplay(int index) const;
    static std::string parameterName(int index);
    // Both spans interleaved stereo of equal length; the level is read on `detector` and the gain
    // applied to `target` (they may be the same block).
    void process(audio::span<const float> detector, audio::span<float> target);

    struct Derived {
        float threshold = 0;
        float ratio = 0;
        float attack = 0;
        float release = 0;
        float outputGain = 0;
        float limiter = 0;
        bool fullMode = false;
    };
    // The derived values of a parameter set (what a recompute stores).
    static Derived derive(const std::array<float, MediaCompressorParameter::Count>& p);

private:
    std::array<float, MediaCompressorParameter::Count> loadParameters() const;

    std::array<std::atomic<float>, MediaCompressorParameter::Count> _parameters;
    Derived _derived;
    float _envelope = 0.0f;
    float _peak = 0.0f;
    std::atomic<bool> _dirty{true};
};
