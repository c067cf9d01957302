/*
 * Builds known test signals, measures what came back, and moves sound to and from encoded files
 * through libsndfile. Encoding runs in memory: the library writes through callbacks that share one
 * byte buffer and cursor, and the bytes are complete only once the handle is closed. Recordings
 * with gaps take two steps: the silent runs are cut out and their places noted, then the frequency
 * is counted inside each stretch between those places.
 */
#include "audio_test_signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include <sndfile.h>

#include "audioengine/sound_decoder.h"

namespace testsignals {
namespace {

struct MemoryOut {
    std::vector<unsigned char> bytes;
    sf_count_t position = 0;
};

sf_count_t outLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryOut*>(user)->bytes.size());
}

sf_count_t outSeek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<MemoryOut*>(user);
    sf_count_t base = whence == SEEK_CUR ? m->position
        : whence == SEEK_END             ? static_cast<sf_count_t>(m->bytes.size())
                                         : 0;
    // A seek before the start lands on 0; one past the end is kept as it is. With 100 bytes held,
    // SEEK_END and -10 give 90.
    m->position = std::max<sf_count_t>(0, base + offset);
    return m->position;
}

sf_count_t outRead(void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryOut*>(user);
    // Past the end the remainder is negative and is clamped to 0, so the read reports no bytes.
    const sf_count_t n
        = std::max<sf_count_t>(0, std::min(count, static_cast<sf_count_t>(m->bytes.size()) - m->position));
    if (n > 0) {
        std::memcpy(ptr, m->bytes.data() + m->position, static_cast<std::size_t>(n));
    }
    m->position += n;
    return n;
}

sf_count_t outWrite(const void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryOut*>(user);
    const std::size_t end = static_cast<std::size_t>(m->position + count);
    // The buffer only grows: a write inside it, such as a header filled in later, overwrites in
    // place and keeps what follows.
    if (m->bytes.size() < end) {
        m->bytes.resize(end);
    }
    std::memcpy(m->bytes.data() + m->position, ptr, static_cast<std::size_t>(count));
    m->position += count;
    return count;
}

sf_count_t outTell(void* user)
{
    return static_cast<MemoryOut*>(user)->position;
}

} // namespace

std::vector<float> ramp(int samples)
{
    std::vector<float> out(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<float>(i % 2000) / 2000.0f - 0.5f;
    }
    return out;
}

std::vector<float> sine(double frequency, double amplitude, int samples, int rate)
{
    std::vector<float> out(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        out[static_cast<std::size_t>(i)]
            = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
    }
    return out;
}

std::vector<float> channel(const std::vector<float>& interleaved, int channels, int index)
{
    std::vector<float> out;
    out.reserve(interleaved.size() / static_cast<std::size_t>(channels));
    for (std::size_t i = static_cast<std::size_t>(index); i < interleaved.size();
         i += static_cast<std::size_t>(channels)) {
        out.push_back(interleaved[i]);
    }
    return out;
}

std::size_t soundLength(const std::vector<float>& samples, float threshold)
{
    // The size stands for "none found". Quieter samples between the two ends count: {0, 0.6, 0,
    // 0.7, 0} at 0.5 gives 3.
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) >= threshold) {
            first = std::min(first, i);
            last = i;
        }
    }
    return first <= last && first < samples.size() ? last - first + 1 : 0;
}

double frequency(const std::vector<float>& samples, int rate)
{
    return frequency(samples, rate, {});
}

CutSound cutSilentRuns(const std::vector<float>& heard)
{
    CutSound cut;
    bool silentRun = false;
    for (const float v : heard) {
        if (v == 0.0f) {
            // Silence before the first sound leaves no join, and neither does silence after the
            // last, because a join is noted only when sound resumes: {0, 0.1, 0.2, 0, 0.3, 0}
            // gives {0.1, 0.2, 0.3} and a join at 2.
            silentRun = !cut.sound.empty();
            continue;
        }
        if (silentRun) {
            cut.joins.push_back(cut.sound.size());
            silentRun = false;
        }
        cut.sound.push_back(v);
    }
    return cut;
}

std::size_t CutSound::joinsWithin(std::size_t first, std::size_t last) const
{
    return static_cast<std::size_t>(
        std::count_if(joins.begin(), joins.end(), [&](std::size_t j) { return j >= first && j < last; }));
}

double frequency(const std::vector<float>& samples, int rate, const std::vector<std::size_t>& joins)
{
    double intervals = 0;
    double span = 0;
    std::size_t begin = 0;
    std::vector<std::size_t> ends(joins.begin(), joins.end());
    // The end of the signal closes the last stretch. Joins must come in rising order; one at 0, a
    // repeat or one past the end is skipped below.
    ends.push_back(samples.size());
    for (const std::size_t end : ends) {
        if (end <= begin || end > samples.size()) {
            continue;
        }
        int crossings = 0;
        std::size_t firstCrossing = 0;
        std::size_t lastCrossing = 0;
        for (std::size_t i = begin + 1; i < end; ++i) {
            if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
                firstCrossing = crossings == 0 ? i : firstCrossing;
                lastCrossing = i;
                ++crossings;
            }
        }
        // A run of n upward crossings encloses n - 1 periods, so a stretch with one crossing tells
        // nothing. At 48 kHz, 11 crossings 48 samples apart give 10 * 48000 / 480 = 1000 Hz.
        if (crossings >= 2) {
            intervals += crossings - 1;
            span += static_cast<double>(lastCrossing - firstCrossing);
        }
        begin = end;
    }
    return span > 0 ? intervals * rate / span : 0.0;
}

double rms(const std::vector<float>& samples)
{
    if (samples.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (float v : samples) {
        sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double amplitudeAt(const std::vector<float>& mono, double frequency, int rate)
{
    std::complex<double> sum;
    for (std::size_t n = 0; n < mono.size(); ++n) {
        sum += static_cast<double>(mono[n])
            * std::polar(1.0, -2.0 * M_PI * frequency * static_cast<double>(n) / rate);
    }
    // A real tone splits evenly between the positive and the negative frequency, hence the 2: over
    // n samples of whole periods, an amplitude of 0.5 sums to n / 4.
    return mono.empty() ? 0.0 : 2.0 * std::abs(sum) / static_cast<double>(mono.size());
}

double db(double ratio)
{
    // The floor turns a ratio of 0 into -240 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

std::vector<unsigned char> encode(
    const std::string& format, int rate, int channels, const std::vector<float>& samples)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    if (format == "wav") {
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    } else if (format == "ogg") {
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    } else if (format == "flac") {
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    } else {
        return {};
    }
    MemoryOut out;
    SF_VIRTUAL_IO io { outLength, outSeek, outRead, outWrite, outTell };
    SNDFILE* snd = sf_open_virtual(&io, SFM_WRITE, &info, &out);
    if (!snd) {
        return {};
    }
    // The count is in frames, not samples; an incomplete last frame is left out.
    sf_writef_float(
        snd, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels)));
    // Closing finishes the file through the callbacks, so it must come before the bytes are taken
    // and while `out` still lives.
    sf_close(snd);
    return out.bytes;
}

std::vector<unsigned char> encodeTone(
    const std::string& format, int rate, double frequency, double amplitude, double seconds)
{
    return encode(format, rate, 1, sine(frequency, amplitude, static_cast<int>(seconds * rate), rate));
}

std::vector<float> readWav(const std::string& path)
{
    SF_INFO info {};
    SNDFILE* snd = sf_open(path.c_str(), SFM_READ, &info);
    if (!snd) {
        return {};
    }
    std::vector<float> all(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_readf_float(snd, all.data(), info.frames);
    sf_close(snd);
    // A file with more channels is reduced to its first, without mixing.
    return info.channels == 1 ? all : channel(all, info.channels, 0);
}

bool writeWav(const std::string& path, const std::vector<float>& mono)
{
    return audioengine::writeMonoWav(path, mono);
}

} // namespace testsignals
