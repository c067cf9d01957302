// Nanoseconds per push + pop + tick of one 20 ms packet, with the buffer near empty (the steady
// stream) and near full (190 packets parked far ahead, so every search walks full slots), for our
// buffer and for libspeexdsp's on the same trace. Prints our time over speexdsp's per case; the
// goal is at most 1.5.

#include "jitterbuffer/jitter_buffer.h"
#include "ratio_reporter.h"
#include "speex_reference.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int step = 20;
constexpr int payloadBytes = 80; // an Opus packet of a quiet speaker
constexpr std::uint32_t farAhead = 1u << 30;

int parkedFor(const benchmark::State& state)
{
    return state.range(0) ? 190 : 0;
}

void BM_Ours(benchmark::State& state)
{
    JitterBuffer buffer(step);
    const int parked = parkedFor(state);
    for (int i = 0; i < parked; ++i) {
        JitterBufferPacket p;
        p.data.reset(new char[payloadBytes]);
        p.length = payloadBytes;
        p.timestamp = farAhead + std::uint32_t(i) * step;
        p.span = step;
        buffer.push(p);
    }
    std::uint32_t timestamp = 0;
    JitterBufferPacket out;
    char source[payloadBytes] = {};
    for (auto _ : state) {
        JitterBufferPacket in;
        in.data.reset(new char[payloadBytes]);
        std::memcpy(in.data.get(), source, payloadBytes);
        in.length = payloadBytes;
        in.timestamp = timestamp;
        in.span = step;
        buffer.push(in);
        benchmark::DoNotOptimize(buffer.pop(out, step));
        buffer.tick();
        timestamp += step;
    }
}

void BM_Speex(benchmark::State& state)
{
    SpeexReference buffer(step);
    const int parked = parkedFor(state);
    char source[payloadBytes] = {};
    for (int i = 0; i < parked; ++i) {
        buffer.push(source, payloadBytes, farAhead + std::uint32_t(i) * step, step);
    }
    std::uint32_t timestamp = 0;
    for (auto _ : state) {
        buffer.push(source, payloadBytes, timestamp, step);
        benchmark::DoNotOptimize(buffer.popCode(step));
        buffer.tick();
        timestamp += step;
    }
}

BENCHMARK(BM_Ours)->ArgName("full")->Arg(0)->Arg(1);
BENCHMARK(BM_Speex)->ArgName("full")->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    benchratio::Options options;
    options.clock = benchratio::Clock::Cpu;
    return benchratio::run(argc, argv,
        benchratio::timeRatios({ { "BM_Ours/full:0", "BM_Speex/full:0", 1.5, {} },
            { "BM_Ours/full:1", "BM_Speex/full:1", 1.5, {} } }),
        options);
}
