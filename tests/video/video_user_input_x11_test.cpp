// The pointer sampler of screen sharing on the test's Xvfb: the pointer and buttons XTest sets,
// and the sending rules on the video clock.

#include <QCursor>

#include <gtest/gtest.h>

#include "video/user_input_capture.h"
#include "video_test_support.h"
#include "x11_test_client.h"

namespace {

// One X button and the flags it must set. Button 2, the middle one, has no flag of its own and is
// reported as other.
struct ButtonRow {
    const char* name;
    int button; // 0: none held
    bool left;
    bool right;
    bool other;
};

TEST(UserInputX11, CurrentMouseStateReadsThePointerAndTheButtons)
{
    X11TestClient x;
    UserInputCapture capture;
    // No capture region is set in this test, so the absolute position is filled in while the
    // relative one stays at (-1, -1).
    x.movePointer(700, 500);
    const ButtonRow rows[] = {
        { "none held", 0, false, false, false },
        { "left", 1, true, false, false },
        { "middle", 2, false, false, true },
        { "right", 3, false, true, false },
    };
    for (const ButtonRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.button != 0) {
            x.button(row.button, true);
        }
        // Sampled while the button is down. The release comes before the checks, so each row
        // starts with no button held.
        const UserInputMouseState state = capture.currentMouseState();
        if (row.button != 0) {
            x.button(row.button, false);
        }
        EXPECT_EQ(state.position, QPoint(700, 500));
        EXPECT_EQ(state.relativePosition, QPointF(-1.0, -1.0));
        EXPECT_EQ(state.leftButton, row.left);
        EXPECT_EQ(state.rightButton, row.right);
        EXPECT_EQ(state.otherButton, row.other);
    }
}

// The steps build on each other: the clock, the pointer and a held button carry over from one to
// the next.
struct SampleStep {
    const char* name;
    std::int64_t advanceMs;
    QPoint pointer;
    int press; // XTest button pressed before the sample (negative: released)
    bool emitted;
    QPointF relative;
    bool left;
};

TEST(UserInputX11, ButtonChangesGoAtOnceAndTheStateRepeatsEvery100Ms)
{
    ManualVideoClock clock;
    X11TestClient x;
    UserInputCapture capture;
    std::vector<UserInputMouseState> sent;
    QObject::connect(
        &capture, &UserInputCapture::newMouseState, [&](UserInputMouseState s) { sent.push_back(s); });

    // Disabling sends the default state even when sampling never ran.
    capture.enable(false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], UserInputMouseState {});
    sent.clear();

    // Relative positions are the offset into this region divided by its size: (150, 125) gives
    // 50/200 and 25/100, so (0.25, 0.25), and (299, 199) gives (0.995, 0.99).
    capture.setCaptureRegion(QRect(100, 100, 200, 100));
    capture.enable(true);
    EXPECT_TRUE(capture.samplingTimer().isActive());
    EXPECT_EQ(capture.samplingTimer().interval(), 16);
    // Counted from the enabling, the samples fall at 16, 100, 116, 132, 148, 198 and 248 ms. The
    // one at 198 is only 50 ms after the release was sent, so the move waits; the one at 248 is
    // 100 ms after it and goes out.
    const SampleStep steps[] = {
        { "nothing new", 16, QPoint(150, 125), 0, false, {}, false },
        { "100 ms after the start", 84, QPoint(150, 125), 0, true, QPointF(0.25, 0.25), false },
        { "a press goes at once", 16, QPoint(150, 125), 1, true, QPointF(0.25, 0.25), true },
        { "held still", 16, QPoint(299, 199), 0, false, {}, true },
        { "the release goes at once", 16, QPoint(299, 199), -1, true, QPointF(0.995, 0.99), false },
        { "a move alone waits", 50, QPoint(100, 100), 0, false, {}, false },
        { "outside the region", 50, QPoint(50, 50), 0, true, QPointF(-1.0, -1.0), false },
    };
    for (const SampleStep& step : steps) {
        SCOPED_TRACE(step.name);
        sent.clear();
        clock.advance(step.advanceMs);
        x.movePointer(step.pointer.x(), step.pointer.y());
        if (step.press != 0) {
            x.button(std::abs(step.press), step.press > 0);
        }
        // Calls the slot by name and directly, so the sample is taken at the manual clock's time
        // and not when the real timer fires.
        QMetaObject::invokeMethod(&capture, "captureTimeout", Qt::DirectConnection);
        ASSERT_EQ(sent.size(), step.emitted ? 1u : 0u);
        if (step.emitted) {
            EXPECT_EQ(sent[0].position, step.pointer);
            EXPECT_NEAR(sent[0].relativePosition.x(), step.relative.x(), 1e-9);
            EXPECT_NEAR(sent[0].relativePosition.y(), step.relative.y(), 1e-9);
            EXPECT_EQ(sent[0].leftButton, step.left);
        }
    }

    // Without a region nothing is sampled.
    sent.clear();
    capture.setCaptureRegion(QRect());
    // Far beyond the 100 ms repeat, so the silence can only come from the empty region.
    clock.advance(500);
    QMetaObject::invokeMethod(&capture, "captureTimeout", Qt::DirectConnection);
    EXPECT_TRUE(sent.empty());

    capture.enable(false);
    EXPECT_FALSE(capture.samplingTimer().isActive());
    // The list was empty before the disabling, so this one state is the default one it sends.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], UserInputMouseState {});
}

} // namespace
