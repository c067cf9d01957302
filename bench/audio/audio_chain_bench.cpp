// Cost of the microphone chain against the bare library calls it is made of: each benchmark
// processes one second of 48 kHz mono (50 blocks of 20 ms, the far end fed where the echo
// canceller runs). Printed: the core fraction per second of audio of each, and the ratio of the
// chain to the sum of the bare calls (goal: at most 1.10).

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <speex/speex_preprocess.h>

#include "audio/bass_audio_backend.h"
#include "bare_apm.h"
#include "ratio_reporter.h"
#include "rnnoise.h"

namespace {

// 960 samples are 20 ms at 48 kHz, and 50 such blocks make 48000 samples, exactly one second. The
// signals below are built to this length and the loops index right up to their end.
constexpr int frame = 960;
constexpr int blocksPerSecond = 50;

// A tone of about 382 Hz (0.05 radians a sample) swells and fades under a slow sine, with noise of
// up to 0.02 on top. With amplitude 0.3 the samples stay within about 0.32, clear of full scale.
// The fixed seed makes each run process the same samples.
std::vector<float> testSignal(std::size_t samples, float amplitude)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    std::vector<float> s(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        s[i] = amplitude
                * static_cast<float>(
                    std::sin(0.05 * static_cast<double>(i)) * std::sin(0.0007 * static_cast<double>(i)))
            + noise(rng);
    }
    return s;
}

// Built at the first call and then shared read-only by the benchmarks, so the chain and the bare
// calls process the same samples.
const std::vector<float>& nearSignal()
{
    static const std::vector<float> s = testSignal(frame * blocksPerSecond, 0.3f);
    return s;
}

// Interleaved stereo with the same sample in both channels: 48000 mono samples become 96000
// floats, and an offset in frames has to be doubled.
const std::vector<float>& farStereo()
{
    static const std::vector<float> s = [] {
        const std::vector<float> mono = testSignal(frame * blocksPerSecond, 0.2f);
        std::vector<float> st(mono.size() * 2);
        for (std::size_t i = 0; i < mono.size(); ++i) {
            st[2 * i] = st[2 * i + 1] = mono[i];
        }
        return st;
    }();
    return s;
}

// One backend serves all iterations, so the state of its processing carries on from one second to
// the next.
void chain(benchmark::State& state)
{
    BassAudioBackend backend;
    backend.setInputSendEnabled(true);
    std::vector<float> block(frame);
    for (auto _ : state) {
        for (int b = 0; b < blocksPerSecond; ++b) {
            // The far end of a block goes in before the near end of the same 20 ms, since an echo
            // canceller needs the played sound as its reference. Block 1 starts at float 1920 here
            // but at sample 960 of the mono near signal.
            backend.webRTCAudioProcessor()->processRender(audio::span<const float>(
                farStereo().data() + static_cast<std::size_t>(b) * frame * 2, frame * 2));
            // The chain gets a copy, so whatever it does to the block, the next iteration starts
            // from the unchanged signal.
            std::copy(
                nearSignal().begin() + b * frame, nearSignal().begin() + (b + 1) * frame, block.begin());
            const bool transmit = backend.applyPreprocessorsToRecording(block);
            benchmark::DoNotOptimize(backend.applyPostProcessing(block, transmit));
        }
    }
}

// Works in pieces of 10 ms, so there are 100 a second: 480 mono samples of the near end and 960
// interleaved floats of the far end. The last piece, 99, starts at 47520 and 95040 and ends
// exactly at the end of both signals.
void bareApm(benchmark::State& state)
{
    std::unique_ptr<webrtc::AudioProcessing> apm = bareapm::create();
    std::vector<float> render(480);
    std::vector<float> capture(480);
    for (auto _ : state) {
        for (std::size_t piece = 0; piece < blocksPerSecond * 2; ++piece) {
            bareapm::processPiece(
                *apm, farStereo().data() + piece * 960, nearSignal().data() + piece * 480, render, capture);
        }
    }
}

void bareRnnoise(benchmark::State& state)
{
    KorvantaRnnoise* d = korvanta_rnnoise_new();
    std::vector<float> piece(480);
    for (auto _ : state) {
        for (int p = 0; p < blocksPerSecond * 2; ++p) {
            for (int i = 0; i < 480; ++i) {
                // Scales the samples from the range of -1 to 1 to that of 16-bit audio, still as
                // floats: 0.3 becomes about 9830. The buffer is filled anew for each piece because
                // the call below writes its output over its input.
                piece[static_cast<std::size_t>(i)]
                    = nearSignal()[static_cast<std::size_t>(p * 480 + i)] * 32768.0f;
            }
            benchmark::DoNotOptimize(korvanta_rnnoise_process_frame(d, piece.data(), piece.data()));
        }
    }
    korvanta_rnnoise_free(d);
}

void bareSpeex(benchmark::State& state)
{
    SpeexPreprocessState* st = speex_preprocess_state_init(frame, 48000);
    spx_int32_t size = 0;
    // The size of the spectrum is asked for first, because the later GET_PSD call writes that many
    // values into the caller's buffer.
    speex_preprocess_ctl(st, SPEEX_PREPROCESS_GET_PSD_SIZE, &size);
    std::vector<spx_int32_t> psd(static_cast<std::size_t>(size));
    std::vector<spx_int16_t> pcm(frame);
    for (auto _ : state) {
        for (int b = 0; b < blocksPerSecond; ++b) {
            for (int i = 0; i < frame; ++i) {
                // The preprocessor takes 16-bit samples and works in place, so each block is
                // converted again from the shared signal. The conversion is part of the measured
                // time.
                pcm[static_cast<std::size_t>(i)] = static_cast<spx_int16_t>(
                    std::lround(nearSignal()[static_cast<std::size_t>(b * frame + i)] * 32767.0f));
            }
            speex_preprocess_run(st, pcm.data());
            speex_preprocess_ctl(st, SPEEX_PREPROCESS_GET_PSD, psd.data());
            benchmark::DoNotOptimize(psd.data());
        }
    }
    speex_preprocess_state_destroy(st);
}

} // namespace

// The function names become the run names that main() looks up, so renaming one means changing the
// string there. The unit affects only how the times are displayed.
BENCHMARK(chain)->Unit(benchmark::kMillisecond);
BENCHMARK(bareApm)->Unit(benchmark::kMillisecond);
BENCHMARK(bareRnnoise)->Unit(benchmark::kMillisecond);
BENCHMARK(bareSpeex)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchratio::Options options;
    options.clock = benchratio::Clock::Cpu;
    return benchratio::run(
        argc, argv,
        [](const benchratio::Times& times) {
            // Each iteration is one second of 48 kHz mono: its seconds are the core fraction.
            const double chain = times.seconds("chain");
            const double apm = times.seconds("bareApm");
            const double rnnoise = times.seconds("bareRnnoise");
            const double speex = times.seconds("bareSpeex");
            // The ratio is formed only when all four times are positive. Otherwise -1 and an empty
            // note are passed on, and nothing is divided by zero. With a chain time of 0.011 and a
            // sum of 0.010 the ratio is 1.10, just at the goal.
            const bool all = chain > 0 && apm > 0 && rnnoise > 0 && speex > 0;
            char note[160];
            std::snprintf(note, sizeof note,
                "(core fraction: chain %.4f, APM %.4f, RNNoise %.4f, speexdsp %.4f)", chain, apm, rnnoise,
                speex);
            return std::vector<benchratio::Ratio> { benchratio::atMost(
                "chain / bare calls", all ? chain / (apm + rnnoise + speex) : -1, 1.10, all ? note : "") };
        },
        options);
}
