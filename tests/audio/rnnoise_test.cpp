// RNNoise built from the packaged wasm: bit for bit the package's own rnnoise.js under node,
// reset equal to a fresh state, threads independent, memory flat, signal handlers untouched.

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/rnnoise_denoiser.h"
#include "rnnoise.h"

namespace {

// Feeds RnnoiseDenoiser repeatable signals in pieces of 480 samples and compares results exactly,
// with no tolerance. seededSignal builds the input, and runDenoiser collects the processed samples
// with one returned value per frame, so two runs can be held against each other. Each compared run
// starts from a new or just reset denoiser, since earlier frames could otherwise influence the
// result. The reference run goes through raw float files and a node process, while the last tests
// watch the process itself: its resident memory and its signal handlers.
constexpr int frame = 480;

// Seeded noise with tone bursts, full scale +-1.0.
std::vector<float> seededSignal(int frames, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    std::vector<float> s(static_cast<std::size_t>(frames) * frame);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Alternates every 9600 samples, 20 frames or 0.2 s at 48 kHz: samples 0 to 9599 are noise
        // alone, 9600 to 19199 add the tone. The sum stays within about 0.4.
        const bool burst = (i / 9600) % 2 == 1;
        s[i] = noise(rng) + (burst ? 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * static_cast<double>(i) / 48000.0)) : 0.0f);
    }
    return s;
}

struct Denoised {
    std::vector<float> out;
    std::vector<float> vad;
};

// Takes the signal by value because process() overwrites it in place; the caller's copy stays
// usable for a second run. The length must be a multiple of `frame`: the loop checks only where a
// frame starts, so a shorter tail would give a span past the end.
Denoised runDenoiser(RnnoiseDenoiser& d, std::vector<float> signal)
{
    Denoised r;
    for (std::size_t f = 0; f * frame < signal.size(); ++f) {
        r.vad.push_back(d.process(audio::span<float>(signal.data() + f * frame, frame), false));
    }
    r.out = std::move(signal);
    return r;
}

// Resident memory of this process in kB, or -1 when the status file has no such entry.
long rssKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        // Drops the rest of the line, so the next read starts at a key; `key` serves only as
        // scratch space here.
        std::getline(status, key);
    }
    return -1;
}

template <typename T> void writeFile(const std::string& path, const std::vector<T>& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size() * sizeof(T)));
}

std::vector<float> readFloats(const std::string& path)
{
    // Opened at the end so that tellg() gives the size in bytes, from which the element count
    // follows; the files have no header. The seek back to 0 must come before the read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const auto size = in.tellg();
    std::vector<float> data(static_cast<std::size_t>(size) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size() * sizeof(float)));
    return data;
}

std::string tempDir()
{
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/rnnoise-ref-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp writes the final name into its argument, so it needs a writable, null-terminated
    // buffer. On failure the result is an empty string.
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? buffer.data() : "";
}

} // namespace

TEST(Rnnoise, EqualsPackagedRnnoiseUnderNodeBitForBit)
{
    const std::vector<float> signal = seededSignal(300, 1234);
    RnnoiseDenoiser denoiser;
    const Denoised ours = runDenoiser(denoiser, signal);

    const std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    std::vector<float> pcm(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // The reference gets samples in 16-bit scale: 0.25 becomes 8192. Multiplying by a power of
        // two only changes the exponent, so it adds no rounding that could spoil the bitwise
        // comparison.
        pcm[i] = signal[i] * 32768.0f;
    }
    writeFile(dir + "/in.f32", pcm);
    const std::string command = std::string("'") + KORVANTA_NODE + "' '" + KORVANTA_RNNOISE_REFERENCE + "' '" +
                                KORVANTA_RNNOISE_PACKAGE_DIR + "' '" + dir + "/in.f32' '" + dir + "/out.f32' '" + dir +
                                "/vad.f32'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<float> refOut = readFloats(dir + "/out.f32");
    const std::vector<float> refVad = readFloats(dir + "/vad.f32");
    // Sizes come first, because memcmp below reads the reference's length from both buffers.
    ASSERT_EQ(refOut.size(), ours.out.size());
    ASSERT_EQ(refVad.size(), ours.vad.size());
    std::vector<float> oursPcm(ours.out.size());
    for (std::size_t i = 0; i < oursPcm.size(); ++i) {
        oursPcm[i] = ours.out[i] * 32768.0f;
    }
    // Compares bit patterns, so even 0.0 and -0.0 would count as different.
    EXPECT_EQ(std::memcmp(oursPcm.data(), refOut.data(), refOut.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(ours.vad.data(), refVad.data(), refVad.size() * sizeof(float)), 0);
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(Rnnoise, ResetEqualsFreshStateAndAnalyseOnlyLeavesInput)
{
    const std::vector<float> signal = seededSignal(60, 77);
    RnnoiseDenoiser used;
    // Another signal first, so that reset() has state to clear.
    runDenoiser(used, seededSignal(40, 5));
    used.reset();
    RnnoiseDenoiser fresh;
    const Denoised a = runDenoiser(used, signal);
    const Denoised b = runDenoiser(fresh, signal);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.vad, b.vad);

    RnnoiseDenoiser analyser;
    std::vector<float> piece(signal.begin(), signal.begin() + frame);
    const std::vector<float> before = piece;
    // A second new instance gives the expected value, since both must see this frame as their
    // first. With false the samples are replaced, hence the separate copy.
    RnnoiseDenoiser reference;
    std::vector<float> copy = piece;
    const float expected = reference.process(copy, false);
    EXPECT_EQ(analyser.process(piece, true), expected);
    EXPECT_EQ(piece, before);
}

TEST(Rnnoise, EightThreadsAgree)
{
    const std::vector<float> signal = seededSignal(100, 99);
    RnnoiseDenoiser single;
    const Denoised expected = runDenoiser(single, signal);
    // Sized before the threads start: each writes only its own element, so no lock is needed.
    std::vector<Denoised> runs(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            RnnoiseDenoiser d;
            runs[static_cast<std::size_t>(t)] = runDenoiser(d, signal);
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (const Denoised& r : runs) {
        EXPECT_EQ(r.out, expected.out);
        EXPECT_EQ(r.vad, expected.vad);
    }
}

TEST(Rnnoise, CreateDestroyAndResetLoopsKeepRssFlat)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's quarantine keeps freed memory resident: RSS says nothing there.
    GTEST_SKIP() << "RSS is measured in the build without the address sanitizer";
#endif
    std::vector<float> piece(frame, 0.01f);
    // Lets one-time allocations happen before the baseline is read.
    for (int i = 0; i < 50; ++i) { // warm-up
        RnnoiseDenoiser d;
        d.process(piece, false);
    }
    const long before = rssKb();
    for (int i = 0; i < 1500; ++i) {
        RnnoiseDenoiser d;
        d.process(piece, false);
    }
    RnnoiseDenoiser kept;
    for (int i = 0; i < 5000; ++i) {
        kept.reset();
        kept.process(piece, false);
    }
    const long after = rssKb();
    // Over 1500 create and destroy rounds, a leak of about 2.8 kB each would already exceed the
    // limit; over 5000 resets, about 0.9 kB each.
    EXPECT_LT(after - before, 4096) << "RSS grew from " << before << " kB to " << after << " kB";
}

TEST(Rnnoise, SignalHandlersUnchanged)
{
    struct sigaction segvBefore {};
    struct sigaction busBefore {};
    // A null new action only queries the current handler.
    sigaction(SIGSEGV, nullptr, &segvBefore);
    sigaction(SIGBUS, nullptr, &busBefore);
    {
        // The scope ends before the second query, so creation, processing and destruction are all
        // covered.
        RnnoiseDenoiser d;
        std::vector<float> piece(frame, 0.0f);
        d.process(piece, false);
    }
    struct sigaction segvAfter {};
    struct sigaction busAfter {};
    sigaction(SIGSEGV, nullptr, &segvAfter);
    sigaction(SIGBUS, nullptr, &busAfter);
    EXPECT_EQ(reinterpret_cast<void*>(segvAfter.sa_handler), reinterpret_cast<void*>(segvBefore.sa_handler));
    EXPECT_EQ(reinterpret_cast<void*>(busAfter.sa_handler), reinterpret_cast<void*>(busBefore.sa_handler));
    EXPECT_EQ(korvanta_rnnoise_frame_size(), 480);
}
