#pragma once

// Signals and measurements shared by the audio tests.

#include <string>
#include <vector>

namespace testsignals {

std::vector<float> ramp(int samples);
std::vector<float> sine(double frequency, double amplitude, int samples, int rate = 48000);
// One channel out of interleaved samples.
std::vector<float> channel(const std::vector<float>& interleaved, int channels, int index);
// Samples from the first to the last whose magnitude reaches `threshold` (0 when none does).
std::size_t soundLength(const std::vector<float>& samples, float threshold);
// Frequency from the zero crossings.
double frequency(const std::vector<float>& samples, int rate);

// A real sound server plays silence while the engine's period comes late (an underrun). What was
// heard of a signal that is never silent itself, from its first sound on, with every silent run
// inside it cut out; silence after the last sound is left out too.
struct CutSound {
    std::vector<float> sound;
    std::vector<std::size_t> joins; // positions in `sound` where a silent run was cut out
    // The joins in [first, last).
    std::size_t joinsWithin(std::size_t first, std::size_t last) const;
};
CutSound cutSilentRuns(const std::vector<float>& heard);
// Frequency from the zero crossings of each stretch between joins, never across one: a cut
// breaks the signal's phase.
double frequency(const std::vector<float>& samples, int rate, const std::vector<std::size_t>& joins);
double rms(const std::vector<float>& samples);
// The amplitude of one frequency in a mono signal (one bin of a discrete Fourier transform at
// exactly that frequency); 0 for no samples.
double amplitudeAt(const std::vector<float>& mono, double frequency, int rate = 48000);
double db(double ratio);
// A mono tone of `seconds` encoded in memory as "wav", "ogg" (Vorbis) or "flac".
std::vector<unsigned char> encodeTone(
    const std::string& format, int rate, double frequency, double amplitude, double seconds);
std::vector<unsigned char> encode(
    const std::string& format, int rate, int channels, const std::vector<float>& samples);
// Mono 48 kHz float from a WAV file; empty when it cannot be read.
std::vector<float> readWav(const std::string& path);
bool writeWav(const std::string& path, const std::vector<float>& mono); // 48 kHz float

} // namespace testsignals
