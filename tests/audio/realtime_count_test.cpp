// After warm-up, the microphone chain allocates and locks no more than the bare audio
// processing module does for the same blocks: a counting hook on malloc and mutex locks of the
// measuring thread, no queued receivers connected.

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <new>
#include <pthread.h>
#include <vector>

#include <gtest/gtest.h>

#include "audio/bass_audio_backend.h"
#include "bare_apm.h"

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

TEST(RealTime, ChainAllocatesAndLocksNoMoreThanTheBareModule)
{
    const std::vector<float> near = signal(frame * blocks, 0.05, 0.2f);
    const std::vector<float> far = signal(frame * blocks * 2, 0.03, 0.2f);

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
