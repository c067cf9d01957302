// Cost of the Opus encoder and of the decoder's pull against the bare libopus calls they are made
// of. Each iteration is one second of 48 kHz audio (50 packets of 20 ms):
// - AudioEncoder::audioDataIn on mono speech against opus_encode_float with the same settings
//   (goal: at most 1.05);
// - AudioDecoder::audioDataIn of a payload plus one 960-frame pull, called as the mixer calls it,
//   against the bare packet inspection plus opus_decode_float (goal: at most 1.15).

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <opus/opus.h>

#include "audio/audio_decoder.h"
#include "audio/audio_encoder.h"
#include "media/utils_protobuf.h"
#include "ratio_reporter.h"

namespace {

// 960 samples are 20 ms at 48 kHz, and 50 packets cover 48000 samples, the exact length of
// speech().
constexpr int frame = 960;
constexpr int packetsPerSecond = 50;

// A 180 Hz tone whose loudness moves four times a second between 0.2 and 1 of its peak of 0.25,
// with noise of up to 0.03 added. The sum stays within 0.28. It is built once from a fixed seed,
// so the encoders on both sides get the same samples.
const std::vector<float>& speech()
{
    static const std::vector<float> s = [] {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        std::vector<float> out(frame * packetsPerSecond);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / 48000.0;
            out[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 180.0 * t)
                         * (0.6 + 0.4 * std::sin(2.0 * M_PI * 4.0 * t)))
                + 0.03f * noise(rng);
        }
        return out;
    }();
    return s;
}

// Cuts the second into blocks that own their samples, block 1 holding samples 960 to 1919. The
// encoder benchmark calls this before its loop, so the copying is not timed.
std::vector<AudioData> speechBlocks()
{
    std::vector<AudioData> blocks;
    for (int b = 0; b < packetsPerSecond; ++b) {
        AudioData d;
        d.samples = QList<float>(speech().begin() + b * frame, speech().begin() + (b + 1) * frame);
        blocks.push_back(d);
    }
    return blocks;
}

// The caller owns the encoder and has to destroy it. Both bareEncode and packets() use it, so a
// setting changed here alters the encoder's baseline and also the packets that both decoder
// benchmarks read.
OpusEncoder* bareEncoder()
{
    int error = 0;
    OpusEncoder* e = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    opus_encoder_ctl(e, OPUS_SET_COMPLEXITY(10));
    opus_encoder_ctl(e, OPUS_SET_EXPERT_FRAME_DURATION(OPUS_FRAMESIZE_20_MS));
    opus_encoder_ctl(e, OPUS_SET_DTX(1));
    opus_encoder_ctl(e, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(e, OPUS_SET_PACKET_LOSS_PERC(5));
    return e;
}

// One second of packets as the encoder of the upstream makes them.
const std::vector<QByteArray>& packets()
{
    // One encoder makes all 50 packets in order, because Opus carries state from each packet to
    // the next.
    static const std::vector<QByteArray> p = [] {
        OpusEncoder* e = bareEncoder();
        std::vector<QByteArray> out;
        unsigned char buffer[4000];
        for (int b = 0; b < packetsPerSecond; ++b) {
            const int n = opus_encode_float(e, speech().data() + b * frame, frame, buffer, sizeof buffer);
            // A negative return is an error code and becomes an empty packet. Passed on as a size,
            // it would make QByteArray read the buffer as a null-terminated string.
            out.emplace_back(reinterpret_cast<const char*>(buffer), n > 0 ? n : 0);
        }
        opus_encoder_destroy(e);
        return out;
    }();
    return p;
}

// Builds what the decoder is given: the time as a varint, then the Opus packet. A varint holds 7
// bits a byte, so 64 bits need at most 10 bytes, the size reserved here; a time of 300 takes two.
QByteArray payload(std::uint64_t timeMs, const QByteArray& packet)
{
    QByteArray out(10, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
    // The argument is evaluated first, so the number is written into the full 10 bytes before
    // resize() cuts the array to the length used.
    out.resize(utils::serializeVarint64(utils::ByteSpan(bytes, bytes + out.size()), timeMs));
    return out + packet;
}

// The encoder is created once and its state runs on through the iterations, as in bareEncode. The
// connected lambda only adds up packet sizes, which costs next to nothing beside the encoding.
void encoder(benchmark::State& state)
{
    const std::vector<AudioData> blocks = speechBlocks();
    AudioEncoder enc(1);
    enc.setEnabled(true);
    std::size_t bytes = 0;
    QObject::connect(&enc, &AudioEncoder::audioDataOut, [&bytes](const QByteArray& p) { bytes += p.size(); });
    for (auto _ : state) {
        for (const AudioData& b : blocks) {
            enc.audioDataIn(b);
        }
    }
    benchmark::DoNotOptimize(bytes);
}

void bareEncode(benchmark::State& state)
{
    OpusEncoder* e = bareEncoder();
    unsigned char buffer[8192];
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int b = 0; b < packetsPerSecond; ++b) {
            bytes += static_cast<std::size_t>(
                opus_encode_float(e, speech().data() + b * frame, frame, buffer, sizeof buffer));
        }
    }
    benchmark::DoNotOptimize(bytes);
    opus_encoder_destroy(e);
}

// Each packet is followed by one pull of 960 stereo frames, 1920 floats, so as much audio is taken
// out as is put in.
void decoderPull(benchmark::State& state)
{
    AudioDecoder dec(true);
    std::vector<QByteArray> payloads;
    std::vector<float> request(frame * 2);
    std::uint64_t timeMs = 0;
    for (auto _ : state) {
        // The payloads are rebuilt outside the measured time because each needs a new timestamp.
        // The time goes on by 20 ms a packet and is not reset: the second iteration starts at
        // 1000, so the decoder sees one continuous stream although the packets repeat.
        state.PauseTiming();
        payloads.clear();
        for (const QByteArray& p : packets()) {
            payloads.push_back(payload(timeMs, p));
            timeMs += 20;
        }
        // The activity notices the pull posts to the decoder's thread.
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
        for (const QByteArray& p : payloads) {
            dec.audioDataIn(p);
            dec.processPlayback(request);
        }
        benchmark::DoNotOptimize(request.data());
    }
}

// The decoder is opened with two channels, so the mono packets come out as stereo and fill the
// same 1920 floats as a pull does.
void bareDecode(benchmark::State& state)
{
    int error = 0;
    OpusDecoder* d = opus_decoder_create(48000, 2, &error);
    std::vector<float> request(frame * 2);
    for (auto _ : state) {
        for (const QByteArray& p : packets()) {
            const auto* data = reinterpret_cast<const unsigned char*>(p.constData());
            const auto length = static_cast<opus_int32>(p.size());
            benchmark::DoNotOptimize(opus_decoder_get_nb_samples(d, data, length));
            // The last argument, 0, asks for a normal decode and not for the recovery of a lost
            // packet from its error correction data.
            benchmark::DoNotOptimize(opus_decode_float(d, data, length, request.data(), frame, 0));
        }
        benchmark::DoNotOptimize(request.data());
    }
    opus_decoder_destroy(d);
}

} // namespace

// The runs are named after the functions, and main() finds their times by these names.
BENCHMARK(encoder)->Unit(benchmark::kMillisecond);
BENCHMARK(bareEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(decoderPull)->Unit(benchmark::kMillisecond);
BENCHMARK(bareDecode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The application object has to exist before the benchmarks run, because decoderPull delivers
    // posted events through it.
    QCoreApplication app(argc, argv);
    benchratio::Options options;
    // Both sides are compared by CPU time, so time spent waiting for a core does not count.
    options.clock = benchratio::Clock::Cpu;
    return benchratio::run(
        argc, argv,
        [](const benchratio::Times& times) {
            // Gives -1 when either time is not positive, which also keeps the division from a zero
            // baseline. For example, 10.4 ms against 10 ms gives 1.04, within the encoder's goal
            // of 1.05.
            const auto ratio = [&](const char* ours, const char* bare) {
                const double a = times.seconds(ours);
                const double b = times.seconds(bare);
                return a > 0 && b > 0 ? a / b : -1.0;
            };
            return std::vector<benchratio::Ratio> { benchratio::atMost("encoder / bare opus_encode_float",
                                                        ratio("encoder", "bareEncode"), 1.05,
                                                        "(one second of 20 ms mono speech)"),
                benchratio::atMost("decoder payload and pull / bare inspection and decode",
                    ratio("decoderPull", "bareDecode"), 1.15, "(one second of 20 ms packets)") };
        },
        options);
}
