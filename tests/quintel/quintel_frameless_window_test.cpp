// Frameless move and resize, cutout masks, the shadow window's flags, the screen frame and the
// pop-out window (offscreen: no window manager, so moves fall back to the window's own).

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "appservices/popout_window.h"
#include "quintel_cutout_window.h"
#include "quintel_frameless_window.h"
#include "quintel_screen_frame.h"
#include "quintel_shadow_window.h"
#include "window_test_support.h"

namespace {

using quinteltest::moveFree;
using quinteltest::moveHeld;
using quinteltest::press;
using B = QuintelFramelessWindow::Border;

// The flags are compared as a whole, so a leftover hint such as Qt::CustomizeWindowHint would fail
// the test too.
TEST(FramelessWindowTest, ConstructionReplacesTheDecorationFlags)
{
    QuintelFramelessWindow window;
    EXPECT_EQ(window.flags(), Qt::Window | Qt::FramelessWindowHint);
    EXPECT_FALSE(window.windowFlagEnableTitle());
    EXPECT_TRUE(window.windowFlagFramelessWindow());
}

// The window covers x 100 to 499 and y 100 to 399, so bands of 10 px take x 100 to 109, x 490 to
// 499 and y 390 to 399. BorderOutside is the answer both beyond the window and in its interior.
TEST(FramelessWindowTest, HitTestTable)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.setResizeBorderSize(10);
    struct Case {
        QPoint p;
        // Height of the top band, which has a size of its own. The point at y = 105 is in the
        // sixth row, so a band of 5 misses it and one of 6 hits it.
        int topBorder;
        int expected;
    };
    const Case cases[] = {
        { { 105, 200 }, 0, B::BorderLeft },
        { { 499, 399 }, 0, B::BorderBottomRight },
        { { 300, 105 }, 5, B::BorderOutside },
        { { 300, 105 }, 6, B::BorderTop },
        { { 490, 200 }, 0, B::BorderRight },
        { { 99, 200 }, 0, B::BorderOutside },
        { { 300, 200 }, 0, B::BorderOutside },
    };
    for (const Case& c : cases) {
        window.setResizeTopBorderSize(c.topBorder);
        EXPECT_EQ(static_cast<int>(window.hitTest(c.p)), c.expected) << c.p.x() << "," << c.p.y();
    }
    window.setResizable(false);
    EXPECT_EQ(static_cast<int>(window.hitTest({ 105, 200 })), 0);
}

// No band size is set, so the hit test finds no border and startMoveOrResize() chooses a move.
TEST(FramelessWindowTest, WithoutBandsEveryPressMoves)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    moveFree(&window, { 200, 200 });
    EXPECT_EQ(window.suggestedCursor(), Qt::OpenHandCursor);
    window.startMoveOrResize();
    EXPECT_TRUE(window.moving());
    EXPECT_EQ(window.suggestedCursor(), Qt::ClosedHandCursor);
    window.stopMoveOrResize();
    EXPECT_FALSE(window.moving());
}

// The point is in the top band, y 100 to 107, which decides the cursor. With side bands of zero,
// startMoveOrResize() still begins neither a resize nor a move.
TEST(FramelessWindowTest, TopBandWithoutSideBandsShowsTheCursorButStartsNothing)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.setResizeTopBorderSize(8);
    moveFree(&window, { 300, 102 });
    EXPECT_EQ(window.suggestedCursor(), Qt::SizeVerCursor);
    window.startMoveOrResize();
    EXPECT_FALSE(window.moving());
    EXPECT_FALSE(window.resizing());
}

// At 15 px wide the left band (x 100 to 109) and the right band (x 105 to 114) overlap, and x =
// 107 is in both. The two bits together give the open hand instead of a resize cursor.
TEST(FramelessWindowTest, NarrowWindowHitsBothSidesAndDragsTheRightEdge)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 15, 300);
    window.setResizeBorderSize(10);
    moveFree(&window, { 107, 200 });
    EXPECT_EQ(static_cast<int>(window.hitTest({ 107, 200 })), B::BorderLeft | B::BorderRight);
    EXPECT_EQ(window.suggestedCursor(), Qt::OpenHandCursor);
    window.startMoveOrResize();
    ASSERT_TRUE(window.resizing());
    moveHeld(&window, { 127, 200 });
    // The pointer went 20 px right: 15 + 20 = 35 with x unchanged, so the right edge was the one
    // dragged.
    EXPECT_EQ(window.geometry(), QRect(100, 100, 35, 300));
}

// The three drags share one window, and each later one starts from the geometry left by the one
// before, so their order matters.
TEST(FramelessWindowTest, ResizeClampsKeepTheOppositeEdge)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.setMinimumSize(QSize(200, 100));
    window.setMaximumSize(QSize(600, 500));
    window.setResizeBorderSize(10);

    moveFree(&window, { 102, 200 });
    window.startMoveOrResize();
    // Going 350 px right would leave a width of 50. The minimum of 200 applies, and x becomes 300
    // so that the right edge stays at 499.
    moveHeld(&window, { 452, 200 });
    EXPECT_EQ(window.geometry(), QRect(300, 100, 200, 300)) << "left edge stops at the minimum width";
    window.stopMoveOrResize();

    moveFree(&window, { 497, 200 });
    window.startMoveOrResize();
    moveHeld(&window, { 997, 200 });
    EXPECT_EQ(window.geometry(), QRect(300, 100, 600, 300)) << "right edge stops at the maximum width";
    window.stopMoveOrResize();

    // The window now spans x 300 to 899, so x = 500 is clear of both side bands and the bottom
    // band alone is hit.
    moveFree(&window, { 500, 398 });
    window.startMoveOrResize();
    moveHeld(&window, { 500, 428 });
    EXPECT_EQ(window.geometry(), QRect(300, 100, 600, 330)) << "bottom edge never moves the window";
    window.stopMoveOrResize();
}

// The points are screen coordinates, so the window's own movement does not disturb the offset:
// (260, 240) is (60, 40) from the press, which puts the window at (160, 140).
TEST(FramelessWindowTest, MoveFollowsThePointerFromTheFirstChangedPosition)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.show();
    moveFree(&window, { 200, 200 });
    press(&window, { 200, 200 });
    window.startMoveOrResize();
    moveHeld(&window, { 200, 200 });
    EXPECT_EQ(window.position(), QPoint(100, 100)) << "a move at rest starts nothing";
    moveHeld(&window, { 250, 230 });
    EXPECT_EQ(window.position(), QPoint(150, 130));
    moveHeld(&window, { 260, 240 });
    EXPECT_EQ(window.position(), QPoint(160, 140));
}

// The drag has to take its start point from the press: (310, 255) less (300, 250) moves the window
// by (10, 5).
TEST(FramelessWindowTest, PressWithoutEarlierMoveStartsFromThePress)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.show();
    // Shown under a resting pointer: the first event is the press.
    press(&window, { 300, 250 });
    window.startMoveOrResize();
    moveHeld(&window, { 310, 255 });
    EXPECT_EQ(window.position(), QPoint(110, 105));
}

// No release reaches the window here. A move event without the button shows that the release was
// lost, and it must end the drag, or the window would go on following a free pointer.
TEST(FramelessWindowTest, MouseEventWithoutTheButtonEndsALostDrag)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    QSignalSpy moving(&window, &QuintelFramelessWindow::movingChanged);
    press(&window, { 200, 200 });
    window.startMoveOrResize();
    ASSERT_TRUE(window.moving());
    moveFree(&window, { 205, 205 });
    EXPECT_FALSE(window.moving());
    ASSERT_EQ(moving.size(), 2);
    EXPECT_FALSE(moving[1][0].toBool());
}

// The window must be active first, or it would have no activation to lose. Activation changes
// arrive through the event loop, hence processEvents() after each request.
TEST(FramelessWindowTest, LosingActivationEndsAMove)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.show();
    window.requestActivate();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isActive());
    press(&window, { 200, 200 });
    window.startMoveOrResize();
    QWindow other;
    other.show();
    other.requestActivate();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.moving());
}

// The cursor is worked out when the pointer moves, not when the property changes. Since (103, 200)
// is still in the left band, the open hand comes from setResizable(false).
TEST(FramelessWindowTest, SetResizableLeavesTheCursorUntilTheNextMove)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.setResizeBorderSize(10);
    moveFree(&window, { 102, 200 });
    ASSERT_EQ(window.suggestedCursor(), Qt::SizeHorCursor);
    window.setResizable(false);
    EXPECT_EQ(window.suggestedCursor(), Qt::SizeHorCursor);
    moveFree(&window, { 103, 200 });
    EXPECT_EQ(window.suggestedCursor(), Qt::OpenHandCursor);
}

TEST(FramelessWindowTest, ScreenIndexFollowsTheScreen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    QuintelFramelessWindow window;
    QSignalSpy index(&window, &QuintelFramelessWindow::screenIndexChanged);
    window.setScreen(screens[1]);
    EXPECT_EQ(window.screenIndex(), 1);
    ASSERT_EQ(index.size(), 1);
}

TEST(CutoutWindowTest, MaskTable)
{
    QuintelCutoutWindow window;
    window.resize(300, 200);
    EXPECT_EQ(window.mask(), QRegion(0, 0, 300, 200)) << "a size change is a trigger too";

    window.setInputCutoutEnabled(true);
    EXPECT_EQ(window.mask(), QRegion(0, 0, 300, 200)) << "a null cutout is no hole";

    window.setInputCutout(QRect(10, 10, 100, 50));
    EXPECT_EQ(window.mask(), QRegion(0, 0, 300, 200).subtracted(QRegion(10, 10, 100, 50)));

    // The mask would look the same after a needless recompute, so the counter is what shows that
    // none took place.
    const int updates = window.maskUpdateCountForTesting();
    window.setInputCutout(QRect(10, 10, 100, 50));
    EXPECT_EQ(window.maskUpdateCountForTesting(), updates) << "an unchanged cutout does not recompute";

    window.setInputCutoutEnabled(false);
    EXPECT_EQ(window.mask(), QRegion(0, 0, 300, 200));
}

// A mask still built for 300 x 200 would leave the added area outside it.
TEST(CutoutWindowTest, GrowingTheWindowRenewsTheMask)
{
    QuintelCutoutWindow window;
    window.resize(300, 200);
    window.setInputCutout(QRect(10, 10, 100, 50));
    window.setInputCutoutEnabled(true);
    window.resize(500, 400);
    EXPECT_EQ(window.mask(), QRegion(0, 0, 500, 400).subtracted(QRegion(10, 10, 100, 50)));
}

TEST(CutoutWindowTest, ScreenChangeRecomputesOnceFromTheEventLoop)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    QuintelCutoutWindow window;
    window.resize(300, 200);
    window.setInputCutoutEnabled(true);
    const int before = window.maskUpdateCountForTesting();
    window.setScreen(screens[1]);
    EXPECT_EQ(window.maskUpdateCountForTesting(), before) << "queued";
    QCoreApplication::processEvents();
    EXPECT_EQ(window.maskUpdateCountForTesting(), before + 1);
}

// A QWindow has no handle until its platform window is created. Nothing here shows the window, so
// the constructor must have created it.
TEST(ShadowWindowTest, StaysAFramelessDialogWithABlackScene)
{
    QuintelShadowWindow window;
    EXPECT_EQ(window.flags(), Qt::Dialog | Qt::FramelessWindowHint);
    EXPECT_EQ(window.color(), QColor(Qt::black));
    EXPECT_NE(window.handle(), nullptr) << "the native window exists from construction";
}

// The border is a widget of its own that starts hidden. With two screens, index 2 is one past the
// last and hides it again.
TEST(ScreenFrameTest, ShowsAroundTheIndexedScreenOnly)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    QuintelScreenFrame frame;
    utils::BorderedFrame* border = frame.frameForTesting();
    EXPECT_FALSE(border->isVisible());
    const Qt::WindowFlags flags = border->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // Window types share bits: testFlag(Qt::Tool) would also accept Qt::SplashScreen, so the type
    // is masked out and compared exactly.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);

    frame.setScreenIndex(1);
    EXPECT_TRUE(border->isVisible());
    EXPECT_EQ(border->geometry(), screens[1]->geometry());
    frame.setScreenIndex(2);
    EXPECT_FALSE(border->isVisible());
}

TEST(ScreenFrameTest, PropertiesAndTheBorderRingMask)
{
    QuintelScreenFrame frame;
    QSignalSpy size(&frame, &QuintelScreenFrame::borderSizeChanged);
    frame.setBorderSize(3);
    EXPECT_EQ(frame.frameForTesting()->pen.width(), 6);
    EXPECT_EQ(frame.borderSize(), 3);
    frame.setBorderSize(3);
    EXPECT_EQ(size.size(), 1);

    frame.setScreenIndex(0);
    const QRect screen = QGuiApplication::screens()[0]->geometry();
    // The mask is in the widget's own coordinates, so it starts at (0, 0) wherever the screen
    // lies. 3 px off both sides makes 6.
    const QRegion ring = QRegion(0, 0, screen.width(), screen.height())
                             .subtracted(QRegion(3, 3, screen.width() - 6, screen.height() - 6));
    EXPECT_EQ(frame.frameForTesting()->mask(), ring);
    frame.setBorderSize(5);
    // The two negatives mean that the point must be in the mask. A border of 5 covers columns 0 to
    // 4, one of 3 ended at column 2, so the mask was rebuilt.
    EXPECT_FALSE(frame.frameForTesting()->mask().contains(QPoint(4, 100)) == false);

    QSignalSpy color(&frame, &QuintelScreenFrame::colorChanged);
    frame.setColor(frame.color());
    EXPECT_EQ(color.size(), 0);
    frame.setColor(Qt::red);
    EXPECT_EQ(color.size(), 1);
}

TEST(ScreenFrameTest, OpacitySignalsOnlyAChangeOfTheStoredValue)
{
    // The window stores 8 bits: a value reads back as floor(value * 255) / 255, bounded to 0..1.
    struct Case {
        double before;
        double value;
        bool emits;
        int storedStep;
    };
    const Case cases[] = {
        { 1.0, 1.0, false, 255 },
        { 1.0, 1.5, false, 255 },
        { 1.0, 0.5, true, 127 },
        { 0.5, 0.5, false, 127 },
        { 0.5, 0.499, false, 127 },
        { 0.5, 127 / 255.0, false, 127 },
        { 0.5, 0.502, true, 128 },
        { 0.0, -0.2, false, 0 },
        { 0.0, 0.003, false, 0 },
        { 0.0, 0.004, true, 1 },
        { 0.25, 0.0, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.value);
        QuintelScreenFrame frame;
        frame.setOpacity(c.before);
        QSignalSpy opacity(&frame, &QuintelScreenFrame::opacityChanged);
        frame.setOpacity(c.value);
        ASSERT_EQ(opacity.size(), c.emits ? 1 : 0);
        if (c.emits) {
            // The signal carries the value as passed, such as 0.5, while opacity() reads back 127
            // / 255, about 0.498.
            EXPECT_DOUBLE_EQ(opacity[0][0].toDouble(), c.value);
        }
        EXPECT_DOUBLE_EQ(frame.opacity(), c.storedStep / 255.0);
        frame.setOpacity(c.value);
        EXPECT_EQ(opacity.size(), c.emits ? 1 : 0) << "the same value again";
    }
}

// Placing the frame on a screen sets the opacity to 1.0 again without telling listeners, so the
// count stays at the one signal from setOpacity(0.5).
TEST(ScreenFrameTest, PlacementPutsTheOpacityBackWithoutASignal)
{
    QuintelScreenFrame frame;
    QSignalSpy opacity(&frame, &QuintelScreenFrame::opacityChanged);
    frame.setOpacity(0.5);
    ASSERT_EQ(opacity.size(), 1);
    EXPECT_DOUBLE_EQ(opacity[0][0].toDouble(), 0.5);
    frame.setScreenIndex(0);
    // The placement runs at once when the native window exists, else from a retry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.opacity() == 1.0; }, 5000));
    EXPECT_EQ(opacity.size(), 1);
}

// The transparent colour needs an alpha channel in the surface format, or nothing behind the
// window could show through.
TEST(PopoutWindowTest, ConstructionTable)
{
    PopoutWindow window;
    EXPECT_EQ(window.geometry(), QRect(100, 100, 640, 480));
    EXPECT_EQ(window.flags(), Qt::FramelessWindowHint);
    EXPECT_EQ(window.color(), QColor(Qt::transparent));
    EXPECT_EQ(window.requestedFormat().alphaBufferSize(), 8);
}

// borderAt() works on the rectangle passed in, so no window is needed. g ends at x 739 and y 579;
// with 8 px the right band starts at 732 and the bottom band at 572.
TEST(PopoutWindowTest, BorderTable)
{
    const QRect g(100, 100, 640, 480);
    using PB = PopoutWindow::Border;
    EXPECT_EQ(static_cast<int>(PopoutWindow::borderAt(g, 8, { 102, 300 })), PB::BorderLeft);
    EXPECT_EQ(static_cast<int>(PopoutWindow::borderAt(g, 8, { 102, 102 })), PB::BorderTopLeft);
    EXPECT_EQ(static_cast<int>(PopoutWindow::borderAt(g, 8, { 735, 575 })), PB::BorderBottomRight);
    EXPECT_EQ(static_cast<int>(PopoutWindow::borderAt(g, 8, { 300, 300 })), PB::BorderOutside);
    EXPECT_EQ(static_cast<int>(PopoutWindow::borderAt(g, 8, { 50, 50 })), PB::BorderOutside);
}

// The dragged edge sets one side and the ratio gives the other: 450 + 150 = 600 wide makes 600 /
// 1.5 = 400 high, then 400 - 100 = 300 high makes 300 * 1.5 = 450 wide.
TEST(PopoutWindowTest, AspectRatioFollowsTheDraggedEdge)
{
    PopoutWindow window;
    window.setForceAspectRatio(1.5f);
    window.setGeometry(100, 100, 450, 300);
    ASSERT_EQ(window.geometry(), QRect(100, 100, 450, 300));

    // The right border dragged to a width of 600.
    moveFree(&window, { 548, 200 });
    ASSERT_EQ(window.mouseBorder(), PopoutWindow::BorderRight);
    // startResize() takes a point in window coordinates, while the moves use screen coordinates.
    window.startResize(window.mapFromGlobal(QPoint(548, 200)), PopoutWindow::BorderRight);
    moveHeld(&window, { 698, 200 });
    EXPECT_EQ(window.geometry(), QRect(100, 100, 600, 400));
    window.stopDrag();

    // The bottom border dragged to a height of 300.
    moveFree(&window, { 300, 498 });
    ASSERT_EQ(window.mouseBorder(), PopoutWindow::BorderBottom);
    window.startResize(window.mapFromGlobal(QPoint(300, 498)), PopoutWindow::BorderBottom);
    moveHeld(&window, { 300, 398 });
    EXPECT_EQ(window.geometry(), QRect(100, 100, 450, 300));
    window.stopDrag();
}

// Bits set in the size mask are cleared from width and height, so a mask of 1 makes 641 x 481
// even. A mask of 0 clears nothing and leaves the minimum size to act alone.
TEST(PopoutWindowTest, SizeMaskAndMinimumSize)
{
    PopoutWindow window;
    window.setSizeMask(QSize(1, 1));
    EXPECT_EQ(window.restrictedGeometry(QRect(10, 10, 641, 481)), QRect(10, 10, 640, 480));
    window.setSizeMask(QSize(0, 0));
    window.setMinimumSize(QSize(200, 150));
    EXPECT_EQ(window.restrictedGeometry(QRect(10, 20, 50, 50)), QRect(10, 20, 200, 150));
}

// The cutout's four numbers act as margins: x and y from the left and top, width and height from
// the right and bottom. The hole therefore runs from (10, 20) to (640 - 30, 480 - 40) = (610,
// 440), with that last point included.
TEST(PopoutWindowTest, CutoutHoleAndMask)
{
    const QRegion region = PopoutWindow::cutoutRegion(QSize(640, 480), QRect(10, 20, 30, 40));
    EXPECT_EQ(region, QRegion(0, 0, 640, 480).subtracted(QRegion(QRect(QPoint(10, 20), QPoint(610, 440)))));

    PopoutWindow window;
    window.setInputCutout(QRect(10, 20, 30, 40));
    EXPECT_TRUE(window.mask().isEmpty()) << "not enabled";
    window.setInputCutoutEnabled(true);
    EXPECT_EQ(window.mask(), region);
    window.setInputCutout(QRect());
    EXPECT_TRUE(window.mask().isEmpty()) << "an invalid cutout removes the mask";
}

// A second startDrag() during a drag is ignored: (300, 300) less (10, 10) is (290, 290), where
// (50, 50) would have given (250, 250).
TEST(PopoutWindowTest, DragKeepsTheFirstPressPoint)
{
    PopoutWindow window;
    window.startDrag(QPoint(10, 10));
    window.startDrag(QPoint(50, 50));
    moveHeld(&window, { 300, 300 });
    EXPECT_EQ(window.position(), QPoint(290, 290));
    QSignalSpy dragging(&window, &PopoutWindow::draggingChanged);
    window.stopDrag();
    EXPECT_EQ(dragging.size(), 1);
    EXPECT_FALSE(window.dragging());
}

} // namespace
