// The microphone chain: denoiser and its probability, attenuation, volume gate, speech buffer,
// hold and final gate.

#include <cmath>
#include <map>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "audio/bass_audio_backend.h"
#include "audio_test_signals.h"
#include "log_capture.h"

namespace {

// Samples per block: 960 at 48000 Hz are 20 ms. The chain's counts of blocks turn into times
// through this, for example 30 blocks for 600 ms.
constexpr int frame = 960;

// A 1 kHz sine at 48 kHz. One period is 48 samples, so a block holds exactly 20 periods, and
// passing consecutive block indexes gives a tone without jumps at the block borders.
std::vector<float> tone(float amplitude, int blockIndex = 0)
{
    std::vector<float> b(frame);
    for (int i = 0; i < frame; ++i) {
        b[static_cast<std::size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * (blockIndex * frame + i) / 48000.0));
    }
    return b;
}

// A back end whose echo canceller, noise suppression and gain control leave the signal alone.
class Chain : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These three would alter the level in ways a test cannot predict. With them off, the
        // expected sample values can be worked out from the input alone.
        b.setAecEnabled(false);
        b.webRTCAudioProcessor()->setNoiseSuppressionEnabled(false);
        b.webRTCAudioProcessor()->setAgcEnabled(false);
        // The span only borrows the block, so its samples are copied. The map keeps one block per
        // stage, which means a test sees the values of the latest run.
        b.setStageTapForTesting([this](AudioPipelineStage::Type stage, audio::span<const float> block) {
            taps[stage].assign(block.begin(), block.end());
        });
    }
    // Works in place: the block holds the processed signal afterwards, and the result says whether
    // it is to be sent. Tests that need the input again have to keep a copy or build a new block.
    bool run(std::vector<float>& block) { return b.applyPreprocessorsToRecording(block); }
    BassAudioBackend b;
    std::map<AudioPipelineStage::Type, std::vector<float>> taps;
};

} // namespace

TEST_F(Chain, NoModesNoNoiseReductionEveryBlockIsVoice)
{
    QSignalSpy prob(&b, &BassAudioBackend::vadProbabilityChanged);
    // Forces a non-zero probability, so that the later drop to 0 is a change that can be seen.
    b.setVadProbabilityForTesting(0.8f);
    std::vector<float> block = tone(0.1f);
    run(block);
    ASSERT_EQ(prob.count(), 1);
    b.setVadModes({});
    b.enableNoiseReduction(false);
    for (int i = 0; i < 5; ++i) {
        std::vector<float> silent(frame, 0.0f);
        EXPECT_TRUE(run(silent));
        EXPECT_TRUE(b.voiceActivityDetected());
    }
    // Five silent blocks ran, but only the first one moved the probability from 0.8 to 0; the rest
    // left it unchanged and emitted nothing.
    ASSERT_EQ(prob.count(), 2) << "the probability drops to 0 once";
    EXPECT_EQ(prob.at(1).at(0).toFloat(), 0.0f);
    // RNNoise did not run: the signal passes the RNNoise stage unchanged.
    std::vector<float> in = tone(0.2f);
    std::vector<float> copy = in;
    run(copy);
    // The two taps lie on either side of the denoiser, so equal samples mean that it changed
    // nothing.
    EXPECT_EQ(taps[AudioPipelineStage::RNNoise], taps[AudioPipelineStage::WebRTCAudioProcessor]);
}

TEST_F(Chain, NoiseReductionWithoutProbabilityModeDenoisesButDoesNotAttenuate)
{
    // The modes are emptied but noise reduction stays on, which is the reverse of the test above:
    // the denoiser must run even though no mode uses its probability.
    b.setVadModes(VADDetector::Modes());
    QSignalSpy amp(&b, &BassAudioBackend::microphoneAmpChanged);
    QSignalSpy prob(&b, &BassAudioBackend::vadProbabilityChanged);
    for (int i = 0; i < 5; ++i) {
        // The index keeps the tone continuous over the five blocks.
        std::vector<float> block = tone(0.2f, i);
        run(block);
    }
    EXPECT_NE(taps[AudioPipelineStage::RNNoise], taps[AudioPipelineStage::WebRTCAudioProcessor]);
    EXPECT_GT(prob.count(), 0);
    EXPECT_EQ(amp.count(), 0);
    // The gain is still at its starting value 0 although the signal came through: without the
    // probability mode it is neither computed nor applied.
    EXPECT_EQ(b.microphoneAmp(), 0.0f);
}

TEST_F(Chain, ProbabilityDrivenAttenuationFallsToFloorAndJumpsBack)
{
    // Attenuation hangs on this mode alone; with noise reduction off, the tap shows the gain ramp
    // and no denoising.
    b.setVadModes(VADDetector::RnnoiseVadProbability);
    b.enableNoiseReduction(false);
    b.setVadProbabilityForTesting(0.2f);
    float expected = 0.0f;
    for (int i = 0; i < 20; ++i) {
        // A constant input makes the output a direct picture of the gain: each sample is 0.5 times
        // the gain at that position.
        std::vector<float> block(frame, 0.5f);
        run(block);
        const float old = expected;
        // The gain starts at 0, so the floor decides at once: max(0.3, 0) = 0.3, then max(0.3,
        // 0.27) = 0.3 for the remaining blocks.
        expected = std::max(0.3f, 0.9f * old);
        EXPECT_FLOAT_EQ(b.microphoneAmp(), expected);
        // The ramp runs from the old gain to the new one over the block.
        EXPECT_NEAR(taps[AudioPipelineStage::RNNoise][0], 0.5f * old, 1e-6f);
        // The last sample is one step short of the new gain. In the first block it is 0.5 * 0.3 *
        // 959 / 960, about 0.1498, and the next block starts at exactly 0.15, so there is no jump
        // between blocks.
        EXPECT_NEAR(taps[AudioPipelineStage::RNNoise][frame - 1], 0.5f * (old + (frame - 1) * (expected - old) / frame), 1e-5f);
    }
    EXPECT_FLOAT_EQ(b.microphoneAmp(), 0.3f);
    b.setVadProbabilityForTesting(0.5f);
    std::vector<float> block(frame, 0.5f);
    run(block);
    // A probability of 0.5 is enough to open fully, and the gain goes from 0.3 to 1 within this
    // one block instead of climbing in small steps.
    EXPECT_FLOAT_EQ(b.microphoneAmp(), 1.0f);
    EXPECT_NEAR(taps[AudioPipelineStage::RNNoise][frame - 1], 0.5f * (0.3f + (frame - 1) * 0.7f / frame), 1e-5f);
}

TEST_F(Chain, LevelAttenuationFollowsAgc)
{
    b.setVadModes({});
    b.enableNoiseReduction(false);
    for (const bool agc : {false, true}) {
        b.webRTCAudioProcessor()->setAgcEnabled(agc);
        std::vector<float> block = tone(0.1f);
        run(block);
        const auto& before = taps[AudioPipelineStage::RNNoise];
        const auto& after = taps[AudioPipelineStage::LevelAttenuation];
        // Gain control may alter the level itself, so the stage's input and output are compared
        // rather than output and tone. Sample 100 lies 30 degrees into a period of the tone, where
        // the sine is 0.5, well away from a zero that would satisfy any factor.
        EXPECT_FLOAT_EQ(after[100], before[100] * (agc ? 0.7f : 1.0f));
    }
}

TEST(ChainSettings, VadLevelScale)
{
    BassAudioBackend b;
    struct Case {
        float level;
        float db;
    };
    // The level maps linearly onto -50 to 20 dB, that is -50 + 70 * level: 0.5 gives -15. Values
    // outside 0 to 1 are clamped first, so 2 ends at 20 and -1 at -50.
    for (const Case c : {Case{1.0f, 20.0f}, Case{0.0f, -50.0f}, Case{0.5f, -15.0f}, Case{2.0f, 20.0f}, Case{-1.0f, -50.0f}}) {
        b.setVadLevel(c.level);
        EXPECT_FLOAT_EQ(b.vadLevelDb(), c.db) << c.level;
    }
}

TEST(ChainSettings, VadModesLogAndSignalOnlyOnChange)
{
    BassAudioBackend b;
    QSignalSpy spy(&b, &BassAudioBackend::vadModesChanged);
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    // This is the set a new back end already has, so setting it again is no change: no signal and
    // no log record.
    b.setVadModes(VADDetector::Modes(15));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(logs.withMessage("VAD modes changed to").empty());
    b.setVadModes({});
    ASSERT_EQ(logs.withMessage("VAD modes changed to").size(), 1u);
    EXPECT_EQ(logs.withMessage("VAD modes changed to")[0].field("modes"), "None");
    b.setVadModes(VADDetector::Modes(31));
    // Records pile up in the capture, so the second change is at index 1. The names follow a fixed
    // order, joined by commas without spaces.
    EXPECT_EQ(logs.withMessage("VAD modes changed to")[1].field("modes"),
              "AdjacentSpeechFramesThreshold,Hold,RnnoiseVadProbability,VolumeGate,AdjacentSpeechBuffer");
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(Chain, VolumeGateThresholdAndPeak)
{
    b.setVadModes(VADDetector::VolumeGate);
    b.enableNoiseReduction(false);
    // Level 0 puts the threshold at -50 dB, the lowest there is, so the tone passes and only near
    // silence fails.
    b.setVadLevel(0.0f);
    std::vector<float> loud = tone(0.3f);
    EXPECT_TRUE(b.checkVolumeGate(loud));
    const float peak = b.peakLevel();
    EXPECT_GT(peak, -50.0f);
    std::vector<float> silent(frame, 0.0f);
    b.checkVolumeGate(silent); // the analysis window still overlaps the loud frame
    silent.assign(frame, 0.0f);
    EXPECT_FALSE(b.checkVolumeGate(silent));
    // The peak is a maximum over the calls so far, not the level of the latest frame; only
    // restartPeakLevel() lets it fall again.
    EXPECT_EQ(b.peakLevel(), peak) << "the peak holds until restarted";
    b.restartPeakLevel();
    EXPECT_FALSE(b.checkVolumeGate(silent));
    // After the restart, a silent frame reads as -96 dB, the value to expect when there is no
    // signal at all.
    EXPECT_EQ(b.peakLevel(), -96.0f);
    // The same first frame on fresh analysers: a threshold just below its level is voice, just
    // above is not.
    const float scale = (peak + 50.0f) / 70.0f;
    // The level is the peak put back through the dB scale: a peak of -15 dB would give 0.5. The
    // offset of 0.001 is 0.07 dB to either side. Each pass needs a new back end, since the
    // analysis window of a used one still holds earlier samples.
    for (const float offset : {-0.001f, 0.001f}) {
        BassAudioBackend fresh;
        fresh.setVadModes(VADDetector::VolumeGate);
        fresh.setVadLevel(scale + offset);
        std::vector<float> same = tone(0.3f);
        EXPECT_EQ(fresh.checkVolumeGate(same), offset < 0.0f) << offset;
        EXPECT_FLOAT_EQ(fresh.peakLevel(), peak);
    }
    // Modes without the gate: always voice, peak untouched.
    b.setVadModes({});
    // The same silent frame failed the gate a moment ago, so the result now comes from the missing
    // mode and not from the signal.
    EXPECT_TRUE(b.checkVolumeGate(silent));
}

TEST_F(Chain, AdjacentFramesNeedFourVoicedFrames)
{
    b.setVadModes(VADDetector::Modes(VADDetector::VolumeGate | VADDetector::AdjacentSpeechFramesThreshold));
    b.enableNoiseReduction(false);
    b.setVadLevel(0.0f);
    // Starts the analysis from silence, so that the single loud frame below is not helped by
    // anything before it.
    for (int i = 0; i < 3; ++i) {
        std::vector<float> silent(frame, 0.0f);
        run(silent);
    }
    std::vector<float> one = tone(0.3f);
    EXPECT_FALSE(run(one)) << "a single loud frame is not transmitted";
    for (int i = 0; i < 3; ++i) { // the analysis window overlaps one frame back
        std::vector<float> silent(frame, 0.0f);
        run(silent);
    }
    std::vector<bool> sent;
    for (int i = 0; i < 4; ++i) {
        std::vector<float> loud = tone(0.3f, i);
        sent.push_back(run(loud));
    }
    // The fourth voiced block in a row is the first one sent. The speech buffer is not enabled
    // here, so the three blocks before it are simply not transmitted.
    EXPECT_EQ(sent, (std::vector<bool>{false, false, false, true}));
}

TEST_F(Chain, SpeechBufferLagsThreeFrames)
{
    // The volume gate is left out, so each block counts as voice and the delay can be watched on
    // its own.
    b.setVadModes(VADDetector::Modes(VADDetector::AdjacentSpeechFramesThreshold | VADDetector::AdjacentSpeechBuffer));
    b.enableNoiseReduction(false);
    std::vector<std::vector<float>> inputs;
    for (int k = 0; k < 8; ++k) {
        // Each block has its own amplitude (0.01, 0.02 and so on), so a block that comes out too
        // early or too late cannot pass for the right one.
        std::vector<float> block = tone(0.01f * static_cast<float>(k + 1), k);
        run(block);
        // The tap just before the buffer is what goes into it, after any change made by the
        // earlier stages.
        inputs.push_back(taps[AudioPipelineStage::LevelAttenuation]);
        const auto& out = taps[AudioPipelineStage::SpeechBuffer];
        if (k < 3) {
            EXPECT_EQ(out, std::vector<float>(frame, 0.0f)) << k;
        } else {
            // Three blocks are 60 ms of delay: at k = 3 the block of k = 0 comes out. Until then
            // the buffer hands out zeros.
            EXPECT_EQ(out, inputs[static_cast<std::size_t>(k - 3)]) << k;
        }
    }
}

TEST_F(Chain, HoldKeepsSending600msAndFadesInOneBlock)
{
    for (const bool hold : {true, false}) {
        SCOPED_TRACE(hold ? "hold" : "no hold");
        // Each pass gets its own back end, because hold time and gate state left by the first
        // would spoil the second. The fixture's settings do not apply to it and are repeated here.
        BassAudioBackend c;
        c.setAecEnabled(false);
        c.webRTCAudioProcessor()->setNoiseSuppressionEnabled(false);
        c.webRTCAudioProcessor()->setAgcEnabled(false);
        c.enableNoiseReduction(false);
        c.setVadLevel(0.0f);
        c.setVadModes(hold ? VADDetector::Modes(VADDetector::VolumeGate | VADDetector::Hold)
                           : VADDetector::Modes(VADDetector::VolumeGate));
        std::vector<float> loud = tone(0.3f);
        EXPECT_TRUE(c.applyPreprocessorsToRecording(loud));
        // 600 ms are 30 blocks of 20 ms: 29 pass at full level and the 30th is the fade. Without
        // hold, the fade follows directly after the loud block.
        const int holdBlocks = hold ? 29 : 0;
        for (int i = 0; i < holdBlocks; ++i) {
            std::vector<float> quiet(frame, 0.001f);
            c.setVadLevel(1.0f); // nothing is voice now
            EXPECT_TRUE(c.applyPreprocessorsToRecording(quiet)) << i;
            EXPECT_FLOAT_EQ(quiet[500], 0.001f);
        }
        std::vector<float> fading(frame, 0.001f);
        // Set again because the pass without hold never enters the loop above and would still have
        // the low threshold.
        c.setVadLevel(1.0f);
        EXPECT_TRUE(c.applyPreprocessorsToRecording(fading));
        EXPECT_FLOAT_EQ(fading[0], 0.001f);
        // The fade is linear over the block: at sample 480 of 960 half the gain is left, 0.001 *
        // 0.5 = 0.0005. The block still counts as sent, or the fade would be cut off.
        EXPECT_NEAR(fading[480], 0.0005f, 1e-7f);
        std::vector<float> after(frame, 0.001f);
        EXPECT_FALSE(c.applyPreprocessorsToRecording(after));
        // Once closed, the block is zeroed as well as reported unsent, so a caller that ignores
        // the result passes on silence.
        EXPECT_EQ(after, std::vector<float>(frame, 0.0f));
        EXPECT_FALSE(c.voiceActivityDetected());
    }
}

TEST_F(Chain, FinalGateFadesOverOneFrame)
{
    b.setInputSendEnabled(true);
    // Two frames in one call show that the fade lasts one frame and not the whole block.
    std::vector<float> block(frame * 2, 0.5f);
    EXPECT_TRUE(b.applyPostProcessing(block, true));
    EXPECT_FLOAT_EQ(block[0], 0.0f) << "opening fades in over the first frame";
    // Half way through the first frame the gain is 480 / 960, so 0.5 becomes 0.25; from sample 960
    // on it is 1.
    EXPECT_FLOAT_EQ(block[480], 0.25f);
    EXPECT_FLOAT_EQ(block[frame + 10], 0.5f);
    b.setPushToTalkActive(false);
    block.assign(frame * 2, 0.5f);
    b.applyPostProcessing(block, true);
    EXPECT_FLOAT_EQ(block[0], 0.5f);
    EXPECT_FLOAT_EQ(block[480], 0.25f);
    // Closing mirrors the opening: the fade is over after the first frame and the second one is
    // silent, even though both came in the same call.
    EXPECT_FLOAT_EQ(block[frame + 10], 0.0f);
    block.assign(frame, 0.5f);
    // The voice flag passed in is still true; the closed gate alone makes the block silent and the
    // result false.
    EXPECT_FALSE(b.applyPostProcessing(block, true));
    EXPECT_EQ(block, std::vector<float>(frame, 0.0f));
    // Audible means at least 3 x 2^-15 somewhere.
    b.setPushToTalkActive(true);
    // This block uses up the opening fade. Without it, the tiny samples below would be scaled down
    // and the limit would be tested against the wrong values.
    block.assign(frame, 0.5f);
    b.applyPostProcessing(block, true);
    block.assign(frame, 2.9f / 32768.0f);
    EXPECT_FALSE(b.applyPostProcessing(block, true));
    // One sample is enough, and the limit itself counts as audible: 2.9 steps in the whole block
    // failed, exactly 3 in a single place passes.
    block[7] = 3.0f / 32768.0f;
    EXPECT_TRUE(b.applyPostProcessing(block, true));
}
