// QuintelWindow: decoration flags, window type, screen and device pixel ratio, dialog counting
// and the placement of setGeometryAndScreen (two offscreen screens, see two_screens.json).

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

#include "dialog_check.h"
#include "dialog_ref_counter.h"
#include "quintel_window.h"

// The module's generated registration (what the first "import Quintel" runs).
void qml_register_types_Quintel();

namespace {

// Runs the registration during static initialization, before main() starts the tests. The attached
// DialogCheck objects further down need their type to be registered.
const bool registered = [] {
    qml_register_types_Quintel();
    return true;
}();

using Type = QuintelWindow::QuintelWindowType;

// Qt::CustomizeWindowHint has to be set for the separate title, menu and button hints to take
// effect.
TEST(QuintelWindowTest, FreshWindowReadsTheDecorationFlagsOnAndTheOthersOff)
{
    QuintelWindow window;
    EXPECT_TRUE(window.windowFlagEnableTitle());
    EXPECT_TRUE(window.windowFlagEnableSystemMenu());
    EXPECT_TRUE(window.windowFlagEnableCloseButton());
    EXPECT_TRUE(window.windowFlagEnableMinMaxButtons());
    EXPECT_TRUE(window.windowFlagEnableFullscreenButton());
    EXPECT_TRUE(window.windowFlagAcceptsFocus());
    EXPECT_FALSE(window.windowFlagFramelessWindow());
    EXPECT_FALSE(window.windowFlagNoDropShadow());
    EXPECT_FALSE(window.windowFlagStaysOnTop());
    EXPECT_EQ(window.windowType(), Type::Window);
    EXPECT_TRUE(window.flags().testFlag(Qt::CustomizeWindowHint));
}

// The property reads true when both bits are set, so the maximize bit alone still reads false and
// sends no signal. The two signals are the change to false and the change back to true.
TEST(QuintelWindowTest, MinMaxButtonsSetAndClearBothBits)
{
    QuintelWindow window;
    QSignalSpy changed(&window, &QuintelWindow::windowFlagEnableMinMaxButtonsChanged);
    window.setWindowFlagEnableMinMaxButtons(false);
    EXPECT_FALSE(window.flags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.flags() & Qt::WindowMaximizeButtonHint);

    window.setFlag(Qt::WindowMaximizeButtonHint, true);
    EXPECT_FALSE(window.windowFlagEnableMinMaxButtons());
    window.setWindowFlagEnableMinMaxButtons(true);
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowMaximizeButtonHint));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].toBool(), true);

    window.setWindowFlagEnableMinMaxButtons(true);
    EXPECT_EQ(changed.size(), 2);
}

// The properties read the window's flags, so a change made through setFlag() shows in them.
// AcceptsFocus is the inverse of its Qt flag.
TEST(QuintelWindowTest, FlagPropertiesFollowSetFlagsAndMapOntoQtFlags)
{
    QuintelWindow window;
    window.setFlag(Qt::WindowStaysOnTopHint, true);
    EXPECT_TRUE(window.windowFlagStaysOnTop());
    window.setWindowFlagAcceptsFocus(false);
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    window.setWindowFlagFramelessWindow(true);
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
}

// Qt has no popout type: the flags say Qt::Window, and the window remembers the difference itself.
// Going back to Window therefore leaves the flags alone but still signals. A real type change
// replaces the type bits and keeps hints such as stay-on-top.
TEST(QuintelWindowTest, WindowTypeKeepsHintsAndThePopoutFlag)
{
    QuintelWindow window;
    QSignalSpy typeChanged(&window, &QuintelWindow::windowTypeChanged);
    window.setWindowType(Type::Popout);
    EXPECT_EQ(window.windowType(), Type::Popout);
    EXPECT_EQ(window.flags() & Qt::WindowType_Mask, Qt::Window);

    const Qt::WindowFlags before = window.flags();
    window.setWindowType(Type::Window);
    EXPECT_EQ(window.windowType(), Type::Window);
    EXPECT_EQ(window.flags(), before);
    EXPECT_EQ(typeChanged.size(), 2);

    window.setWindowFlagStaysOnTop(true);
    window.setWindowType(Type::ToolTip);
    EXPECT_EQ(window.windowType(), Type::ToolTip);
    EXPECT_TRUE(window.windowFlagStaysOnTop());

    // A type set past setWindowType(), here Qt::Tool, reads as Window.
    window.setFlags((window.flags() & ~Qt::WindowType_Mask) | Qt::Tool);
    EXPECT_EQ(window.windowType(), Type::Window);
}

// Registering a counter twice counts it twice, and one unregister call takes one off. The topmost
// item comes from the latest counter that has an item, so b is passed over until setItem() gives
// it one.
TEST(QuintelWindowTest, DialogCountersCountTwiceAndTheLastWithAnItemIsTopmost)
{
    QuintelWindow window;
    DialogRefCounter a;
    DialogRefCounter b;
    QQuickItem itemA;
    QQuickItem itemB;
    a.setItem(&itemA);
    QSignalSpy count(&window, &QuintelWindow::dialogCountChanged);
    QSignalSpy topmost(&window, &QuintelWindow::topmostPopupContentItemChanged);

    window.registerDialogRefCounter(&a);
    window.registerDialogRefCounter(&a);
    EXPECT_EQ(window.dialogCount(), 2);
    window.unregisterDialogRefCounter(&a);
    EXPECT_EQ(window.dialogCount(), 1);

    window.registerDialogRefCounter(&b);
    EXPECT_EQ(window.topmostPopupContentItem(), &itemA);
    const int signalled = topmost.size();
    b.setItem(&itemB);
    EXPECT_EQ(window.topmostPopupContentItem(), &itemB);
    EXPECT_EQ(topmost.size(), signalled + 1);

    DialogRefCounter stranger;
    count.clear();
    // Removing a counter that was not registered still signals the count.
    window.unregisterDialogRefCounter(&stranger);
    EXPECT_EQ(count.size(), 1);
    window.unregisterDialogRefCounter(&a);
    window.unregisterDialogRefCounter(&b);
}

// The counter stays registered when its item is destroyed. It then holds null and is passed over,
// so itemA becomes the topmost item, with one signal.
TEST(QuintelWindowTest, DestroyedContentItemReadsNullAndTheTopmostMovesOn)
{
    QuintelWindow window;
    DialogRefCounter a;
    DialogRefCounter b;
    QQuickItem itemA;
    auto itemB = std::make_unique<QQuickItem>();
    a.setItem(&itemA);
    b.setItem(itemB.get());
    window.registerDialogRefCounter(&a);
    window.registerDialogRefCounter(&b);
    ASSERT_EQ(window.topmostPopupContentItem(), itemB.get());

    QSignalSpy topmost(&window, &QuintelWindow::topmostPopupContentItemChanged);
    itemB.reset();
    EXPECT_EQ(b.item(), nullptr);
    EXPECT_EQ(window.topmostPopupContentItem(), &itemA);
    EXPECT_EQ(topmost.size(), 1);
    window.unregisterDialogRefCounter(&a);
    window.unregisterDialogRefCounter(&b);
}

// The margins are the frame's size around the window, and the frame must fit too: y = 5 with a 30
// px frame on top would put the title bar at -25, so y becomes 30. A rectangle beyond the right
// edge goes to x = 0, not to the nearest fit. The size is kept in each case.
TEST(QuintelWindowTest, PlacementTable)
{
    const QList<QRect> oneScreen { QRect(0, 0, 1920, 1040) };
    struct Case {
        const char* name;
        QRect requested;
        QMargins margins;
        QPoint expected;
    };
    const Case cases[] = {
        { "band on the screen: unchanged", QRect(200, 100, 400, 300), QMargins(8, 30, 8, 8),
            QPoint(200, 100) },
        { "top too high: below the frame", QRect(200, 5, 400, 300), QMargins(8, 30, 8, 8), QPoint(200, 30) },
        { "no frame: the point lies in the area", QRect(200, 5, 400, 300), QMargins(), QPoint(200, 5) },
        { "right of every screen: to the left edge", QRect(2500, 100, 400, 300), QMargins(), QPoint(0, 100) },
        { "above and left: the area's corner", QRect(-900, -900, 400, 300), QMargins(4, 20, 4, 4),
            QPoint(4, 20) },
    };
    for (const Case& c : cases) {
        // Not a value the function is expected to give, so a result of 0 must have been written by
        // it.
        int index = -2;
        const QRect placed = QuintelWindow::placeGeometry(c.requested, oneScreen, c.margins, &index);
        EXPECT_EQ(placed.topLeft(), c.expected) << c.name;
        EXPECT_EQ(placed.size(), c.requested.size()) << c.name;
        EXPECT_EQ(index, 0) << c.name;
    }
    int index = 0;
    // With no screens the rectangle comes back unchanged and the index is -1.
    EXPECT_EQ(QuintelWindow::placeGeometry(QRect(5, 5, 10, 10), {}, QMargins(), &index), QRect(5, 5, 10, 10));
    EXPECT_EQ(index, -1);
}

// x = 1200 lies on the second screen. The single ratio signal relies on the two screens having
// different device pixel ratios, since an unchanged ratio is not announced.
TEST(QuintelWindowTest, SetGeometryAndScreenMovesTheWindowToTheChosenScreen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "the test runs on the two-screen offscreen configuration";
    QuintelWindow window;
    QSignalSpy screenChanged(&window, &QuintelWindow::screenChanged);
    QSignalSpy ratioChanged(&window, &QuintelWindow::devicePixelRatioChanged);
    const QRect placed = window.setGeometryAndScreen(QRect(1200, 100, 300, 200));
    EXPECT_EQ(placed, QRect(1200, 100, 300, 200));
    EXPECT_EQ(window.screen(), screens[1]);
    ASSERT_GE(screenChanged.size(), 1);
    EXPECT_EQ(screenChanged.last()[0].value<QScreen*>(), screens[1]);
    EXPECT_DOUBLE_EQ(window.devicePixelRatio(), screens[1]->devicePixelRatio());
    ASSERT_EQ(ratioChanged.size(), 1);

    // A DPI signal whose ratio is unchanged is not announced again.
    QMetaObject::invokeMethod(&window, "updateDevicePixelRatio");
    EXPECT_EQ(ratioChanged.size(), 1);
}

TEST(QuintelWindowTest, ActivationAndRaise)
{
    QuintelWindow window;
    EXPECT_FALSE(window.wasRecentlyActivated());
    window.resize(200, 100);
    window.show();
    window.raiseAndActivateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isActive());
    // Changing a flag and raising again must not cost an already active window its activation.
    window.setWindowFlagStaysOnTop(true);
    window.raiseAndActivateWindow();
    EXPECT_TRUE(window.isActive());
}

// Two dialogs stand side by side under the content item, each with an item inside, and one item is
// outside both. The parent passed to the constructor owns the item, so the plain pointers are
// freed with the window.
class DialogCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QuintelWindow>();
        root = window->contentItem();
        outside = new QQuickItem(root);
        dialogA = new QQuickItem(root);
        insideA = new QQuickItem(dialogA);
        dialogB = new QQuickItem(root);
        insideB = new QQuickItem(dialogB);
    }

    // The first call attaches a DialogCheck to the item and later calls return the same object. A
    // changed answer therefore shows that it followed the window's counters.
    static bool behind(QQuickItem* item)
    {
        return qobject_cast<DialogCheck*>(qmlAttachedPropertiesObject<DialogCheck>(item))->isBehindDialog();
    }

    std::unique_ptr<QuintelWindow> window;
    QQuickItem* root = nullptr;
    QQuickItem* outside = nullptr;
    QQuickItem* dialogA = nullptr;
    QQuickItem* insideA = nullptr;
    QQuickItem* dialogB = nullptr;
    QQuickItem* insideB = nullptr;
};

// A counter created under the content item registers itself, and its destruction unregisters it.
// With B on top, even the inside of A is behind; the content item, which holds the dialogs, is
// not.
TEST_F(DialogCheckTest, ItemsOutsideTheTopmostDialogAreBehindIt)
{
    auto counterA = std::make_unique<DialogRefCounter>(root);
    counterA->setItem(dialogA);
    EXPECT_EQ(window->dialogCount(), 1);
    EXPECT_FALSE(behind(insideA));
    EXPECT_TRUE(behind(outside));
    EXPECT_FALSE(behind(root));

    auto counterB = std::make_unique<DialogRefCounter>(root);
    counterB->setItem(dialogB);
    EXPECT_TRUE(behind(insideA));
    EXPECT_FALSE(behind(insideB));

    counterB.reset();
    EXPECT_FALSE(behind(insideA));
    counterA.reset();
    EXPECT_FALSE(behind(outside));
    EXPECT_EQ(window->dialogCount(), 0);
}

TEST_F(DialogCheckTest, CounterWithoutItemCountsButHidesNothing)
{
    DialogRefCounter counter(root);
    EXPECT_EQ(window->dialogCount(), 1);
    EXPECT_FALSE(behind(outside));
    counter.setItem(dialogA);
    EXPECT_TRUE(behind(outside));

    // Leaving the window keeps the last value.
    outside->setParentItem(nullptr);
    EXPECT_TRUE(behind(outside));
    // setParentItem(nullptr) removed the visual parent, not the owner. Deleting the item takes it
    // off its owner's list, so it is not freed twice.
    delete outside;
}

// A plain QQuickWindow keeps no dialog count, and a plain QObject is in no window, so both
// attached objects read false.
TEST(DialogCheckOtherTest, PlainWindowsAndNonVisualObjectsReadFalse)
{
    QQuickWindow plain;
    QQuickItem item(plain.contentItem());
    DialogRefCounter counter(plain.contentItem());
    counter.setItem(&item);
    auto* check = qobject_cast<DialogCheck*>(qmlAttachedPropertiesObject<DialogCheck>(&item));
    EXPECT_FALSE(check->isBehindDialog());
    QObject plainObject;
    auto* objectCheck = qobject_cast<DialogCheck*>(qmlAttachedPropertiesObject<DialogCheck>(&plainObject));
    EXPECT_FALSE(objectCheck->isBehindDialog());
}

// Clearing the QObject parent leaves the unique_ptr as the one owner, or the window would delete
// the counter as well. The visual parent stays, so the counter is still registered when the window
// goes.
TEST(DialogCheckOtherTest, CounterOutlivingItsWindowDoesNotCallIt)
{
    auto window = std::make_unique<QuintelWindow>();
    std::unique_ptr<DialogRefCounter> counter = std::make_unique<DialogRefCounter>(window->contentItem());
    counter->setParent(nullptr); // owned here, still an item of the window
    EXPECT_EQ(window->dialogCount(), 1);
    window.reset();
    EXPECT_EQ(counter->registeredWindow(), nullptr);
    counter.reset(); // would call the destroyed window if it had not forgotten it
}

} // namespace
