// The processor's setters, debug keys and statistics over webrtc-audio-processing 0.3.

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include "audio/webrtc_audio_processor.h"
#include "log_capture.h"

// Reads a freshly constructed processor with no setter called, so every value checked here comes
// from construction alone. The delay is read from both the wrapper and the module to show that the
// default is passed down as well as stored.
TEST(WebRTCAudioProcessor, DefaultsReachTheModule)
{
    WebRTCAudioProcessor p;
    webrtc::AudioProcessing* m = p.module();
    EXPECT_TRUE(m->echo_cancellation()->is_enabled());
    EXPECT_TRUE(m->echo_cancellation()->are_metrics_enabled());
    EXPECT_TRUE(m->echo_cancellation()->is_delay_logging_enabled());
    EXPECT_TRUE(m->noise_suppression()->is_enabled());
    // The library numbers its levels kLow 0, kModerate 1, kHigh 2 and kVeryHigh 3, so the default
    // is level 1.
    EXPECT_EQ(m->noise_suppression()->level(), webrtc::NoiseSuppression::kModerate);
    EXPECT_FALSE(m->high_pass_filter()->is_enabled());
    EXPECT_TRUE(m->gain_control()->is_enabled());
    EXPECT_EQ(m->gain_control()->mode(), webrtc::GainControl::kAdaptiveDigital);
    EXPECT_TRUE(p.agcEnabled());
    EXPECT_EQ(p.streamDelay(), 60);
    EXPECT_EQ(m->stream_delay_ms(), 60);
}

TEST(WebRTCAudioProcessor, SetterEdgeCases)
{
    WebRTCAudioProcessor p;
    QSignalSpy level(&p, &WebRTCAudioProcessor::noiseSuppressionLevelChanged);
    QSignalSpy delay(&p, &WebRTCAudioProcessor::streamDelayChanged);
    QSignalSpy agc(&p, &WebRTCAudioProcessor::agcEnabledChanged);
    struct Case {
        int in;
        int stored;
    };
    // The level is limited to 0..3: 7 is stored as 3 and -2 as 0. Starting from the default 1, the
    // stored values run 3, 0, 2, so each case is a real change and emits one signal, three in all.
    for (const Case c : {Case{7, 3}, Case{-2, 0}, Case{2, 2}}) {
        p.setNoiseSuppressionLevel(c.in);
        EXPECT_EQ(p.noiseSuppressionLevel(), c.stored);
        EXPECT_EQ(static_cast<int>(p.module()->noise_suppression()->level()), c.stored);
    }
    EXPECT_EQ(level.count(), 3);
    p.setNoiseSuppressionLevel(2);
    EXPECT_EQ(level.count(), 3) << "the same level emits nothing";

    // 60 is already the default delay, so nothing changes and no signal is due.
    p.setStreamDelay(60);
    EXPECT_EQ(delay.count(), 0);
    // A negative delay is stored as 0. That differs from 60, so it counts as one change.
    p.setStreamDelay(-5);
    EXPECT_EQ(p.streamDelay(), 0);
    EXPECT_EQ(delay.count(), 1);

    p.setAgcEnabled(false);
    EXPECT_FALSE(p.agcEnabled());
    EXPECT_FALSE(p.module()->gain_control()->is_enabled());
    EXPECT_EQ(agc.count(), 1);

    LogCapture& logs = LogCapture::instance();
    // The capture is a shared instance, so records left by construction and by earlier tests are
    // dropped before counting.
    logs.clear();
    // Echo cancellation starts enabled, so this call changes nothing: it must neither log a change
    // nor reset the processing.
    p.setEchoCancellerEnabled(true);
    EXPECT_TRUE(logs.withMessage("echo canceller changed").empty());
    EXPECT_TRUE(logs.withMessage("WebRTCAudio reset").empty());
    p.setEchoCancellerEnabled(false);
    // The size is asserted, not just expected, because the next line indexes the first record.
    ASSERT_EQ(logs.withMessage("echo canceller changed").size(), 1u);
    EXPECT_EQ(logs.withMessage("echo canceller changed")[0].field("enabled"), "no");
    ASSERT_EQ(logs.withMessage("WebRTCAudio reset").size(), 1u);
    EXPECT_EQ(logs.withMessage("WebRTCAudio reset")[0].field("reason"), "AEC enabled changed");
    EXPECT_FALSE(p.module()->echo_cancellation()->is_enabled());
}

TEST(WebRTCAudioProcessor, DebugConfigLogsAndMapsOrMarks)
{
    WebRTCAudioProcessor p;
    QSignalSpy level(&p, &WebRTCAudioProcessor::noiseSuppressionLevelChanged);
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    // An empty config reports no key as set, yet the whole configuration is still applied once.
    p.setDebugConfig({});
    EXPECT_TRUE(logs.withMessage("WebRTCAudio debug config was set").empty());
    EXPECT_EQ(logs.withMessage("WebRTCAudio config applied").size(), 1u) << "re-applied once";

    logs.clear();
    p.setDebugConfig({{"noise_suppression_level", 2},
                      {"high_pass_filter_enabled", true},
                      {"echo_canceller_mobile_mode", true},
                      {"pre_amplifier_fixed_gain_factor", 2.5},
                      {"unknown_key", 1}});
    EXPECT_EQ(level.count(), 0) << "no notify signal from the debug path";
    EXPECT_EQ(p.module()->noise_suppression()->level(), webrtc::NoiseSuppression::kHigh);
    EXPECT_TRUE(p.module()->high_pass_filter()->is_enabled());
    EXPECT_FALSE(p.module()->echo_control_mobile()->is_enabled()) << "mobile mode stays off in 0.3";
    const auto set = logs.withMessage("WebRTCAudio debug config was set");
    // Five keys go in and four are reported, because the unknown key produces no record.
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[0].field("key"), "high_pass_filter_enabled"); // table order
    EXPECT_EQ(set[0].field("fromValue"), "no");
    EXPECT_EQ(set[0].field("toValue"), "yes");
    // Index 1 belongs to the mobile mode key. The records follow neither the order written above
    // nor the alphabet, which would put that key first.
    EXPECT_EQ(set[2].field("key"), "noise_suppression_level");
    EXPECT_EQ(set[2].field("fromValue"), "1");
    EXPECT_EQ(set[2].field("toValue"), "2");
    // Keys the library cannot honour appear twice, once as set and once as not applicable.
    const auto marked = logs.withMessage("WebRTCAudio setting not applicable");
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].field("key"), "echo_canceller_mobile_mode");
    EXPECT_EQ(marked[1].field("key"), "pre_amplifier_fixed_gain_factor");

    // Gain controller 1 wins over 2; its adaptive analog mode runs digitally; gc2 fixed mode.
    p.setDebugConfig({{"gain_controller1_enabled", true}, {"gain_controller1_mode", 0},
                      {"gain_controller1_target_level_dbfs", 7}, {"gain_controller1_compression_gain_db", 12}});
    // Mode 0 was requested, but the module must report the adaptive digital mode, while target
    // level and gain arrive unchanged.
    EXPECT_EQ(p.module()->gain_control()->mode(), webrtc::GainControl::kAdaptiveDigital);
    EXPECT_EQ(p.module()->gain_control()->target_level_dbfs(), 7);
    EXPECT_EQ(p.module()->gain_control()->compression_gain_db(), 12);
    // Controller 1 has to be switched off first, since it would otherwise decide the mode. The
    // module's gain is a whole number of dB, so 15.4 becomes 15.
    p.setDebugConfig({{"gain_controller1_enabled", false}, {"gain_controller2_adaptive_digital_enabled", false},
                      {"gain_controller2_fixed_digital_gain_db", 15.4}});
    EXPECT_EQ(p.module()->gain_control()->mode(), webrtc::GainControl::kFixedDigital);
    EXPECT_EQ(p.module()->gain_control()->compression_gain_db(), 15);

    // The dump still holds the noise level, high-pass and mobile mode values from the first
    // non-empty config, so later calls merge into the settings instead of replacing them. It shows
    // the requested value even where the module ignores it, hence "yes (not applicable)".
    const QStringList lines = p.debugGetConfigAsString().split('\n');
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[0], "high_pass_filter_enabled: yes");
    EXPECT_EQ(lines[3], "echo_canceller_mobile_mode: yes (not applicable)");
    EXPECT_EQ(lines[7], "noise_suppression_level: 2");
    EXPECT_EQ(lines[25], "pre_amplifier_fixed_gain_factor: 2.5 (not applicable)");
}

TEST(WebRTCAudioProcessor, ConstructorMarksWhatTheLibraryLacks)
{
    LogCapture& logs = LogCapture::instance();
    // Clearing has to come before the processor is built, because the messages under test are
    // logged by its constructor.
    logs.clear();
    WebRTCAudioProcessor p;
    const auto marked = logs.withMessage("WebRTCAudio setting not applicable");
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].field("key"), "gain_controller2_adaptive_digital_max_gain_db");
    EXPECT_EQ(marked[0].field("value"), "70");
    EXPECT_EQ(logs.withMessage("WebRTCAudio initialized").size(), 1u);
}

TEST(WebRTCAudioProcessor, EightStatsAndProcessingRuns)
{
    WebRTCAudioProcessor p;
    std::vector<float> render(960 * 2, 0.0f);
    std::vector<float> capture(960, 0.0f);
    for (int block = 0; block < 200; ++block) {
        for (int i = 0; i < 960; ++i) {
            // The phase uses the sample index over all blocks, so the sine continues smoothly from
            // one block to the next instead of jumping at each boundary.
            const float v = 0.3f * static_cast<float>(std::sin((block * 960 + i) * 0.07));
            // Render is interleaved stereo with the same value in both channels; capture is mono
            // and carries a tenth of it, peaking at 0.03 against 0.3, as a simulated echo.
            render[2 * static_cast<std::size_t>(i)] = v;
            render[2 * static_cast<std::size_t>(i) + 1] = v;
            capture[static_cast<std::size_t>(i)] = 0.1f * v;
        }
        // Render goes first so that the canceller knows the far-end signal before it meets the
        // echo of it in the capture block.
        p.processRender(render);
        p.processCapture(capture);
    }
    const QVariantMap stats = p.getDebugStats();
    // Together with the eight distinct names below, this size means that no other key is present.
    EXPECT_EQ(stats.size(), 8);
    for (const char* key : {"echoReturnLoss", "echoReturnLossEnhancement", "divergentFilterFraction", "delayMedianMs",
                            "delayStandardDeviationMs", "residualEchoLikelihood", "residualEchoLikelihoodRecentMax",
                            "delayMs"}) {
        EXPECT_TRUE(stats.contains(key)) << key;
    }
    EXPECT_EQ(stats["delayMs"], stats["delayMedianMs"]);
    EXPECT_EQ(stats["divergentFilterFraction"].toDouble(), 0.0);
    EXPECT_NE(stats["echoReturnLoss"].toDouble(), 0.0) << "the echo canceller measured something";
}
