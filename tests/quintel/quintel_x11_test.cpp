// Under a private Xvfb (no window manager), with XTest input: holes in cutout and pop-out
// windows, frameless drags, the screen frame's border, stacking, and a rendered graph line.

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "appservices/popout_window.h"
#include "corner_mask_item.h"
#include "line_graph.h"
#include "quintel_cutout_window.h"
#include "quintel_frameless_window.h"
#include "quintel_screen_frame.h"
#include "x11_test_support.h"

namespace {

using x11test::XClient;

// Presses on it start a move or resize of its frameless window; releases end it (what the
// library's resize helper does in QML).
class DragArea : public QQuickItem {
public:
    // Quick items get no mouse events for a button until they accept it, so without the call in
    // this constructor neither handler would run.
    explicit DragArea(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setAcceptedMouseButtons(Qt::LeftButton);
    }

    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
        // In a window that is not a QuintelFramelessWindow the cast gives null, so there the press
        // is counted and accepted but starts nothing.
        if (auto* frameless = qobject_cast<QuintelFramelessWindow*>(window())) {
            frameless->startMoveOrResize();
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (auto* frameless = qobject_cast<QuintelFramelessWindow*>(window())) {
            frameless->stopMoveOrResize();
        }
        event->accept();
    }
};

// A press target filling the window.
DragArea* fill(QQuickWindow* window)
{
    // The content item becomes the parent and so owns the area. The size set here is a one-time
    // copy, hence the two connections that follow later resizes.
    auto* area = new DragArea(window->contentItem());
    area->setSize(QSizeF(window->size()));
    QObject::connect(
        window, &QWindow::widthChanged, area, [area, window] { area->setSize(QSizeF(window->size())); });
    QObject::connect(
        window, &QWindow::heightChanged, area, [area, window] { area->setSize(QSizeF(window->size())); });
    return area;
}

bool showAndWait(QWindow* window)
{
    // Showing is asynchronous under X11: a click or pixel read made before the expose could miss
    // the window, so callers assert on the result.
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

// Runs Qt's event loop until the condition holds (bounded).
template <typename Condition> bool settle(Condition condition)
{
    return QTest::qWaitFor(condition, 5000);
}

void flushQt()
{
    QCoreApplication::processEvents();
    QTest::qWait(50);
}

QRegion regionOf(const QList<QRect>& rects)
{
    QRegion region;
    for (const QRect& r : rects) {
        region += r;
    }
    return region;
}

class X11Test : public ::testing::Test {
protected:
    // The button presses the test's own windows get, once the first has arrived.
    QList<unsigned long> pressesSeen()
    {
        QList<unsigned long> presses;
        // Adds up what each poll yields and stops once the list is non-empty. The timeout is not
        // reported: after five seconds without a press the caller gets an empty list, and its
        // comparison fails.
        settle([&] {
            presses += x.takeButtonPresses();
            return !presses.isEmpty();
        });
        return presses;
    }

    XClient x;
};

TEST_F(X11Test, ClickInACutoutHoleReachesTheWindowBelow)
{
    const unsigned long below = x.createWindowBelow(QRect(0, 0, 600, 400), Qt::blue);
    QuintelCutoutWindow window;
    window.setGeometry(50, 50, 300, 200);
    DragArea* area = fill(&window);
    ASSERT_TRUE(showAndWait(&window));
    window.setInputCutout(QRect(10, 10, 100, 50));
    window.setInputCutoutEnabled(true);

    // The hole covers x 10 to 109 and y 10 to 59 in window coordinates. The first click, at (50,
    // 30), falls in it; the second, at (200, 150), does not.
    const QRegion expected = QRegion(0, 0, 300, 200).subtracted(QRegion(10, 10, 100, 50));
    // The click goes through the server, so the new shape has to be in force there first;
    // otherwise the window itself could still take the press.
    EXPECT_TRUE(settle([&] { return regionOf(x.boundingShape(window.winId())) == expected; }));

    x.takeButtonPresses();
    x.click(50 + 50, 50 + 30);
    EXPECT_EQ(pressesSeen(), QList<unsigned long> { below });
    EXPECT_EQ(area->presses, 0);

    x.click(50 + 200, 50 + 150);
    EXPECT_TRUE(settle([area] { return area->presses == 1; }));
    EXPECT_TRUE(x.takeButtonPresses().isEmpty());
}

TEST_F(X11Test, ClickInAPopoutHoleReachesTheWindowBelow)
{
    const unsigned long below = x.createWindowBelow(QRect(0, 0, 800, 600), Qt::blue);
    PopoutWindow window;
    DragArea* area = fill(&window);
    // Here the four numbers act as margins, not as a rectangle: left 10, top 20, right 30, bottom
    // 40. In a 640 by 480 window the hole therefore runs from (10, 20) to (640 - 30, 480 - 40) =
    // (610, 440), both corners included.
    window.setInputCutout(QRect(10, 20, 30, 40));
    window.setInputCutoutEnabled(true);
    ASSERT_TRUE(showAndWait(&window));
    const QRect g = window.geometry();
    const QRegion expected = QRegion(0, 0, 640, 480).subtracted(QRegion(QRect(QPoint(10, 20), QPoint(610, 440))));
    EXPECT_TRUE(settle([&] { return regionOf(x.boundingShape(window.winId())) == expected; }));

    x.takeButtonPresses();
    x.click(g.x() + 300, g.y() + 200);
    EXPECT_EQ(pressesSeen(), QList<unsigned long> { below });
    x.click(g.x() + 5, g.y() + 5);
    EXPECT_TRUE(settle([area] { return area->presses == 1; }));
}

TEST_F(X11Test, DragMovesAndBandDragResizesWithoutAWindowManager)
{
    QuintelFramelessWindow window;
    window.setGeometry(100, 100, 300, 200);
    window.setResizeBorderSize(10);
    fill(&window);
    ASSERT_TRUE(showAndWait(&window));

    // (200, 200) is 100 pixels in from the window's left and top edges, well outside the 10-pixel
    // band, so the press starts a move. Five steps of (10, 6) add up to (50, 30), which takes the
    // window from (100, 100) to (150, 130).
    x.movePointer(200, 200);
    flushQt();
    x.pressButton();
    for (int step = 1; step <= 5; ++step) {
        x.movePointer(200 + 10 * step, 200 + 6 * step);
        flushQt();
    }
    x.releaseButton();
    EXPECT_TRUE(settle([&] { return window.position() == QPoint(150, 130); }))
        << window.position().x() << "," << window.position().y();
    EXPECT_TRUE(settle([&] { return !window.moving(); }));

    // The right band: the window grows by the drag.
    const QRect g = window.geometry();
    // With the window at x 150 and 300 wide, right() is 449. The press at 446 lies in the band and
    // the drag ends at 486, so the width grows by 40 to 340 while the top-left corner stays put.
    x.movePointer(g.right() - 3, g.center().y());
    flushQt();
    x.pressButton();
    x.movePointer(g.right() + 37, g.center().y());
    flushQt();
    x.releaseButton();
    EXPECT_TRUE(settle([&] { return window.width() == 340; })) << window.width();
    EXPECT_EQ(window.position(), g.topLeft());
}

TEST_F(X11Test, WindowShownUnderTheResetPointerMovesByTheDragAlone)
{
    QuintelFramelessWindow first;
    first.setGeometry(500, 100, 200, 150);
    fill(&first);
    ASSERT_TRUE(showAndWait(&first));
    x.movePointer(600, 170);
    flushQt();

    // The second window opens over the resting pointer at (600, 170), so the press cannot rely on
    // an earlier move for its start position. Ending at (630, 185) is a shift of (30, 15), from
    // (550, 120) to (580, 135).
    QuintelFramelessWindow second;
    second.setGeometry(550, 120, 200, 150);
    fill(&second);
    ASSERT_TRUE(showAndWait(&second));
    flushQt();
    // No move over the new window before the press.
    x.pressButton();
    x.movePointer(620, 180);
    flushQt();
    x.movePointer(630, 185);
    flushQt();
    x.releaseButton();
    EXPECT_TRUE(settle([&] { return second.position() == QPoint(580, 135); }))
        << second.position().x() << "," << second.position().y();
    EXPECT_EQ(first.position(), QPoint(500, 100));
}

TEST_F(X11Test, ScreenFrameBordersTheScreenAndLetsClicksThrough)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const unsigned long below = x.createWindowBelow(screen, QColor(0, 0, 255));
    QuintelScreenFrame frame;
    frame.setColor(QColor(255, 0, 0));
    frame.setBorderSize(4);
    frame.setScreenIndex(0);
    utils::BorderedFrame* border = frame.frameForTesting();
    // The null check has to come first in this wait, since the next line dereferences the window
    // handle, which a widget lacks until its native window exists.
    ASSERT_TRUE(settle([border] { return border->windowHandle() != nullptr && border->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(border->windowHandle()));
    const unsigned long id = border->winId();
    EXPECT_EQ(border->geometry(), screen);
    EXPECT_TRUE(x.atomListProperty(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(x.inputShape(id).isEmpty()) << "transparent for input";

    const int y = screen.center().y();
    // Exposed does not yet mean painted, so the first pixel is polled; the remaining ones are read
    // once after it has turned red.
    EXPECT_TRUE(settle([&] { return x.rootPixel(1, y) == QColor(255, 0, 0); }))
        << x.rootPixel(1, y).name().toStdString();
    EXPECT_EQ(x.rootPixel(screen.width() - 2, y), QColor(255, 0, 0));
    EXPECT_EQ(x.rootPixel(screen.center().x(), 1), QColor(255, 0, 0));
    EXPECT_EQ(x.rootPixel(screen.center().x(), screen.height() - 2), QColor(255, 0, 0));
    EXPECT_EQ(x.rootPixel(4 + 2, y), QColor(0, 0, 255)) << "the inside shows the window below";
    EXPECT_EQ(x.rootPixel(screen.center().x(), y), QColor(0, 0, 255));

    x.takeButtonPresses();
    x.click(1, y);
    flushQt();
    EXPECT_EQ(x.takeButtonPresses(), QList<unsigned long> { below });
}

TEST_F(X11Test, RaisedWindowIsAboveItsSibling)
{
    QuintelWindow a;
    a.setGeometry(10, 10, 100, 100);
    QuintelWindow b;
    b.setGeometry(20, 20, 100, 100);
    ASSERT_TRUE(showAndWait(&a));
    ASSERT_TRUE(showAndWait(&b));
    a.raiseAndActivateWindow();
    flushQt();
    const QList<unsigned long> order = x.stackingOrder();
    const qsizetype ia = order.indexOf(a.winId());
    const qsizetype ib = order.indexOf(b.winId());
    // indexOf gives -1 for a window that is not listed. Without these two checks, a missing b
    // would let the final comparison pass.
    ASSERT_GE(ia, 0);
    ASSERT_GE(ib, 0);
    EXPECT_GT(ia, ib);
}

TEST_F(X11Test, RenderedGraphShowsTheDataLineAtItsMappedRow)
{
    QQuickWindow window;
    window.setGeometry(0, 0, 220, 120);
    auto* graph = new LineGraph(window.contentItem());
    graph->setSize(QSizeF(220, 120));
    graph->setNumColumns(0);
    graph->setNumRows(0);
    graph->setDataColors({ QColor(0, 255, 0) });
    graph->setDatasets({ QVariant::fromValue(QVariantList { 50, 50, 50 }) });
    ASSERT_TRUE(showAndWait(&window));
    QImage image;
    ASSERT_TRUE(settle([&] {
        image = window.grabWindow();
        return !image.isNull();
    }));
    // 50 of 0..100 maps to row 60; the line runs from x 10 to 210.
    bool found = false;
    // Rows 59 to 61 are accepted, so rounding or antialiasing may shift the line by one row; the
    // colour limits allow for blending with the background.
    for (int dy = -1; dy <= 1 && !found; ++dy) {
        const QColor c = image.pixelColor(110, 60 + dy);
        found = c.green() > 200 && c.red() < 60 && c.blue() < 60;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(image.pixelColor(110, 20), QColor(0, 0, 0)) << "background elsewhere";
}


// Drawn with OpenGL, the corner mask paints what the Qt Quick path of the same corner paints, but
// for pixels whose centre lies on the arc itself (each draws its own chords, the mask's closer to
// the circle), in the opaque colour.
TEST_F(X11Test, CornerMaskPaintsThePathsCornerWithOpenGL)
{
    const QList<int> radii { 4, 9, 16, 40 };
    QQuickWindow window;
    window.setGeometry(0, 0, 200, 120);
    window.setColor(Qt::white);
    QQmlEngine engine;
    QQmlComponent reference(&engine);
    // The path goes down the left side, along the bottom and back along an arc around (radius, 0),
    // so it fills the bottom-left corner outside the circle. A negative stroke width turns the
    // outline off.
    reference.setData("import QtQuick\nimport QtQuick.Shapes\n"
                      "Shape { id: s; property int radius; width: radius; height: radius; antialiasing: true\n"
                      "  ShapePath { fillColor: 'black'; strokeColor: 'transparent'; strokeWidth: -1\n"
                      "    PathSvg { path: 'M 0 0 L 0 ' + s.radius + ' L ' + s.radius + ' ' + s.radius + ' A ' + s.radius\n"
                      "                    + ' ' + s.radius + ' 0 0 1 0 0' } } }",
        QUrl());
    ASSERT_TRUE(reference.isReady()) << reference.errorString().toStdString();
    // Hides the fixture's X client in this test. Corners start at x 0, 8, 21 and 41, masks in row
    // 0 and references in row 60, so even the 40-pixel ones do not overlap; the checking loop must
    // advance by the same step.
    int x = 0;
    for (int radius : radii) {
        auto* mask = new CornerMaskItem(window.contentItem());
        mask->setPosition(QPointF(x, 0));
        mask->setSize(QSizeF(radius, radius));
        mask->setRadius(radius);
        mask->setColor(Qt::black);
        auto* path = qobject_cast<QQuickItem*>(reference.createWithInitialProperties({ { "radius", radius } }));
        ASSERT_NE(path, nullptr);
        path->setParent(&window);
        path->setParentItem(window.contentItem());
        path->setPosition(QPointF(x, 60));
        x += radius + 4;
    }
    ASSERT_TRUE(showAndWait(&window));
    QImage image;
    ASSERT_TRUE(settle([&] {
        image = window.grabWindow();
        return !image.isNull();
    }));
    x = 0;
    for (int radius : radii) {
        SCOPED_TRACE(radius);
        int painted = 0;
        int differing = 0;
        int offCircle = 0;
        for (int dx = 0; dx < radius; ++dx) {
            for (int dy = 0; dy < radius; ++dy) {
                const bool dark = qGray(image.pixel(x + dx, dy)) < 128;
                painted += dark ? 1 : 0;
                differing += dark != (qGray(image.pixel(x + dx, 60 + dy)) < 128) ? 1 : 0;
                // Tests the pixel's centre against the circle around (radius, 0). For radius 4,
                // pixel (0, 3) gives (-3.5, 3.5) and 24.5 > 16, so it should be dark; pixel (3, 0)
                // gives 0.5 and should stay white.
                const qreal fromCentreX = dx + 0.5 - radius;
                const qreal fromCentreY = dy + 0.5;
                const bool outside = fromCentreX * fromCentreX + fromCentreY * fromCentreY > radius * radius;
                offCircle += dark != outside ? 1 : 0;
            }
        }
        const double area = (1.0 - M_PI / 4.0) * radius * radius;
        EXPECT_NEAR(painted, area, radius);
        // Pixel centres on the far side of the true circle are few; the path's coarser chords
        // paint a few more along the arc.
        EXPECT_LE(offCircle, (radius + 7) / 8);
        EXPECT_LE(differing, (radius + 3) / 4);
        EXPECT_EQ(image.pixelColor(x, radius - 1), QColor(Qt::black)) << "the corner point";
        EXPECT_EQ(image.pixelColor(x + radius - 1, 0), QColor(Qt::white)) << "the circle's centre";
        x += radius + 4;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The graph test renders with OpenGL (Mesa).
    qunsetenv("QT_QUICK_BACKEND");
    return x11test::runTestsUnderXvfb(argc, argv);
}
