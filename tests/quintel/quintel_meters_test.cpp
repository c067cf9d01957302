// LagDetector and FPSMeter through their clock seams, and one real event-loop stall.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "fps_meter.h"
#include "lag_detector.h"
#include "log_capture.h"

namespace {

// The detector reads `now` instead of the system clock and is ticked by hand, so the lateness is
// exact. A test calls enable() before tickLate(), because that sets the first due time.
class LagDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        detector.setClockForTesting([this] { return now; });
    }

    // One tick that arrives `late` ms after it was due.
    void tickLate(qint64 late)
    {
        now = expected + late;
        detector.tickForTesting();
        // The next tick is due one interval after this one really came, so lateness does not add
        // up from tick to tick.
        expected = now + detector.checkIntervalMs();
    }

    void enable()
    {
        detector.setEnabled(true);
        expected = now + detector.checkIntervalMs();
    }

    qint64 now = 1000;
    qint64 expected = 0;
    // Declared after `now`, so it is destroyed first and its clock callback does not outlive the
    // value it reads.
    LagDetector detector;
};

TEST_F(LagDetectorTest, StallIsReportedThenClearedByOnTimeTicks)
{
    enable();
    for (int i = 0; i < 30; ++i) {
        tickLate(0);
    }
    QSignalSpy blocked(&detector, &LagDetector::mainThreadBlocked);
    QSignalSpy detected(&detector, &LagDetector::blockDetected);
    QSignalSpy cleared(&detector, &LagDetector::blockCleared);
    QSignalSpy severity(&detector, &LagDetector::blockSeverityChanged);

    // A 100 ms stall right after a tick: the next tick was due 8 ms after it.
    tickLate(92);
    ASSERT_EQ(blocked.size(), 1);
    EXPECT_EQ(blocked[0][0].toLongLong(), 92);
    ASSERT_EQ(detected.size(), 1);
    EXPECT_EQ(detected[0][0].toInt(), 50);
    EXPECT_TRUE(detector.isBlocked());

    // On-time ticks halve the severity in whole numbers, from 50 to 25, 12 and 6. By then the
    // block counts as over, although the severity is not yet zero.
    const int expectedSeverities[] = { 25, 12, 6 };
    for (int value : expectedSeverities) {
        tickLate(0);
        EXPECT_EQ(detector.blockSeverity(), value);
    }
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_FALSE(detector.isBlocked());
    EXPECT_EQ(severity.size(), 3);
}

// The threshold is 16 ms, so the limit is 8 ms, and 9 ms late is the first whole value reported.
TEST_F(LagDetectorTest, LatenessOfExactlyHalfTheThresholdIsNotReported)
{
    enable();
    QSignalSpy blocked(&detector, &LagDetector::mainThreadBlocked);
    tickLate(8);
    EXPECT_EQ(blocked.size(), 0);
    tickLate(9);
    EXPECT_EQ(blocked.size(), 1);
}

// An early tick sets the fake clock back by 12 ms (8 - 20). With the last two ticks the mean is (5
// * -20 + 32 + 10) / 7, about -8. Without the stop at 0, the next block would start from a
// negative severity and fall short of 50.
TEST_F(LagDetectorTest, SeverityNeverGoesBelowZero)
{
    enable();
    // Early ticks pull the mean lateness far below 0.3 of the threshold.
    for (int i = 0; i < 5; ++i) {
        tickLate(-20);
    }
    tickLate(32);
    ASSERT_EQ(detector.blockSeverity(), 50);
    QSignalSpy cleared(&detector, &LagDetector::blockCleared);
    // A slightly late tick with a mean of about -8 ms: the averaged step would give -7.
    tickLate(10);
    EXPECT_EQ(detector.blockSeverity(), 0);
    EXPECT_EQ(cleared.size(), 1);

    // The next real block counts in full.
    QSignalSpy detected(&detector, &LagDetector::blockDetected);
    tickLate(32);
    ASSERT_EQ(detected.size(), 1);
    EXPECT_EQ(detected[0][0].toInt(), 50);
}

// Twice the threshold is 32 ms. A tick 30 ms late is still a block, but it is not logged.
TEST_F(LagDetectorTest, DebugLogsOnlyBlocksLongerThanTwiceTheThreshold)
{
    LogCapture& logs = LogCapture::instance();
    flog::installQtMessageHandler();
    enable();
    detector.setDebug(true);
    logs.clear();
    tickLate(30);
    EXPECT_TRUE(logs.records().empty()) << logs.dump();
    tickLate(40);
    const auto found = logs.withMessage("main thread blocked for 40 ms (threshold: 16 ms)");
    ASSERT_EQ(found.size(), 1u) << logs.dump();
    EXPECT_EQ(found[0].level, flog::debug_level);
}

TEST_F(LagDetectorTest, EnablingTwiceStartsOnceAndReenablingStartsAfresh)
{
    QSignalSpy enabled(&detector, &LagDetector::enabledChanged);
    detector.setEnabled(true);
    detector.setEnabled(true);
    EXPECT_EQ(enabled.size(), 1);
    EXPECT_TRUE(detector.isTimerRunningForTesting());
    detector.setEnabled(false);
    EXPECT_FALSE(detector.isTimerRunningForTesting());
    now += 5000;
    detector.setEnabled(true);
    QSignalSpy blocked(&detector, &LagDetector::mainThreadBlocked);
    // Enabling takes a new starting time, so a tick 8 ms later is on time. A start kept from
    // before the pause would make it about 5000 ms late.
    now += 8;
    detector.tickForTesting();
    EXPECT_EQ(blocked.size(), 0) << "the pause is not a block";
}

TEST(LagDetectorRealTest, RealStallIsReported)
{
    LagDetector detector;
    QSignalSpy blocked(&detector, &LagDetector::mainThreadBlocked);
    detector.setEnabled(true);
    // Let a few ticks pass, then block the event loop for 100 ms.
    QTest::qWait(50);
    blocked.clear();
    QThread::msleep(100);
    bool blockedSeen = false;
    QTest::qWaitFor([&] {
        for (const QList<QVariant>& args : blocked) {
            // Part of the sleep passes before the next tick is due, at most one 8 ms interval, so
            // the lateness reported can be a little under 100 ms.
            if (args[0].toLongLong() >= 90) {
                // Read inside the wait, because a few on-time ticks later the detector is no
                // longer blocked.
                blockedSeen = detector.isBlocked();
                return true;
            }
        }
        return false;
    });
    EXPECT_TRUE(blockedSeen);
}

TEST(FPSMeterTest, FramesAtSixtyHertzReadTwoThenZeroThenSettle)
{
    QQuickWindow window;
    FPSMeter meter;
    double now = 1000;
    // `now` keeps its fractions and the meter gets whole milliseconds, so frames appear 16 or 17
    // ms apart without the error growing.
    meter.setClockForTesting([&now] { return static_cast<qint64>(now); });
    meter.setParentItem(window.contentItem());
    QSignalSpy changed(&meter, &FPSMeter::fpsChanged);

    emit window.frameSwapped();
    EXPECT_EQ(meter.fps(), 2);
    now += 1000.0 / 60;
    emit window.frameSwapped();
    EXPECT_EQ(meter.fps(), 0);
    for (int i = 0; i < 300; ++i) {
        now += 1000.0 / 60;
        emit window.frameSwapped();
    }
    EXPECT_EQ(meter.fps(), 62);
    // 2 + 300 frames: the signal comes once a frame, even when the number is unchanged.
    EXPECT_EQ(changed.size(), 302);

    // Leaving the window stops the counting.
    meter.setParentItem(nullptr);
    emit window.frameSwapped();
    EXPECT_EQ(changed.size(), 302);
}

TEST(FPSMeterTest, ForceRedrawKeepsAStaticWindowRendering)
{
    QQuickWindow window;
    window.resize(50, 50);
    FPSMeter meter(window.contentItem());
    meter.setForceRedraw(true);
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&frames] { return frames >= 10; }, 10000)) << frames;

    meter.setForceRedraw(false);
    QTest::qWait(200);
    // The first wait lets frames already under way finish, and the check below still allows for
    // one straggler.
    const int settled = frames;
    QTest::qWait(200);
    EXPECT_LE(frames - settled, 1) << "without forceRedraw a static window stops rendering";
}

} // namespace
