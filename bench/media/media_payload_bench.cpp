// Throughput of the media payload path beside a memcpy of the same bytes into a reused buffer:
// serialising (video payload + frame into reused buffers) and parsing (frame reader +
// toVideoFrameData) at 100 B, 1 KB and 64 KB; and the cost per frame of the stream's own receive
// loop for 10 and for 1,000 audio frames in one read. Prints the ratios and their goals: at 64 KB
// serialise >= 0.4x and parse >= 0.6x of memcpy; 1,000 frames per read <= 2x the per-frame cost
// of 10.

#include "media/media_payload.h"
#include "media/network_stream.h"
#include "ratio_reporter.h"

#include "core/flog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

VideoFrameData frameOf(std::int64_t size)
{
    return VideoFrameData(VideoCodec::VP8, 123456, true, QByteArray(static_cast<qsizetype>(size), 'v'), 1);
}

void BM_Memcpy(benchmark::State& state)
{
    const QByteArray source(static_cast<qsizetype>(state.range(0)), 'v');
    QByteArray target(source.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), static_cast<std::size_t>(source.size()));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Serialise(benchmark::State& state)
{
    const VideoFrameData frame = frameOf(state.range(0));
    QByteArray payload;
    QByteArray wire;
    for (auto _ : state) {
        fromVideoFrameData(frame, payload);
        mediaframe::writePayload(
            wire, payload.constData(), static_cast<std::size_t>(payload.size()), SubstreamBitset(2));
        benchmark::DoNotOptimize(wire.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Parse(benchmark::State& state)
{
    QByteArray payload;
    fromVideoFrameData(frameOf(state.range(0)), payload);
    QByteArray wire;
    mediaframe::writePayload(
        wire, payload.constData(), static_cast<std::size_t>(payload.size()), SubstreamBitset(2));
    for (auto _ : state) {
        mediaframe::Frame frame;
        mediaframe::read(wire.constData(), static_cast<std::size_t>(wire.size()), 0, frame);
        VideoFrameData data
            = toVideoFrameData(frame.content, frame.contentSize, SubstreamBitset::toLayerId(frame.bitset));
        benchmark::DoNotOptimize(data.bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// One read holding range(0) audio frames of 80 bytes, through the stream's receive loop.
void BM_ReceiveLoop(benchmark::State& state)
{
    MediaStreamInfo info;
    info.url = QUrl(QStringLiteral("media://127.0.0.1:1/x"));
    info.content = StreamContent::Audio;
    info.dir = StreamDir::Downstream;
    NetworkStream stream(info, "token", QString(), QString());
    stream.receiveBytes(QByteArray(1, '\x01')); // the wire version
    QByteArray frame;
    const QByteArray audio(80, 'a');
    mediaframe::writePayload(frame, audio.constData(), 80, SubstreamBitset(1));
    QByteArray chunk;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        chunk += frame;
    }
    for (auto _ : state) {
        stream.receiveBytes(chunk);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Memcpy)->Arg(100)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Serialise)->Arg(100)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Parse)->Arg(100)->Arg(1024)->Arg(65536);
BENCHMARK(BM_ReceiveLoop)->Arg(10)->Arg(1000);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    flog::global_logger.set_level(flog::critical_level + 1);
    NetworkStream::Timing t;
    t.connectDelayMin = std::chrono::hours(1);
    t.connectDelayMax = std::chrono::hours(2);
    NetworkStream::setTimingForTesting(t);
    benchratio::Options options;
    options.clock = benchratio::Clock::Cpu;
    return benchratio::run(
        argc, argv,
        [](const benchratio::Times& times) {
            // Speeds beside memcpy's; the goals hold for large payloads.
            std::vector<benchratio::Ratio> ratios;
            for (const std::string size : { "100", "1024", "65536" }) {
                const double memcpyTime = times.seconds("BM_Memcpy/" + size);
                const double serialise
                    = benchratio::quotient(memcpyTime, times.seconds("BM_Serialise/" + size));
                const double parse = benchratio::quotient(memcpyTime, times.seconds("BM_Parse/" + size));
                if (size == "65536") {
                    ratios.push_back(
                        benchratio::atLeast("speed serialise / memcpy " + size + " B", serialise, 0.40));
                    ratios.push_back(benchratio::atLeast("speed parse / memcpy " + size + " B", parse, 0.60));
                } else {
                    ratios.push_back(
                        benchratio::reported("speed serialise / memcpy " + size + " B", serialise));
                    ratios.push_back(benchratio::reported("speed parse / memcpy " + size + " B", parse));
                }
            }
            ratios.push_back(benchratio::atMost("receive loop time per frame, 1000 / 10 frames a read",
                benchratio::quotient(
                    times.seconds("BM_ReceiveLoop/1000") / 1000, times.seconds("BM_ReceiveLoop/10") / 10),
                2.0));
            return ratios;
        },
        options);
}
