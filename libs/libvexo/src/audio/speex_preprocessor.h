#pragma once

// The speexdsp preprocessor used only as a power-spectrum analyser of 960-sample frames.

#include <cstdint>
#include <vector>

struct SpeexPreprocessState_;

class SpeexPreprocessor {
public:
    static constexpr int frameSamples = 960;

    SpeexPreprocessor(); // throws flog::exception "failed to create preprocessor"
    ~SpeexPreprocessor();
    SpeexPreprocessor(const SpeexPreprocessor&) = delete;
    SpeexPreprocessor& operator=(const SpeexPreprocessor&) = delete;

    // Runs the preprocessor over a copy of the frame and reads its power spectrum.
    void analyse(const std::int16_t frame[frameSamples]);
    const std::vector<std::int32_t>& spectrum() const { return _spectrum; }

private:
    SpeexPreprocessState_* _state;
    std::vector<std::int32_t> _spectrum;
};
