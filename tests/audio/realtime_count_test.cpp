// After warm-up, the microphone chain allocates and locks no more than the bare audio
// processing module does for the same blocks, and the audio engine's periods lock and allocate
// nothing: a counting hook on malloc and mutex locks of the measured threads, no queued
// receivers connected.

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/bass_audio_backend.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"
#include "bare_apm.h"
#ifdef KORVANTA_REALTIME_PULSE
#include "private_pulse.h"
#include "pulse_engine_support.h"
#endif

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);

namespace {
thread_local bool t_counting = false;
std::atomic<long> g_allocations{0};
std::atomic<long> g_locks{0};

void countAllocation()
{
    if (t_counting) {
        ++g_allocations;
    }
}

struct Counts {
    long allocations;
    long locks;
};

template <typename F> Counts count(F&& work)
{
    g_allocations = 0;
    g_locks = 0;
    t_counting = true;
    work();
    t_counting = false;
    return Counts{g_allocations.load(), g_locks.load()};
}
} // namespace

extern "C" void* malloc(size_t size)
{
    countAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    countAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* ptr, size_t size)
{
    countAllocation();
    return __libc_realloc(ptr, size);
}

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    using Lock = int (*)(pthread_mutex_t*);
    static Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (t_counting) {
        ++g_locks;
    }
    return real(mutex);
}

namespace {

constexpr int frame = 960;
constexpr int blocks = 200;

std::vector<float> signal(std::size_t n, double f, float a)
{
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = a * static_cast<float>(std::sin(f * static_cast<double>(i)));
    }
    return s;
}

} // namespace

#ifndef KORVANTA_REALTIME_PULSE
TEST(RealTime, ChainAllocatesAndLocksNoMoreThanTheBareModule)
{
    const std::vector<float> near = signal(frame * blocks, 0.05, 0.2f);
    const std::vector<float> far = signal(frame * blocks * 2, 0.03, 0.2f);

    audioengine::testing::useNullBackend(); // the back end sets its engine options when built
    BassAudioBackend backend;
    backend.setInputSendEnabled(true);
    std::vector<float> block(frame);
    auto runChain = [&](int from, int to) {
        for (int b = from; b < to; ++b) {
            backend.webRTCAudioProcessor()->processRender(
                audio::span<const float>(far.data() + static_cast<std::size_t>(b) * frame * 2, frame * 2));
            std::copy(near.begin() + b * frame, near.begin() + (b + 1) * frame, block.begin());
            const bool transmit = backend.applyPreprocessorsToRecording(block);
            backend.applyPostProcessing(block, transmit);
        }
    };
    runChain(0, blocks / 2); // warm-up
    const Counts chain = count([&] { runChain(blocks / 2, blocks); });

    std::unique_ptr<webrtc::AudioProcessing> apm = bareapm::create();
    std::vector<float> render(480);
    std::vector<float> capture(480);
    auto runBare = [&](int from, int to) {
        for (std::size_t piece = static_cast<std::size_t>(from) * 2; piece < static_cast<std::size_t>(to) * 2; ++piece) {
            bareapm::processPiece(*apm, far.data() + piece * 960, near.data() + piece * 480, render, capture);
        }
    };
    runBare(0, blocks / 2);
    const Counts bare = count([&] { runBare(blocks / 2, blocks); });

    std::printf("after warm-up, %d blocks: chain %ld allocations %ld locks; bare module %ld allocations %ld locks\n",
                blocks / 2, chain.allocations, chain.locks, bare.allocations, bare.locks);
    EXPECT_LE(chain.allocations, bare.allocations);
    EXPECT_LE(chain.locks, bare.locks);
    EXPECT_GT(bare.locks, 0) << "the hook counts (0.3 locks inside)";
}
#endif

// The engine's own threads: after warm-up a playback period (a mixer pulling its sources side by
// side, slides, a DSP, a looping sample) and a capture delivery take no lock and allocate
// nothing. The engine marks its per-period work through the probe; the null back end's virtual
// clock drives the periods.
namespace {

namespace ae = audioengine;
namespace at = audioengine::testing;

void engineProbe(bool entering)
{
    t_counting = entering;
}

struct QuietSource {
    float value = 0.25f;
    // While set, the callback locks and allocates: shows the hook counts on the engine's threads.
    std::atomic<bool> noisy{false};
    std::mutex mutex;
    static std::uint32_t proc(ae::Handle, void* buffer, std::uint32_t bytes, void* user)
    {
        auto* self = static_cast<QuietSource*>(user);
        if (self->noisy) {
            std::lock_guard<std::mutex> lock(self->mutex);
            auto* p = static_cast<volatile char*>(std::malloc(64));
            p[0] = 1;
            std::free(const_cast<char*>(p));
        }
        auto* f = static_cast<float*>(buffer);
        for (std::uint32_t i = 0; i < bytes / 4; ++i) {
            f[i] = self->value;
        }
        return bytes;
    }
};

std::atomic<long> g_recorded{0};
bool recordProc(ae::Handle, const void*, std::uint32_t bytes, void*)
{
    g_recorded += bytes / 4;
    return true;
}
std::atomic<long> g_dspCalls{0};
void dspProc(ae::Handle, ae::Handle, void* buffer, std::uint32_t bytes, void*)
{
    auto* f = static_cast<float*>(buffer);
    for (std::uint32_t i = 0; i < bytes / 4; ++i) {
        f[i] *= 0.5f;
    }
    ++g_dspCalls;
}

// Runs the engine's periods with a mixer of three streams pulled side by side (with slides handed
// over between periods and a DSP), a looping sample and a recording, and counts on its threads.
// `periods(n)` lets n playback periods (and the capture that comes with them) run.
template <typename Periods> void countEnginePeriods(int playback, int capture, Periods periods, bool exactCapture)
{
    ASSERT_TRUE(ae::init(playback));
    ASSERT_TRUE(ae::recordInit(capture));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    ASSERT_NE(mixer, 0u);
    ASSERT_TRUE(ae::channelSetAttribute(mixer, ae::attributeMixerThreads, 3));
    ASSERT_NE(ae::channelSetDsp(mixer, dspProc, nullptr), 0u);
    std::vector<std::unique_ptr<QuietSource>> sources;
    std::vector<ae::Handle> streams;
    for (int i = 0; i < 3; ++i) {
        sources.push_back(std::make_unique<QuietSource>());
        const ae::Handle s = ae::streamCreate(48000, i == 0 ? 1 : 2, QuietSource::proc, sources.back().get());
        ASSERT_NE(s, 0u);
        ASSERT_TRUE(ae::channelSetAttribute(s, ae::attributeGranule, 480));
        ASSERT_TRUE(ae::mixerAddChannel(mixer, s, 0));
        streams.push_back(s);
    }
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    const ae::Handle sample = ae::sampleCreate(4800 * 4, 48000, 1, 1, ae::flagLoop);
    ASSERT_NE(sample, 0u);
    const ae::Handle looping = ae::sampleGetChannel(sample);
    ASSERT_NE(looping, 0u);
    ASSERT_TRUE(ae::channelPlay(looping, false));
    const ae::Handle record = ae::recordStart(48000, 1, recordProc, nullptr);
    ASSERT_NE(record, 0u);
    ASSERT_TRUE(ae::channelPlay(record, false));

    // Control calls between periods hand new slides over; the periods only read them.
    auto slide = [&](float to) {
        for (ae::Handle s : streams) {
            ASSERT_TRUE(ae::channelSlideAttribute(s, ae::attributeVolume, to, 500));
        }
    };
    at::setRealtimeProbe(engineProbe);
    slide(0.2f);
    periods(30); // warm-up
    g_allocations = 0;
    g_locks = 0;
    sources[1]->noisy = true;
    periods(3);
    sources[1]->noisy = false;
    periods(1);
    const Counts noisy{g_allocations.load(), g_locks.load()};

    g_allocations = 0;
    g_locks = 0;
    const long recordedBefore = g_recorded;
    const long dspBefore = g_dspCalls;
    periods(20);
    slide(0.9f);
    periods(20);
    const Counts quiet{g_allocations.load(), g_locks.load()};
    at::setRealtimeProbe(nullptr);
    const long recorded = g_recorded - recordedBefore;
    const long dspCalls = g_dspCalls - dspBefore;

    std::printf("engine periods: %ld allocations %ld locks (a callback that locks and allocates: %ld, %ld)\n",
                quiet.allocations, quiet.locks, noisy.allocations, noisy.locks);
    EXPECT_GE(noisy.allocations, 2) << "the hook counts on the engine's threads";
    EXPECT_GE(noisy.locks, 2);
    EXPECT_EQ(quiet.allocations, 0);
    EXPECT_EQ(quiet.locks, 0);
    if (exactCapture) {
        EXPECT_EQ(recorded, 40 * 960) << "every captured frame delivered";
        EXPECT_EQ(dspCalls, 40);
    } else {
        EXPECT_GT(recorded, 0);
        EXPECT_GE(dspCalls, 40);
    }
    EXPECT_TRUE(ae::freeDevice());
    EXPECT_TRUE(ae::recordFree());
}

} // namespace

#ifndef KORVANTA_REALTIME_PULSE
TEST(RealTime, EnginePeriodsOnTheNullBackEndLockAndAllocateNothing)
{
    at::useNullBackend();
    const std::vector<float> captured(960, 0.1f);
    countEnginePeriods(1, 0, [&](int n) {
        for (int i = 0; i < n; ++i) {
            at::pushCapture(captured);
            at::advance(1);
        }
    }, true);
    at::takePlayback();
}

// The back end's own additions: mixing queued media into a microphone block costs no allocation
// or lock beyond the block without media, and the output DSP (the play-out compressor) runs on
// the engine's periods without either.
TEST(RealTime, BackEndMediaMixAndOutputDspAddNothing)
{
    at::useNullBackend();
    BassAudioBackend backend;
    backend.setAecEnabled(false);
    backend.setInputSendEnabled(true);
    ASSERT_TRUE(backend.setOutputDeviceInternal("null-output", "Null Output", true));
    const std::vector<float> mic = signal(frame, 0.05, 0.2f);
    const std::vector<float> stereo = signal(2 * frame, 0.03, 0.3f);
    AudioData media;
    media.numChannels = 2;
    media.samples = QList<float>(stereo.begin(), stereo.end());
    std::vector<float> block(frame);
    auto runBlocks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            std::copy(mic.begin(), mic.end(), block.begin());
            backend.processRecording(block);
        }
    };
    // Media is queued outside the counts: it arrives on its producer's thread.
    auto queueMedia = [&](int slices) {
        for (int i = 0; i < slices; ++i) {
            backend.processMediaAudio(media);
        }
    };
    runBlocks(20); // warm-up without media
    const Counts alone = count([&] { runBlocks(4); });
    queueMedia(5);
    runBlocks(6); // the hold-off runs out; mixing starts
    Counts mixed{0, 0};
    for (int i = 0; i < 4; ++i) {
        queueMedia(1);
        const Counts c = count([&] { runBlocks(1); });
        mixed.allocations += c.allocations;
        mixed.locks += c.locks;
    }
    std::printf("4 blocks: alone %ld allocations %ld locks; mixed with media %ld allocations %ld locks\n",
                alone.allocations, alone.locks, mixed.allocations, mixed.locks);
    EXPECT_LE(mixed.allocations, alone.allocations);
    EXPECT_LE(mixed.locks, alone.locks);

    at::setRealtimeProbe(engineProbe);
    at::advance(10); // warm-up
    g_allocations = 0;
    g_locks = 0;
    at::advance(20);
    at::setRealtimeProbe(nullptr);
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(g_locks.load(), 0);
    at::takePlayback();
}
#else
// The same on a private PulseAudio server: playback into a null sink, capture from its monitor.
TEST(RealTime, EnginePeriodsOnPulseAudioLockAndAllocateNothing)
{
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.start(PrivatePulse::standardScript()));
    const int playback = pulsetest::playbackNumber("korvanta_a");
    const int capture = pulsetest::captureNumber("korvanta_a.monitor");
    ASSERT_GE(playback, 0);
    ASSERT_GE(capture, 0);
    // Waits for the periods to happen (no time limit: the test's own timeout bounds it).
    countEnginePeriods(playback, capture, [](int n) {
        const long until = g_dspCalls + n;
        const long recorded = g_recorded;
        while (g_dspCalls < until || g_recorded == recorded) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }, false);
}
#endif
