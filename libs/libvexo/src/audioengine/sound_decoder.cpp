/*
 * Turns a sound file held in memory into float samples at the mixer's rate, and writes such
 * samples back out as a WAV file. decodeSound lets libsndfile read the caller's bytes through the
 * mem callbacks, gathers the samples chunk by chunk and passes them to resampleTo48k, which
 * returns them unchanged when the rate already fits. writeMonoWav is independent of that path and
 * builds the whole file in memory before it opens the target.
 */
#include "audioengine/sound_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sndfile.h>
#include <speex/speex_resampler.h>

#include "audioengine/engine.h"

namespace audioengine {
namespace {

// The cursor that libsndfile hands back to each callback as `user`. It borrows the bytes, so they
// must outlive the SNDFILE; position stays within 0..length because memSeek refuses and memRead
// clamps.
struct MemoryFile {
    const unsigned char* data;
    sf_count_t length;
    sf_count_t position;
};

sf_count_t memLength(void* user)
{
    return static_cast<MemoryFile*>(user)->length;
}

// SEEK_SET keeps base 0. A target outside the data leaves the position alone: at position 40,
// SEEK_CUR with -50 gives -10 and returns -1.
sf_count_t memSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = f->position;
    } else if (whence == SEEK_END) {
        base = f->length;
    }
    const sf_count_t target = base + offset;
    if (target < 0 || target > f->length) {
        return -1;
    }
    f->position = target;
    return f->position;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, f->length - f->position));
    if (n > 0) {
        std::memcpy(ptr, f->data + f->position, static_cast<std::size_t>(n));
    }
    f->position += n;
    return n;
}

sf_count_t memWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memTell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

constexpr int readChunkFrames = 4096;
constexpr int resampleQuality = 6;
constexpr int maxSourceRate = 384000;

} // namespace

// The length follows from the rates and not from what the filter emits: 441 frames at 44100 Hz
// give exactly 480. `channels` and `rate` must be positive, since both are divisors here.
std::vector<float> resampleTo48k(const std::vector<float>& in, int channels, int rate)
{
    if (rate == mixRate || in.empty()) {
        return in;
    }
    int err = 0;
    SpeexResamplerState* st = speex_resampler_init(
        static_cast<spx_uint32_t>(channels), static_cast<spx_uint32_t>(rate), mixRate, resampleQuality, &err);
    if (!st) {
        return {};
    }
    // Drops the filter's leading delay, so the first output frame lines up with the first input
    // frame.
    speex_resampler_skip_zeros(st);
    const std::size_t inFrames = in.size() / static_cast<std::size_t>(channels);
    const std::size_t wanted
        = static_cast<std::size_t>((static_cast<double>(inFrames) * mixRate) / rate + 0.5);
    // The filter holds back its last `latency` input frames; silence appended after the sound
    // pushes them out, or the end would be cut off.
    const int latency = speex_resampler_get_input_latency(st);
    std::vector<float> padded(in);
    padded.resize(
        in.size() + static_cast<std::size_t>(latency + 1) * static_cast<std::size_t>(channels), 0.0f);
    std::vector<float> out(
        wanted * static_cast<std::size_t>(channels) + 64 * static_cast<std::size_t>(channels), 0.0f);
    std::size_t inPos = 0;
    std::size_t outPos = 0;
    const std::size_t paddedFrames = padded.size() / static_cast<std::size_t>(channels);
    const std::size_t outCapacity = out.size() / static_cast<std::size_t>(channels);
    while (inPos < paddedFrames && outPos < outCapacity) {
        // Both lengths are in frames per channel and work both ways: the call reads them as limits
        // and overwrites them with what it consumed and produced.
        spx_uint32_t inLen = static_cast<spx_uint32_t>(std::min<std::size_t>(paddedFrames - inPos, 8192));
        spx_uint32_t outLen = static_cast<spx_uint32_t>(std::min<std::size_t>(outCapacity - outPos, 65536));
        speex_resampler_process_interleaved_float(st,
            padded.data() + inPos * static_cast<std::size_t>(channels), &inLen,
            out.data() + outPos * static_cast<std::size_t>(channels), &outLen);
        // Without progress on either side the loop would never end.
        if (inLen == 0 && outLen == 0) {
            break;
        }
        inPos += inLen;
        outPos += outLen;
    }
    speex_resampler_destroy(st);
    // Cuts what the padding produced beyond the wanted length; the next resize fills up with
    // silence if the filter gave less.
    out.resize(std::min(outPos, wanted) * static_cast<std::size_t>(channels));
    out.resize(wanted * static_cast<std::size_t>(channels), 0.0f);
    return out;
}

bool decodeSound(const void* data, std::uint64_t length, DecodedSound* out)
{
    if (!data || length == 0) {
        return false;
    }
    MemoryFile file { static_cast<const unsigned char*>(data), static_cast<sf_count_t>(length), 0 };
    SF_VIRTUAL_IO io { memLength, memSeek, memRead, memWrite, memTell };
    SF_INFO info {};
    SNDFILE* snd = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!snd) {
        return false;
    }
    // Checked before the chunk buffer is sized by the channel count and before the rate reaches
    // the resampler.
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1 || info.samplerate > maxSourceRate) {
        sf_close(snd);
        return false;
    }
    std::vector<float> samples;
    std::vector<float> chunk(
        static_cast<std::size_t>(readChunkFrames) * static_cast<std::size_t>(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(snd, chunk.data(), readChunkFrames);
        if (got <= 0) {
            break;
        }
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    sf_close(snd);
    if (samples.empty()) {
        return false;
    }
    out->channels = info.channels;
    out->sourceRate = info.samplerate;
    // The result can be empty although samples were decoded: 3 frames at 384000 Hz make 0.375 of a
    // frame and round to 0. The call then returns false with channels and sourceRate already set.
    out->samples = resampleTo48k(samples, info.channels, info.samplerate);
    return !out->samples.empty();
}

bool writeMonoWav(const std::string& path, const std::vector<float>& mono, std::string* error)
{
    auto failed = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    // RIFF's size field counts what follows it: "WAVE", the fmt, fact and data chunks with their
    // 8-byte headers, 50 bytes before the samples.
    constexpr std::uint32_t headerBytes = 4 + (8 + 18) + (8 + 4) + 8;
    // Dividing the limit avoids an overflow in the check and keeps headerBytes + dataBytes within
    // the 32-bit size field.
    if (mono.size() > (0xFFFFFFFFu - headerBytes) / sizeof(float)) {
        return failed("too long for a WAV file");
    }
    const auto dataBytes = static_cast<std::uint32_t>(mono.size() * sizeof(float));
    std::string bytes;
    bytes.reserve(headerBytes + 8 + dataBytes);
    // Appends the low `size` bytes, lowest first, as WAV requires whatever the host's byte order:
    // put(18, 4) gives 18, 0, 0, 0.
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
        }
    };
    bytes += "RIFF";
    put(headerBytes + dataBytes, 4);
    bytes += "WAVE";
    // A float WAV's format chunk carries the extension size (none here) after the 16 bytes of
    // PCM's, and a fact chunk with the frame count follows: without them readers such as sox
    // complain.
    bytes += "fmt ";
    put(18, 4);
    put(3, 2); // IEEE float
    put(1, 2);
    put(static_cast<std::uint32_t>(mixRate), 4);
    put(static_cast<std::uint32_t>(mixRate) * sizeof(float), 4);
    put(sizeof(float), 2);
    put(32, 2);
    put(0, 2);
    bytes += "fact";
    put(4, 4);
    put(static_cast<std::uint32_t>(mono.size()), 4);
    bytes += "data";
    put(dataBytes, 4);
    for (const float v : mono) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        put(bits, 4);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return failed(std::strerror(errno));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved because fclose may change errno. The file is closed even after a failed write, and the
    // close is checked too, since buffered bytes may reach the disk only then.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        return failed(std::strerror(written ? errno : writeErrno));
    }
    return true;
}

} // namespace audioengine
