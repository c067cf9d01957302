/*
 * Pins down, with worked numbers, how a participant count or a bitrate limit turns into a video
 * encoder step and how a saturated link lowers the bitrate. A bandwidth profile maps quality and
 * participant count to an encoder profile name and index, and the manager resolves that pair to a
 * step owned by the encoder profile. The meter cuts and raises a bitrate under a target on a clock
 * that the tests move by hand. The selectors hold one step and must react when its owner is
 * replaced. Warnings are checked through the process-wide log capture, so a test clears it before
 * the calls whose records it counts.
 */
#include "media/bandwidth_manager.h"
#include "media/bandwidth_meter.h"
#include "media/bandwidth_settings_selector.h"
#include "media/encoder_settings.h"

#include "log_capture.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

// True once at least one record with this message has been captured since the last clear().
// Without a clear first, a record left by an earlier call or test would satisfy it.
bool logged(const char* message)
{
    return !LogCapture::instance().withMessage(message).empty();
}

// --- profiles -----------------------------------------------------------------------------------

TEST(BandwidthProfiles, CameraEntriesFollowTheParticipantCount)
{
    BandwidthManager manager;
    const BandwidthProfile* profile = manager.bandwidthProfileByName(QStringLiteral("default.webcam"));
    ASSERT_NE(profile, nullptr);
    struct Case {
        int participants;
        const char* encoderProfile;
        int index;
    };
    // The rows sit on the edges of the ranges. Up to 6 participants, zero and negative counts
    // included, give step 16; the 7th drops it to 15. At 79 the entry is still webcam.vp8 step 2,
    // and at 80 it moves to webcam.vp9 step 1, which then holds for any larger count tried here.
    const Case cases[] = { { -3, "webcam.vp8", 16 }, { 0, "webcam.vp8", 16 }, { 1, "webcam.vp8", 16 },
        { 6, "webcam.vp8", 16 }, { 7, "webcam.vp8", 15 }, { 14, "webcam.vp8", 9 }, { 79, "webcam.vp8", 2 },
        { 80, "webcam.vp9", 1 }, { 1000, "webcam.vp9", 1 } };
    for (const Case& c : cases) {
        const ProfileEntry entry = profile->findProfileEntry(QStringLiteral("normal"), c.participants);
        EXPECT_EQ(entry.encProfileName, QLatin1String(c.encoderProfile)) << c.participants;
        EXPECT_EQ(entry.encIndex, c.index) << c.participants;
    }
}

TEST(BandwidthProfiles, LookUpsAnswerStepsOrNullWithTheirWarnings)
{
    BandwidthManager manager;
    EncoderSettings* step
        = manager.getEncSettings(QStringLiteral("default.webcam"), QStringLiteral("normal"), 3);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->codec(), VideoCodec::VP8);
    EXPECT_EQ(step->index(), 16);
    EXPECT_EQ(step->bitrate(), 960000);
    EXPECT_EQ(step->fps(), 30);
    EXPECT_EQ(step->frameSize(), QSize(640, 480));
    // The quality name picks another list of entries in the same bandwidth profile: 100
    // participants under this one end at a 384x216 step of 16000 bit/s, not at the webcam.vp9 step
    // that "normal" gives from 80 on.
    step = manager.getEncSettings(QStringLiteral("default.webcam"), QStringLiteral("sixteen-by-nine"), 100);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->bitrate(), 16000);
    EXPECT_EQ(step->fps(), 11);
    EXPECT_EQ(step->frameSize(), QSize(384, 216));

    LogCapture::instance().clear();
    EXPECT_EQ(manager.getEncSettings(QStringLiteral("no.such"), QStringLiteral("normal"), 1), nullptr);
    EXPECT_TRUE(logged("profile not found in BandwidthManager"));
    LogCapture::instance().clear();
    // The profile exists but has no such quality, so two records are expected: one for the missing
    // quality and one for the empty entry that findProfileEntry then hands back. The caller still
    // gets null and has to check for it.
    EXPECT_EQ(manager.getEncSettings(QStringLiteral("screenshare"), QStringLiteral("normal"), 1), nullptr);
    EXPECT_TRUE(logged("profile quality not found"));
    EXPECT_TRUE(logged("empty bandwidth profile returned by findProfileEntry"));
}

TEST(BandwidthProfiles, StepsForABitrate)
{
    BandwidthManager manager;
    const EncoderProfile* vp8 = manager.encoderProfileByName(QStringLiteral("webcam.vp8"));
    const EncoderProfile* vp9 = manager.encoderProfileByName(QStringLiteral("webcam.vp9"));
    ASSERT_TRUE(vp8 && vp9);
    // The budget selects the highest step that fits in it, here step 4 for 100000. A budget below
    // every step gives step 1 and not null, so the encoder may then run above the budget.
    EXPECT_EQ(vp8->encoderSettingsForBitrate(100000)->index(), 4);
    EXPECT_EQ(vp8->encoderSettingsForBitrate(10000)->index(), 1) << "nothing fits: the lowest";
    EXPECT_EQ(vp9->encoderSettingsForBitrate(1000000)->index(), 3);
    EXPECT_EQ(vp8->encoderSettingsAt(17), nullptr);
    // Step indexes start at 1 in each of these profiles, so index 0 answers null and can't be used
    // as a first element.
    for (const char* name : { "actioncam.vp8", "screenshare.vp8", "wasm.screenshare.vp8", "webcam-16-9.vp8",
             "webcam.vp8", "webcam.vp9" }) {
        const EncoderProfile* profile = manager.encoderProfileByName(QLatin1String(name));
        ASSERT_NE(profile, nullptr) << name;
        EXPECT_EQ(profile->encoderSettingsAt(0), nullptr) << name;
        EXPECT_NE(profile->encoderSettingsAt(1), nullptr) << name;
    }
    EncoderSettings* fallback = EncoderSettings::defaultSettings();
    // The shared default step comes back unchanged for a budget of 1, below its own 1000, and for
    // one far above it.
    EXPECT_EQ(BandwidthManager::getEncSettingsForBitrate(fallback, 1), fallback);
    EXPECT_EQ(BandwidthManager::getEncSettingsForBitrate(fallback, 100000000), fallback);
}

TEST(BandwidthProfiles, ReplacingAProfileDestroysItsSteps)
{
    BandwidthManager manager;
    // The profile owns its steps. A QPointer turns null when its object is destroyed, which is how
    // this test sees the old step go; a raw pointer kept across addEncoderProfile would dangle.
    QPointer<EncoderSettings> old
        = manager.encoderProfileByName(QStringLiteral("webcam.vp9"))->encoderSettingsAt(1);
    QSignalSpy changed(&manager, &BandwidthManager::encoderProfileChanged);
    manager.addEncoderProfile(
        QStringLiteral("webcam.vp9"), std::make_unique<EncoderProfile>(VideoCodec::VP9));
    EXPECT_FALSE(old);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("webcam.vp9"));

    LogCapture::instance().clear();
    // A null profile is refused with a log record and announces nothing: the signal count below
    // stays at the 1 from the real replacement, and the name "x" stays unknown.
    manager.addEncoderProfile(QStringLiteral("x"), nullptr);
    manager.addBandwidthProfile(QStringLiteral("y"), nullptr);
    EXPECT_TRUE(logged("cannot add null encoder profile"));
    EXPECT_TRUE(logged("cannot add null bandwidth profile"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(manager.encoderProfileByName(QStringLiteral("x")), nullptr);
}

TEST(EncoderSettingsTest, SettersClampRefuseAndLog)
{
    // The invalid size passed to the constructor is stored as 0x0, whereas setFrameSize refuses an
    // empty size and keeps the previous one.
    EncoderSettings step(1, VideoCodec::VP8, 16000, 11, QSize(-1, -1), false);
    EXPECT_EQ(step.frameSize(), QSize(0, 0));
    LogCapture::instance().clear();
    // Bitrate and frame rate are clamped, not refused: 100 becomes 500 and 0 fps becomes 1. The
    // record carries both the requested and the adjusted bitrate.
    step.setBitrate(100);
    EXPECT_EQ(step.bitrate(), 500);
    const auto clamped = LogCapture::instance().withMessage("bitrate given is out of bounds");
    ASSERT_EQ(clamped.size(), 1u);
    EXPECT_EQ(clamped[0].field("newBitrate"), "100");
    EXPECT_EQ(clamped[0].field("adjustedBitrate"), "500");
    step.setFps(0);
    EXPECT_EQ(step.fps(), 1);
    step.setFrameSize(QSize(640, 480));
    // One zero dimension is enough for a refusal. The 640x480 set just before must survive both
    // attempts, and each attempt logs once.
    for (const QSize& bad : { QSize(0, 0), QSize(640, 0) }) {
        step.setFrameSize(bad);
        EXPECT_EQ(step.frameSize(), QSize(640, 480));
    }
    EXPECT_EQ(LogCapture::instance().withMessage("invalid frame size given to EncoderSettings").size(), 2u);

    // The default step is one shared instance that the selectors also hand out, so its setters
    // must leave it alone. Each of the three calls logs a refusal and the values stay at 1000
    // bit/s, 1 fps and 64x48.
    EncoderSettings* fallback = EncoderSettings::defaultSettings();
    EXPECT_TRUE(fallback->isDefault());
    LogCapture::instance().clear();
    fallback->setBitrate(2000);
    fallback->setFps(5);
    fallback->setFrameSize(QSize(10, 10));
    EXPECT_EQ(fallback->bitrate(), 1000);
    EXPECT_EQ(fallback->fps(), 1);
    EXPECT_EQ(fallback->frameSize(), QSize(64, 48));
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("this encoder settings instance is the default one and cannot be changed")
                  .size(),
        3u);
}

TEST(BandwidthSavingMode, SetAndReset)
{
    // An Invalid initial mode is replaced by Normal, so the manager never starts in a mode that
    // setBandwidthSavingMode would ignore.
    BandwidthManager manager(true, BandwidthManager::Invalid);
    EXPECT_EQ(manager.bandwidthSavingMode(), BandwidthManager::Normal);
    QSignalSpy changed(&manager, &BandwidthManager::bandwidthSavingModeChanged);
    LogCapture::instance().clear();
    manager.setBandwidthSavingMode(BandwidthManager::Invalid);
    manager.setBandwidthSavingMode(BandwidthManager::Normal);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(LogCapture::instance().records().empty());

    // Resetting while already Normal logs the reset but neither sets the mode nor emits.
    manager.resetBandwidthSavingMode();
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(logged("setting bandwidth saving mode"));
    EXPECT_TRUE(logged("bandwidth saving mode has been reset"));

    manager.setBandwidthSavingMode(BandwidthManager::Minimum);
    // Cleared after Minimum is set, so the single "setting" record below can only come from the
    // reset. The signal spy isn't cleared: its entry 0 is Minimum and entry 1 the return to
    // Normal.
    LogCapture::instance().clear();
    manager.resetBandwidthSavingMode();
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<BandwidthManager::Mode>(), BandwidthManager::Normal);
    const auto set = LogCapture::instance().withMessage("setting bandwidth saving mode");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].field("bandwidthSavingMode"), "Normal");
    EXPECT_TRUE(logged("bandwidth saving mode has been reset"));
}

// --- the meter, on a clock the test moves -------------------------------------------------------

class Meter : public ::testing::Test {
protected:
    // The meter reads the fixture's clock through this lambda. No event loop runs in these tests,
    // so a started action timer never fires by itself and tick() stands in for it.
    BandwidthMeter::Config config()
    {
        BandwidthMeter::Config c;
        c.clock = [this] { return clock; };
        return c;
    }

    // One timer tick, as the action timer runs it.
    void tick() { QMetaObject::invokeMethod(&meter, "determineAction", Qt::DirectConnection); }

    // The whole jump happens before the single tick, so a long advance still allows one bitrate
    // step at most. Tests that need several steps call it several times.
    void advance(std::chrono::milliseconds by)
    {
        clock += by;
        tick();
    }

    // Must stay declared before the meter: members are initialised in declaration order, and the
    // meter is built with a clock function that reads this value.
    std::chrono::milliseconds clock { 1000000 };
    BandwidthMeter meter { config() };
};

TEST_F(Meter, DowngradesByAQuarterAtMostEveryHoldAndNeverBelowTheFloor)
{
    meter.setTargetBitrate(960000);
    EXPECT_EQ(meter.selectedBitrate(), 960000) << "the first target is taken at once";
    EXPECT_FALSE(meter.actionTimerActive()) << "nothing to do";
    // Forgets the holds but keeps the selected 960000, so the first downgrade needn't wait and
    // starts from that value.
    meter.reset();

    QSignalSpy saturated(&meter, &BandwidthMeter::saturatedChanged);
    std::vector<int> selections;
    QObject::connect(&meter, &BandwidthMeter::selectedBitrateChanged, [&](int b) {
        EXPECT_EQ(saturated.size(), 1) << "saturation is announced before the first downgrade";
        selections.push_back(b);
    });
    meter.setStreamLatency(601);
    EXPECT_TRUE(meter.saturated());
    EXPECT_TRUE(meter.actionTimerActive());
    EXPECT_EQ(meter.selectedBitrate(), 720000) << "holds unset after a reset: at once";
    advance(1499ms);
    EXPECT_EQ(meter.selectedBitrate(), 720000);
    // Each value is three quarters of the one before, cut to a whole number: 303750 * 0.75 =
    // 227812.5 gives 227812. The first needs the full 1500 ms since the last downgrade, which is
    // why 1499 ms changed nothing.
    const int expected[] = { 540000, 405000, 303750, 227812 };
    advance(1ms);
    EXPECT_EQ(meter.selectedBitrate(), expected[0]);
    for (int i = 1; i < 4; ++i) {
        advance(1500ms);
        EXPECT_EQ(meter.selectedBitrate(), expected[i]) << i;
    }
    // About 22 more cuts take 227812 below 500, where the clamp holds it; the remaining rounds
    // show that it stays there.
    for (int i = 0; i < 40; ++i) {
        advance(1500ms);
    }
    EXPECT_EQ(meter.selectedBitrate(), 500);
    EXPECT_TRUE(meter.actionTimerActive()) << "downgrades keep running while saturated";
    EXPECT_EQ(selections.front(), 720000);
}

TEST_F(Meter, UpgradesGrowTheirStepAndStopAtTheTarget)
{
    meter.setTargetBitrate(960000);
    meter.reset();
    // Quality alone saturates the link and causes the immediate cut to 720000. That cut also
    // starts the 4000 ms wait before the first upgrade.
    meter.setStreamQuality(50.5);
    ASSERT_EQ(meter.selectedBitrate(), 720000);
    meter.setStreamQuality(0);
    EXPECT_FALSE(meter.saturated());
    advance(3999ms);
    EXPECT_EQ(meter.selectedBitrate(), 720000) << "no upgrade before the hold after the downgrade";
    // Each step is about 1.4 times the last, truncated, hence 7839 and not 7840. They add up to
    // 196566, which brings 720000 to 916566; the next step would pass 960000, so only the
    // remaining 43434 is added.
    const int deltas[] = { 4000, 5600, 7839, 10974, 15363, 21508, 30111, 42155, 59016 };
    int expected = 720000;
    advance(1ms);
    for (std::size_t i = 0; i < std::size(deltas); ++i) {
        expected += deltas[i];
        EXPECT_EQ(meter.selectedBitrate(), expected) << i;
        advance(4000ms);
    }
    EXPECT_EQ(meter.selectedBitrate(), 960000) << "the last upgrade is cut at the target";
    advance(4000ms);
    EXPECT_FALSE(meter.actionTimerActive()) << "an idle meter runs no timer";
}

TEST_F(Meter, FirstUpgradeAfterAResetAddsTheFullIncrement)
{
    meter.setTargetBitrate(100000);
    // Unlike the first target, a higher one isn't taken at once: the selected bitrate stays at
    // 100000 and the timer starts, to climb once the hold has passed.
    meter.setTargetBitrate(300000);
    EXPECT_EQ(meter.selectedBitrate(), 100000);
    EXPECT_TRUE(meter.actionTimerActive());
    advance(4000ms); // the hold from construction
    EXPECT_EQ(meter.selectedBitrate(), 200000);
    EXPECT_EQ(meter.bitrateIncrement(), 100000);
}

TEST_F(Meter, TargetsThresholdsAndSwitchingOff)
{
    meter.setTargetBitrate(960000);
    meter.setTargetBitrate(300);
    EXPECT_EQ(meter.selectedBitrate(), 500) << "a lower target applies at once, clamped";

    struct Case {
        double latency;
        double quality;
        bool saturated;
    };
    // Both limits are exclusive: 600 latency and 50 quality still count as unsaturated. Either
    // value alone can saturate, so both go back to 0 after each row to keep it from affecting the
    // next.
    for (const Case& c :
        { Case { 600, 0, false }, Case { 601, 0, true }, Case { 0, 50, false }, Case { 0, 50.5, true } }) {
        meter.setStreamLatency(c.latency);
        meter.setStreamQuality(c.quality);
        EXPECT_EQ(meter.saturated(), c.saturated) << c.latency << " " << c.quality;
        meter.setStreamLatency(0);
        meter.setStreamQuality(0);
    }

    meter.setTargetBitrate(960000);
    meter.setStreamLatency(900);
    ASSERT_TRUE(meter.saturated());
    // Switching off drops the measurements and the saturation, stops the timer and jumps straight
    // to the target, with no upgrade steps in between.
    meter.setEnabled(false);
    EXPECT_FALSE(meter.saturated());
    EXPECT_FALSE(meter.actionTimerActive());
    EXPECT_EQ(meter.selectedBitrate(), 960000);
    EXPECT_EQ(meter.streamLatency(), 0);
    meter.setStreamLatency(900);
    EXPECT_EQ(meter.streamLatency(), 0) << "ignored while off";
    EXPECT_FALSE(meter.saturated());

    // A zero first duration is refused by the constructor with an exception.
    EXPECT_THROW(BandwidthMeter(BandwidthMeter::Config { 0ms, 1500ms, 4000ms, {} }), flog::exception);
}

// --- selectors ----------------------------------------------------------------------------------

TEST(BandwidthSelectors, SettingsSelectorShowsTheDefaultUntilComplete)
{
    BandwidthManager manager;
    BandwidthSettingsSelector selector;
    EncoderSettings* fallback = EncoderSettings::defaultSettings();
    EXPECT_EQ(selector.encoderSettings(), fallback);
    EXPECT_EQ(fallback->frameSize(), QSize(64, 48));
    EXPECT_EQ(fallback->fps(), 1);
    EXPECT_EQ(fallback->bitrate(), 1000);
    selector.setManager(&manager);
    selector.setProfile(QStringLiteral("default.webcam"));
    EXPECT_EQ(selector.encoderSettings(), fallback) << "no quality yet";

    // The settings change before the quality is announced.
    std::vector<std::string> order;
    QObject::connect(
        &selector, &BandwidthSettingsSelector::encoderSettingsChanged, [&] { order.push_back("settings"); });
    QObject::connect(&selector, &BandwidthSettingsSelector::qualityChanged, [&](const QString&) {
        order.push_back("quality");
        EXPECT_EQ(selector.encoderSettings()->index(), 16);
    });
    // No participant count has been set yet, and the selector's initial one already gives step 16.
    // The quality handler above checks that a listener reading encoderSettings() at that moment
    // gets the new step.
    selector.setQuality(QStringLiteral("normal"));
    EXPECT_EQ(order, (std::vector<std::string> { "settings", "quality" }));
    selector.setParticipantCount(14);
    EXPECT_EQ(selector.encoderSettings()->index(), 9);
    // The selector treats a negative count as incomplete and shows the default, although
    // findProfileEntry itself would answer such a count with step 16.
    selector.setParticipantCount(-1);
    EXPECT_EQ(selector.encoderSettings(), fallback);
    selector.setParticipantCount(14);

    // Its step destroyed (the profile replaced): the look-up runs again on the new profile.
    auto replacement = std::make_unique<EncoderProfile>(VideoCodec::VP8);
    // For 14 participants the bandwidth profile still asks for webcam.vp8 step 9, so the
    // replacement carries that index. The unusual bitrate proves that the step shown is the new
    // one.
    replacement->addEncoderSettings(
        std::make_unique<EncoderSettings>(9, VideoCodec::VP8, 123456, 24, QSize(), false));
    manager.addEncoderProfile(QStringLiteral("webcam.vp8"), std::move(replacement));
    ASSERT_NE(selector.encoderSettings(), nullptr);
    EXPECT_EQ(selector.encoderSettings()->bitrate(), 123456);
}

TEST(BandwidthSelectors, EncoderSettingsSelectorFitsTheMaximum)
{
    BandwidthManager manager;
    EncoderSettings* target
        = manager.encoderProfileByName(QStringLiteral("webcam.vp8"))->encoderSettingsAt(10);
    EncoderSettingsSelector selector;
    selector.setTargetEncoderSettings(target);
    EXPECT_EQ(selector.encoderSettings(), nullptr) << "no manager";
    selector.setManager(&manager);
    struct Case {
        int maxBitrate;
        int index;
    };
    // A maximum of -1 means no limit. 200000 brings target step 10 down to 8, 10000 falls to the
    // lowest step, and 5000000 stays at 10 because a generous maximum never lifts the result above
    // the target.
    for (const Case& c : { Case { -1, 10 }, Case { 200000, 8 }, Case { 10000, 1 }, Case { 5000000, 10 } }) {
        selector.setMaxBitrate(c.maxBitrate);
        ASSERT_NE(selector.encoderSettings(), nullptr) << c.maxBitrate;
        EXPECT_EQ(selector.encoderSettings()->index(), c.index) << c.maxBitrate;
    }
    // This low maximum would give step 1, so getting the target back shows that a disabled
    // selector ignores the limit.
    selector.setMaxBitrate(10000);
    selector.setEnabled(false);
    EXPECT_EQ(selector.encoderSettings(), target);

    // The target gone: null, announced.
    QSignalSpy changed(&selector, &EncoderSettingsSelector::encoderSettingsChanged);
    // This selector holds the target step itself and no profile name, so it can't look up a
    // successor as the settings selector does.
    manager.addEncoderProfile(
        QStringLiteral("webcam.vp8"), std::make_unique<EncoderProfile>(VideoCodec::VP8));
    EXPECT_EQ(selector.targetEncoderSettings(), nullptr);
    EXPECT_EQ(selector.encoderSettings(), nullptr);
    EXPECT_EQ(changed.size(), 1);
}

} // namespace
