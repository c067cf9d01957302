// Measured quality of the microphone chain on synthetic speech (espeak-ng) with sox's white
// noise and with a simulated echo; the numbers are printed.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/bass_audio_backend.h"
#include "audio_test_signals.h"
#include "private_pulse.h"

namespace {

// One frame is 960 samples, 20 ms at 48 kHz. The masks, the power sums and the blocks fed to the
// chain share this grid, so frame f covers the same samples in each.
constexpr int frame = 960;
constexpr int rate = 48000;

// Speech from espeak-ng at 48 kHz, through sox.
std::vector<float> speech(const std::string& dir, const std::string& name, const std::string& text, const char* voice)
{
    const std::string raw = dir + "/" + name + "_raw.wav";
    const std::string out = dir + "/" + name + ".wav";
    // The text stands between single quotes in the shell, so it must hold no apostrophe. The &&
    // lets a failure of either program reach the check below.
    const std::string command = "espeak-ng -v " + std::string(voice) + " -w '" + raw + "' '" + text + "' && sox '" + raw +
                                "' -r 48000 -c 1 -b 32 -e floating-point '" + out + "'";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return testsignals::readWav(out);
}

std::vector<float> whiteNoise(const std::string& dir, double seconds)
{
    const std::string out = dir + "/noise.wav";
    const std::string command = "sox -R -n -r 48000 -c 1 -b 32 -e floating-point '" + out + "' synth " +
                                std::to_string(seconds) + " whitenoise vol 0.5 2>/dev/null";
    return std::system(command.c_str()) == 0 ? testsignals::readWav(out) : std::vector<float>{};
}

// Mean square over [from, to). Samples past the end count as zeros, because the divisor stays to -
// from: 480 samples of 1.0 in a 960-sample range give 0.5. An empty range gives 0.
double power(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

// Frame masks: speech where the clean frame is within 30 dB of the loudest, quiet where it is
// silent, with a margin of `margin` frames on both sides of every change.
void masks(const std::vector<float>& clean, std::vector<bool>* speechFrames, std::vector<bool>* quietFrames, int margin)
{
    const std::size_t frames = clean.size() / frame;
    std::vector<double> p(frames);
    double peak = 0.0;
    for (std::size_t f = 0; f < frames; ++f) {
        p[f] = power(clean, f * frame, (f + 1) * frame);
        peak = std::max(peak, p[f]);
    }
    std::vector<int> kind(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // As power ratios, 1e-3 is 30 dB below the loudest frame and 1e-7 is 70 dB below it.
        // Frames between the two get kind 2 and land in neither mask. Both comparisons are strict,
        // so a wholly silent signal, with peak 0, marks nothing.
        kind[f] = p[f] > peak * 1e-3 ? 1 : (p[f] < peak * 1e-7 ? 0 : 2);
    }
    speechFrames->assign(frames, false);
    quietFrames->assign(frames, false);
    for (std::size_t f = 0; f < frames; ++f) {
        bool stable = true;
        // With a margin of 5, the 11 frames around f must share its kind, so a run of 50 quiet
        // frames keeps its middle 40. Frames near either end of the signal drop out as well, since
        // part of their window is missing.
        for (int d = -margin; d <= margin; ++d) {
            const long g = static_cast<long>(f) + d;
            if (g < 0 || g >= static_cast<long>(frames) || kind[static_cast<std::size_t>(g)] != kind[f]) {
                stable = false;
            }
        }
        (*speechFrames)[f] = stable && kind[f] == 1;
        (*quietFrames)[f] = stable && kind[f] == 0;
    }
}

// Reduction in dB of `out` against `in` over the frames of the mask from `startFrame` on.
double reductionDb(const std::vector<float>& in, const std::vector<float>& out, const std::vector<bool>& mask,
                   std::size_t startFrame)
{
    double pin = 0.0;
    double pout = 0.0;
    for (std::size_t f = startFrame; f < mask.size(); ++f) {
        if (mask[f]) {
            pin += power(in, f * frame, (f + 1) * frame);
            pout += power(out, f * frame, (f + 1) * frame);
        }
    }
    // The floors keep the logarithm finite: an empty mask gives 0 dB, and silence out of an input
    // power of 1 gives 200 dB. A positive result means the output is quieter.
    return 10.0 * std::log10(std::max(pin, 1e-20) / std::max(pout, 1e-20));
}

// Runs the chain over the near signal (far fed as render) and returns the tapped stages.
std::map<AudioPipelineStage::Type, std::vector<float>> runChain(BassAudioBackend& b, const std::vector<float>& near,
                                                                const std::vector<float>& far)
{
    std::map<AudioPipelineStage::Type, std::vector<float>> taps;
    b.setStageTapForTesting([&](AudioPipelineStage::Type stage, audio::span<const float> block) {
        auto& v = taps[stage];
        v.insert(v.end(), block.begin(), block.end());
    });
    b.setInputSendEnabled(true);
    std::vector<float> block(frame);
    std::vector<float> render(frame * 2);
    for (std::size_t offset = 0; offset + frame <= near.size(); offset += frame) {
        if (!far.empty()) {
            // Mono far speech becomes interleaved stereo with both sides equal. far[offset + i] is
            // read for each near frame, so a non-empty far must cover all of near's whole frames.
            for (std::size_t i = 0; i < frame; ++i) {
                render[2 * i] = render[2 * i + 1] = far[offset + i];
            }
            // The render block goes in ahead of the microphone block of the same 20 ms, so the
            // canceller has its reference before the echo of it.
            b.webRTCAudioProcessor()->processRender(render);
        }
        std::copy(near.begin() + static_cast<std::ptrdiff_t>(offset), near.begin() + static_cast<std::ptrdiff_t>(offset + frame),
                  block.begin());
        const bool transmit = b.applyPreprocessorsToRecording(block);
        b.applyPostProcessing(block, transmit);
    }
    // The tap holds a reference to the local map, so it is taken off before the function returns;
    // the backend outlives this call.
    b.setStageTapForTesting({});
    return taps;
}

// Speech with pauses: the utterance, a second of silence, repeated.
std::vector<float> withPauses(const std::vector<float>& utterance, int repeats)
{
    std::vector<float> s(static_cast<std::size_t>(rate), 0.0f);
    for (int r = 0; r < repeats; ++r) {
        s.insert(s.end(), utterance.begin(), utterance.end());
        s.insert(s.end(), static_cast<std::size_t>(rate), 0.0f);
    }
    s.resize(s.size() / frame * frame);
    return s;
}

class Quality : public ::testing::Test {
protected:
    PrivatePulse folder; // a private folder for the generated files
};

} // namespace

// The pass mark is the difference between two reductions, so a stage that merely turns everything
// down by 30 dB scores 0. Noise has to go from the pauses while the speech stays.
TEST_F(Quality, RnnoiseRemovesNoiseBetweenSpeechAt5dbSnr)
{
    const std::vector<float> utterance =
        speech(folder.dir(), "speech", "The quick brown fox jumps over the lazy dog. Seven silver swans swam silently.", "en");
    ASSERT_FALSE(utterance.empty());
    const std::vector<float> clean = withPauses(utterance, 3);
    std::vector<float> noise = whiteNoise(folder.dir(), static_cast<double>(clean.size()) / rate + 1.0);
    ASSERT_GE(noise.size(), clean.size());
    std::vector<bool> speechFrames;
    std::vector<bool> quietFrames;
    masks(clean, &speechFrames, &quietFrames, 5);
    // Noise scaled to 5 dB below the speech's power over its speech frames.
    double ps = 0.0;
    double pn = 0.0;
    for (std::size_t f = 0; f < speechFrames.size(); ++f) {
        if (speechFrames[f]) {
            ps += power(clean, f * frame, (f + 1) * frame);
            pn += power(noise, f * frame, (f + 1) * frame);
        }
    }
    // Power goes with the square of the gain, hence the root; 5 dB is a power ratio of 10^0.5,
    // about 3.16. Both sums run over the same frames, so their count cancels: with ps equal to pn
    // the scale is about 0.56.
    const float scale = static_cast<float>(std::sqrt(ps / pn / std::pow(10.0, 0.5)));
    std::vector<float> noisy(clean.size());
    for (std::size_t i = 0; i < clean.size(); ++i) {
        noisy[i] = clean[i] + scale * noise[i];
    }
    BassAudioBackend b;
    // Echo cancelling, noise suppression and gain control are off so that the reduction found at
    // the RNNoise tap is not theirs.
    b.setAecEnabled(false);
    b.webRTCAudioProcessor()->setNoiseSuppressionEnabled(false);
    b.webRTCAudioProcessor()->setAgcEnabled(false);
    auto taps = runChain(b, noisy, {});
    const auto& out = taps[AudioPipelineStage::RNNoise];
    ASSERT_EQ(out.size(), noisy.size());
    const std::size_t start = rate / frame; // after the first second
    const double noiseDb = reductionDb(noisy, out, quietFrames, start);
    const double speechDb = reductionDb(noisy, out, speechFrames, start);
    std::printf("RNNoise stage at 5 dB SNR: noise-only stretches -%.1f dB, speech -%.1f dB, difference %.1f dB\n", noiseDb,
                speechDb, noiseDb - speechDb);
    EXPECT_GE(noiseDb - speechDb, 30.0);
}

TEST_F(Quality, EchoIsRemovedAndNearSpeechPasses)
{
    const std::vector<float> farUtterance =
        speech(folder.dir(), "far", "Good morning everyone, can you all hear me well? Let us start the weekly meeting now.", "en");
    const std::vector<float> nearUtterance =
        speech(folder.dir(), "near", "Yes, I hear you fine. I have two points for today.", "en-us");
    ASSERT_FALSE(farUtterance.empty());
    ASSERT_FALSE(nearUtterance.empty());
    // Far talker for 12 s with pauses, then the near talker alone.
    std::vector<float> far = withPauses(farUtterance, 3);
    const std::size_t farEnd = far.size();
    far.resize(farEnd + nearUtterance.size() + 2 * rate, 0.0f);
    far.resize(far.size() / frame * frame);
    // The echo: 60 ms late and 10 dB down, with two weaker reflections.
    std::vector<float> echo(far.size(), 0.0f);
    struct Tap {
        double delayMs;
        double db;
    };
    for (const Tap t : {Tap{60, -10}, Tap{95, -18}, Tap{140, -24}}) {
        const std::size_t d = static_cast<std::size_t>(t.delayMs * rate / 1000.0);
        // This is an amplitude gain, so the decibels are divided by 20: -10 dB gives 0.316. The 60
        // ms delay is 2880 samples. The loop adds onto echo, so the three copies overlap.
        const float g = static_cast<float>(std::pow(10.0, t.db / 20.0));
        for (std::size_t i = d; i < echo.size(); ++i) {
            echo[i] += g * far[i - d];
        }
    }
    std::vector<float> nearOnly(far.size(), 0.0f);
    // The near talker starts a second after farEnd, and far itself closes with about a second of
    // silence. The longest reflection, 140 ms, has died out by then, so the near frames hold no
    // echo.
    std::copy(nearUtterance.begin(), nearUtterance.end(), nearOnly.begin() + static_cast<std::ptrdiff_t>(farEnd + rate));
    std::vector<float> mic(far.size());
    for (std::size_t i = 0; i < mic.size(); ++i) {
        mic[i] = echo[i] + nearOnly[i];
    }
    std::vector<bool> echoFrames;
    std::vector<bool> unused;
    // The mask is taken from the echo and not from far, because the echo comes 60 ms, three
    // frames, later.
    masks(echo, &echoFrames, &unused, 5);
    std::vector<bool> nearFrames;
    masks(nearOnly, &nearFrames, &unused, 5);
    const std::size_t start = static_cast<std::size_t>(5 * rate / frame);

    BassAudioBackend stageOnly;
    stageOnly.webRTCAudioProcessor()->setNoiseSuppressionEnabled(false);
    stageOnly.webRTCAudioProcessor()->setAgcEnabled(false);
    auto taps = runChain(stageOnly, mic, far);
    const double echoAtStage = reductionDb(mic, taps[AudioPipelineStage::WebRTCAudioProcessor], echoFrames, start);
    const double nearAtStage = reductionDb(mic, taps[AudioPipelineStage::WebRTCAudioProcessor], nearFrames, 0);

    BassAudioBackend full;
    auto fullTaps = runChain(full, mic, far);
    const double echoThroughChain = reductionDb(mic, fullTaps[AudioPipelineStage::PostProcessing], echoFrames, start);
    std::printf("echo after 5 s: -%.1f dB at the processor stage (NS, AGC off), -%.1f dB through the chain; "
                "near speech alone %.1f dB at the stage\n",
                echoAtStage, echoThroughChain, -nearAtStage);
    // Echo power must fall at least 316 times at the stage and 3162 times through the chain, while
    // near speech may change by about a factor of two at most, either way.
    EXPECT_GE(echoAtStage, 25.0);
    EXPECT_GE(echoThroughChain, 35.0);
    EXPECT_LE(std::fabs(nearAtStage), 3.0);
}
