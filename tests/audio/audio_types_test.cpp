// Audio blocks, pipeline stage names and the compressor.

#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "audio/audio_data.h"
#include "audio/audio_pipeline_stage.h"
#include "audio/media_compressor.h"
#include "core/utils.h"

TEST(AudioData, RemixTable)
{
    struct Case {
        QList<float> samples;
        int channels;
        int target;
        QList<float> expected;
    };
    // Mono is copied to both sides, stereo is averaged ((0.2 + 0.4) / 2 = 0.3), zero channels give
    // nothing, and stereo to three channels gives silence of the right length: 4 samples are 2
    // frames, so 6 zeros.
    const Case cases[] = {
        {{0.1f, 0.2f}, 1, 2, {0.1f, 0.1f, 0.2f, 0.2f}},
        {{0.2f, 0.4f}, 2, 1, {0.3f}},
        {{0.1f, 0.2f}, 0, 2, {}},
        {{0.1f, 0.2f, 0.3f, 0.4f}, 2, 3, {0, 0, 0, 0, 0, 0}},
        {{0.5f}, 1, 1, {0.5f}},
    };
    for (const Case& c : cases) {
        AudioData d;
        d.samples = c.samples;
        d.numChannels = c.channels;
        const QList<float> out = d.remixed(c.target);
        ASSERT_EQ(out.size(), c.expected.size()) << c.channels << "->" << c.target;
        for (qsizetype i = 0; i < out.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i], c.expected[i]);
        }
    }
    AudioData stereo;
    stereo.samples = {0.1f, 0.2f};
    stereo.numChannels = 2;
    // This compares buffer addresses: QList shares its data between copies, and constData() reads
    // it without detaching.
    EXPECT_EQ(stereo.remixed(2).constData(), stereo.samples.constData()) << "the same layout shares the buffer";
    EXPECT_EQ(stereo.frames(), 1);
}

TEST(AudioPipelineStage, NamesDescriptionsAndStagesBuiltOnce)
{
    EXPECT_EQ(AudioPipelineStage::toString(AudioPipelineStage::Raw), "Raw");
    EXPECT_EQ(AudioPipelineStage::toString(AudioPipelineStage::PostProcessing), "PostProcessing");
    EXPECT_EQ(AudioPipelineStage::toString(static_cast<AudioPipelineStage::Type>(7)), "invalid");
    EXPECT_EQ(AudioPipelineStage::toString(static_cast<AudioPipelineStage::Type>(-1)), "invalid");
    EXPECT_EQ(AudioPipelineStage::description(AudioPipelineStage::None), "Hear no evil.");
    EXPECT_EQ(AudioPipelineStage::description(AudioPipelineStage::RNNoise), "After RNNoise is applied.");
    EXPECT_EQ(AudioPipelineStage::description(static_cast<AudioPipelineStage::Type>(7)),
              "Oups! This not supposed to happen you know..");
    QVariantList a;
    QVariantList b;
    // Two threads ask at the same time, each into its own variable, to catch a list handed out
    // half built. Both are joined before the results are read.
    std::thread t1([&] { a = AudioPipelineStage::allStages(); });
    std::thread t2([&] { b = AudioPipelineStage::allStages(); });
    t1.join();
    t2.join();
    const QVariantList expected = utils::toVariantList({0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);
    EXPECT_EQ(expected.front().typeId(), QMetaType::Int);
}

TEST(MediaCompressor, DisplayTexts)
{
    struct Case {
        int index;
        float value;
        std::string text;
    };
    // Parameters 0 and 2 use different scales that can show the same text: 40 * 0.6 - 40 and 40 *
    // 0.1 - 20 are both -16 dB. The rows for index 1 reach the Limit text, a ratio below 1:1, an
    // ordinary one and a negative one.
    const Case cases[] = {
        {1, 0.6f, "Limit"},
        {1, 0.0f, "0.500000:1"},
        {1, 0.4f, "2.000000:1"}, // r = 0.5: 1 / (1 - 0.5)
        {1, 1.0f, "-17.000000:1"},
        {5, 1.0f, "OFF"},
        {5, 0.0f, "-20dB"},
        {0, 0.6f, "-16dB"},
        {2, 0.1f, "-16dB"},
        {0, 1.0f, "0dB"},
        {4, 1.0f, "1444ms"},
    };
    for (const Case& c : cases) {
        MediaCompressor comp;
        comp.setNormalized(c.index, c.value);
        EXPECT_EQ(comp.parameterDisplay(c.index), c.text) << c.index << " " << c.value;
    }
    MediaCompressor comp;
    EXPECT_EQ(comp.parameterDisplay(6), "");
    EXPECT_EQ(comp.parameterDisplay(-1), "");
    EXPECT_EQ(MediaCompressor::parameterName(0), "Thresh");
    EXPECT_EQ(MediaCompressor::parameterName(5), "Limit");
    EXPECT_EQ(MediaCompressor::parameterName(6), "");
    // The bytes are the UTF-8 micro sign; the hex escape ends before the s, which is not a hex
    // digit.
    EXPECT_NE(comp.parameterDisplay(3).find("\xC2\xB5s"), std::string::npos);
    EXPECT_NEAR(MediaCompressor::derive({0.6f, 0.4f, 0.1f, 0.75f, 1.0f, 0.0f}).limiter, 0.099f, 1e-6f);
}

TEST(MediaCompressor, StoresClampedValuesAndIgnoresBadIndexes)
{
    MediaCompressor comp;
    comp.setNormalized(0, 1.5f);
    comp.setNormalized(1, -0.5f);
    comp.setNormalized(7, 0.5f);
    EXPECT_EQ(comp.normalized(0), 1.0f);
    EXPECT_EQ(comp.normalized(1), 0.0f);
    // The write to index 7 was dropped, so it reads as 0; parameter 2 below keeps its default.
    EXPECT_EQ(comp.normalized(7), 0.0f);
    EXPECT_EQ(comp.normalized(2), 0.1f);
}

TEST(MediaCompressor, BelowThresholdAppliesOutputGainAndBadSpansDoNothing)
{
    MediaCompressor comp;
    comp.setNormalized(2, 0.75f); // output gain 10^0.5
    std::vector<float> block(960 * 2, 0.001f);
    // One buffer is both detector and target, so processing in place must work. The first and last
    // samples both carry the full gain, with no ramp at the start.
    comp.process(block, block);
    EXPECT_NEAR(block[0], 0.001f * std::sqrt(10.0f), 1e-7f);
    EXPECT_NEAR(block.back(), 0.001f * std::sqrt(10.0f), 1e-7f);

    // Three samples are not whole stereo frames, so the block stays as it was. Further down both
    // spans are whole frames, and only their different lengths stop the call.
    std::vector<float> odd(3, 0.5f);
    comp.process(odd, odd);
    EXPECT_EQ(odd, std::vector<float>(3, 0.5f));
    std::vector<float> detector(4, 0.5f);
    std::vector<float> target(6, 0.5f);
    comp.process(detector, target);
    EXPECT_EQ(target, std::vector<float>(6, 0.5f));
}

TEST(MediaCompressor, NegativeRatioNoLongerMutesLoudAudio)
{
    // Ratio 0.1: factor (2.5 * 0.1 - 0.5) * 0.6 = -0.15; threshold 0.1 (p0 = 0.5), limiter off.
    for (const float limit : {1.0f, 0.5f}) {
        MediaCompressor comp;
        // Parameter 2 at 0.5 is an output gain of 0 dB, so it does not shift the ceiling measured
        // below.
        const float p[6] = {0.5f, 0.1f, 0.5f, 0.0f, 1.0f, limit};
        for (int i = 0; i < 6; ++i) {
            comp.setNormalized(i, p[i]);
        }
        // The pole is where 0.15 * (e / 0.1 - 1) reaches 1, which gives e = 0.767.
        std::vector<float> block(48000 * 2, 0.9f); // e reaches 0.9: far past the pole at 0.767
        comp.process(block, block);
        // Past the pole the gain is the limiter's ceiling over the level: the output sits at the
        // ceiling (1000 with the limiter off) instead of 0.
        const float ceiling = limit == 1.0f ? 1000.0f : MediaCompressor::derive({0.5f, 0.1f, 0.5f, 0.0f, 1.0f, limit}).limiter;
        EXPECT_GT(block.back(), 0.0f) << "loud audio is not muted";
        EXPECT_NEAR(block.back(), ceiling, 1e-3f * ceiling);
        EXPECT_TRUE(std::isfinite(block.back()));
    }
}

TEST(MediaCompressor, ParameterSetWhileProcessingIsNotLost)
{
    MediaCompressor comp;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> block(64, 0.001f);
        while (!stop) {
            comp.process(block, block);
            // Processing is in place, so without the refill a gain of 10 would build up from block
            // to block.
            std::fill(block.begin(), block.end(), 0.001f);
        }
    });
    // The last round, 1999, is odd, so 1.0 is the value left standing.
    for (int round = 0; round < 2000; ++round) {
        comp.setNormalized(2, (round % 2) ? 1.0f : 0.5f);
    }
    stop = true;
    audio.join();
    // The last value set (1.0 -> output gain 10) is what the next block uses.
    std::vector<float> block(2, 0.001f);
    comp.process(block, block);
    EXPECT_NEAR(block[0], 0.01f, 1e-7f);
    // parameterDisplay does not consume the change either.
    comp.setNormalized(2, 0.5f);
    // Reading the text must leave the new value pending: if it were used up here, the next block
    // would still get the gain of 10 and give 0.01.
    EXPECT_EQ(comp.parameterDisplay(2), "0dB");
    block.assign(2, 0.001f);
    comp.process(block, block);
    EXPECT_NEAR(block[0], 0.001f, 1e-7f);
}
