#pragma once

// Decodes WAV, Ogg Vorbis and FLAC bytes (libsndfile) to interleaved float at 48000 Hz
// (speexdsp resamples other rates). The result is sized by what decodes, never by a header.

#include <cstdint>
#include <string>
#include <vector>

namespace audioengine {

struct DecodedSound {
    std::vector<float> samples; // interleaved
    int channels = 0; // 1 or 2
    int sourceRate = 0;
};

// False when the bytes are no sound of a known format (or have more than two channels).
bool decodeSound(const void* data, std::uint64_t length, DecodedSound* out);

// Writes mono float at 48000 Hz as a WAV file (IEEE float, with the format chunk's extension
// field and the fact chunk that a float WAV needs). On failure `error`, when given, says why.
bool writeMonoWav(const std::string& path, const std::vector<float>& mono, std::string* error = nullptr);

// Resamples interleaved float from `rate` to 48000 Hz.
std::vector<float> resampleTo48k(const std::vector<float>& in, int channels, int rate);

} // namespace audioengine
