// Sharing between two real clients on two screens side by side with a compositing manager: ada in
// process shares a screen, a region or a window showing colour bands, and hedy, the korvanta
// program in a child on the same display, must show those bands in her window. What hedy shows is
// read back from the screen's pixels, so every check is of what a viewer really sees.

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QQuickItem>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "second_client.h"
#include "test_client.h"
#include "x11_test_support.h"

namespace {

// Four saturated bands; their hues are far apart and far from the whiteboard's green, the second of
// its colours. Each share shows them in an order of its own, none of them found in a row of two
// others side by side, so a picture left over from an earlier share never passes for a new one.
const QList<QColor> bandColours { QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 0, 255),
    QColor(255, 0, 255) };
const QList<QList<int>> bandOrders { { 0, 1, 2, 3 }, { 3, 2, 1, 0 }, { 1, 3, 0, 2 }, { 2, 0, 3, 1 } };
const QColor strokeColour(0x14, 0xcc, 0x73);

// The window shared in these tests: the four bands across its width.
class BandsWindow : public QRasterWindow {
public:
    BandsWindow()
    {
        setTitle(QStringLiteral("Colour bands"));
        setObjectName(QStringLiteral("colourBandsWindow"));
    }
    void setOrder(const QList<int>& order)
    {
        _order = order;
        update();
    }
    const QList<int>& order() const { return _order; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int w = width() / bandColours.size();
        for (int i = 0; i < bandColours.size(); ++i)
            painter.fillRect(QRect(i * w, 0, i == bandColours.size() - 1 ? width() - i * w : w, height()),
                bandColours.at(_order.at(i)));
    }

private:
    QList<int> _order = bandOrders.first();
};

// The index of the band whose hue `c` has (within a tolerance), -1 for anything else (greys, dark
// or pale colours, other hues).
int bandOf(const QColor& c, const QList<QColor>& bands)
{
    if (c.hsvSaturationF() < 0.5 || c.valueF() < 0.4)
        return -1;
    for (int i = 0; i < bands.size(); ++i) {
        int d = std::abs(c.hsvHue() - bands.at(i).hsvHue());
        d = std::min(d, 360 - d);
        if (d <= 22)
            return i;
    }
    return -1;
}

// Whether a row of `image` shows all the bands in `order`, each at least `minRun` pixels wide (so
// the soft edges a video codec leaves between two bands count for nothing).
bool showsBands(const QImage& image, const QList<int>& order, int minRun = 6)
{
    for (int y = 0; y < image.height(); y += 3) {
        QList<int> sequence;
        int current = -1;
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const int band = bandOf(image.pixelColor(x, y), bandColours);
            run = band == current ? run + 1 : 1;
            current = band;
            if (band >= 0 && run == minRun && (sequence.isEmpty() || sequence.last() != band))
                sequence.append(band);
        }
        for (qsizetype i = 0; i + order.size() <= sequence.size(); ++i) {
            bool inOrder = true;
            for (qsizetype b = 0; b < order.size() && inOrder; ++b)
                inOrder = sequence.at(i + b) == order.at(b);
            if (inOrder)
                return true;
        }
    }
    return false;
}

// Where `image` shows the bands: the bounding box of their pixels (empty when there are none).
QRect bandsArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (bandOf(image.pixelColor(x, y), bandColours) >= 0)
                area |= QRect(x, y, 2, 2);
    return area;
}

// The pixels of the stroke's hue within `area` of the image. Only the shared picture counts:
// hedy's own window has greens of its own (a speaking ring, a badge) that come and go.
int strokePixels(const QImage& image, const QRect& area)
{
    const QRect inside = area & image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += bandOf(image.pixelColor(x, y), { strokeColour }) == 0 ? 1 : 0;
    return count;
}

QWindow* windowNamed(const QString& name)
{
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

// The first item below `root` (itself included) that `match` accepts.
QQuickItem* findItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& match)
{
    if (!root)
        return nullptr;
    if (match(root))
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, match))
            return found;
    }
    return nullptr;
}

// The name an entry of the share menu shows for its device (its own text, else the device's).
QString deviceName(QQuickItem* item)
{
    QQuickItem* label = findItem(
        item, [](QQuickItem* child) { return child->objectName() == QLatin1String("videoDeviceName"); });
    if (label && !label->property("text").toString().isEmpty())
        return label->property("text").toString();
    if (!item->property("text").toString().isEmpty())
        return item->property("text").toString();
    auto* device = item->property("device").value<QObject*>();
    return device ? device->property("name").toString() : QString();
}

class StageEndToEndShare : public ClientTest {
protected:
    // Ada's main window on screen `adaScreen`, hedy's on the other one; the bands window on top of
    // ada's window at `bands` (global coordinates).
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_TRUE(folder.isValid());
    }

    void arrange(int adaScreen, const QRect& bands)
    {
        const QRect ada = QGuiApplication::screens().at(adaScreen)->geometry();
        hedyScreen = QGuiApplication::screens().at(1 - adaScreen)->geometry();
        client.window()->setGeometry(ada.adjusted(0, 0, -ada.width() / 4, -ada.height() / 4));

        // Hedy's window fills her screen: seeded in her settings as a stored geometry.
        const QString settings = folder.filePath(QStringLiteral("data/korvanta/settings"));
        QDir().mkpath(settings);
        QFile ini(settings + QStringLiteral("/app_settings_local.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[General]\nMainWindowGeometry=@Rect(%1 %2 %3 %4)\n")
                      .arg(hedyScreen.x())
                      .arg(hedyScreen.y())
                      .arg(hedyScreen.width())
                      .arg(hedyScreen.height())
                      .toLatin1());
        ini.close();

        bandsWindow.setGeometry(bands);
        bandsWindow.show();
        bandsWindow.raise();
        ASSERT_TRUE(client.waitFor([this] { return bandsWindow.isExposed(); }));
    }

    void bringBothIn()
    {
        keepTheMainWindowWhileSharingItsScreen();
        ASSERT_TRUE(client.logInAsAda());
        ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
        ASSERT_TRUE(hedy.start());
        ASSERT_TRUE(hedy.logIn());
        ASSERT_TRUE(hedy.join(QStringLiteral("demo-room")));
        ASSERT_TRUE(client.waitForEval(QStringLiteral("App.userModel.getUserById('user-hedy') !== null")));
        ASSERT_NE(hedy.window(client.x()), 0ul);
        ASSERT_TRUE(client.waitForEval(QStringLiteral("app.video.screenInputPossible")));
        bandsWindow.raise();
    }

    // Sharing the screen the main window is on hands over to the floating mini window, which comes
    // up activated at the screen's corner; the window system here has no manager to minimise the main
    // window meanwhile. These tests are about what reaches hedy and which window asks for attention,
    // so ada keeps her main window (the mini window has tests of its own).
    void keepTheMainWindowWhileSharingItsScreen()
    {
        client.eval(QStringLiteral("app.settings.enableMiniWindowOnMainAppScreenShare.value = false"));
    }

    // What hedy's screen shows now.
    QImage hedyPixels() const
    {
        QScreen* screen = QGuiApplication::screenAt(hedyScreen.center());
        return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    }
    // Until hedy's screen shows the bands in the order the bands window has now. When it never
    // does, what it showed last is kept beside the test's output for a look. A screen or a region
    // shows whatever is on top there: ada's window can come up over the bands once her share
    // starts (there is no window manager to keep the stacking), so `keepBandsOnTop` raises them
    // while waiting; which window is on top is not what these tests are about.
    ::testing::AssertionResult hedySeesBands(bool keepBandsOnTop = false)
    {
        QImage last;
        if (client.waitFor([&] {
                if (keepBandsOnTop)
                    bandsWindow.raise();
                last = hedyPixels();
                return showsBands(last, bandsWindow.order());
            }))
            return ::testing::AssertionSuccess();
        const QString file
            = QDir::current().absoluteFilePath(QStringLiteral("share-media-hedy-%1.png").arg(++_missedLooks));
        last.save(file);
        return ::testing::AssertionFailure() << "hedy's screen is kept in " << file.toStdString();
    }
    // The next share's order: what hedy showed before cannot pass for it.
    void reorderBands(int phase)
    {
        bandsWindow.setOrder(bandOrders.at(phase));
        bandsWindow.raise();
    }

    // The share menu of the stage header, opened by its button.
    // Why the last openShareMenu() gave no menu.
    std::string shareMenuTrouble;

    QQuickItem* openShareMenu()
    {
        shareMenuTrouble.clear();
        QQuickItem* button = client.item(QStringLiteral("buttonMenuMediaShare"));
        QQuickItem* menu = client.item(QStringLiteral("contextMenuMediaShare"));
        if (!button || !menu)
            return nullptr;
        // The menu closes when its window loses the focus: ada's window takes it first, as after
        // the user's click on it, and the bands go back on top.
        client.x().focusAndRaise(client.window()->winId());
        if (!client.waitFor([this, button] { return client.window()->isActive() && button->isEnabled(); })) {
            shareMenuTrouble = std::string("ada's window ") + (client.window()->isActive() ? "is" : "is not")
                + " active, the share button " + (button->isEnabled() ? "is" : "is not") + " enabled";
            return nullptr;
        }
        bandsWindow.raise();
        // The button is clicked where it stands once it has stayed there for a quarter of a second
        // (a person entering moves the stage's header about); a click that opened nothing, because
        // the button moved under it all the same, is made again, as a user would.
        for (int attempt = 0; attempt < 3 && !menu->property("isOpen").toBool(); ++attempt) {
            QPointF last(-1e9, -1e9);
            QElapsedTimer unchanged;
            unchanged.start();
            if (!client.waitFor([&] {
                    const QPointF at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
                    if (at != last || !button->isVisible() || !button->isEnabled()) {
                        last = at;
                        unchanged.restart();
                        return false;
                    }
                    return unchanged.elapsed() >= 250;
                })) {
                shareMenuTrouble = "the share button never stood still, shown and enabled";
                return nullptr;
            }
            client.click(button);
            client.waitFor([menu] { return menu->property("isOpen").toBool(); }, 5000);
        }
        if (!menu->property("isOpen").toBool()) {
            shareMenuTrouble = std::string("three clicks on the share button opened no menu; ada's window ")
                + (client.window()->isActive() ? "is" : "is not") + " active";
            return nullptr;
        }
        return menu;
    }
    // Opens a page of the menu's stack ("screenPage", "applicationPage").
    QQuickItem* openPage(QQuickItem* menu, const char* page)
    {
        auto* stack = menu->property("stackView").value<QQuickItem*>();
        if (!stack)
            return nullptr;
        auto* item = stack->property(page).value<QQuickItem*>();
        QMetaObject::invokeMethod(
            stack, "push", Q_ARG(QVariant, QVariant::fromValue(item)), Q_ARG(QVariant, false));
        return item;
    }
    // The entry (its button, on a grid page) of the device whose name holds `name`; null for none.
    static QQuickItem* deviceEntry(QQuickItem* page, const QString& name)
    {
        QQuickItem* entry = findItem(page, [&](QQuickItem* item) {
            return item->isVisible()
                && (item->objectName() == QLatin1String("videoDeviceGridDelegate")
                    || item->objectName() == QLatin1String("videoDeviceListEntry"))
                && deviceName(item).contains(name);
        });
        if (entry && entry->objectName() == QLatin1String("videoDeviceGridDelegate"))
            entry = findItem(entry, [](QQuickItem* item) {
                return item->objectName() == QLatin1String("videoDevicePreviewButton");
            });
        return entry;
    }

    // Clicks the entry of the device whose name holds `name` on a device page. The window page
    // lays out its entries (and may make them anew) as the window list and its previews come in:
    // with `settled` the click is only meant for an entry that stays the same item in the same
    // place for a quarter of a second of frames. Each look finds the entry again, so one that goes
    // is never touched.
    ::testing::AssertionResult chooseDevice(QQuickItem* page, const QString& name, bool settled = false)
    {
        QPointer<QQuickItem> entry;
        QPointF last(-1e9, -1e9);
        QElapsedTimer unchanged;
        unchanged.start();
        const bool found = client.waitFor([&] {
            QQuickItem* now = deviceEntry(page, name);
            if (now && !settled) {
                entry = now;
                return true;
            }
            const QPointF at = now ? now->mapToScene(QPointF(now->width() / 2, now->height() / 2)) : last;
            if (!now || now != entry || at != last) {
                entry = now;
                last = at;
                unchanged.restart();
                return false;
            }
            return unchanged.elapsed() >= 250;
        });
        if (!found) {
            QStringList names;
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (item->objectName() == QLatin1String("videoDeviceGridDelegate")
                    || item->objectName() == QLatin1String("videoDeviceListEntry"))
                    names << deviceName(item);
                for (QQuickItem* child : item->childItems())
                    walk(child);
            };
            walk(page);
            return ::testing::AssertionFailure()
                << "no entry named " << name.toStdString() << (settled ? " that stays in place" : "")
                << ", among " << names.join(QLatin1Char(',')).toStdString();
        }
        client.click(entry.data());
        return ::testing::AssertionSuccess();
    }

    // The name of the device shared now, screen or window.
    QString sharedDeviceName()
    {
        return client
            .eval(QStringLiteral("app.video.selectedApplicationCaptureDevice"
                                 " ? app.video.selectedApplicationCaptureDevice.name"
                                 " : (app.video.selectedScreenCaptureDevice"
                                 " ? app.video.selectedScreenCaptureDevice.name : '')"))
            .toString();
    }

    // Shares the screen named `name` through the menu, confirming the warning.
    void shareScreenThroughMenu(const QString& name)
    {
        client.eval(QStringLiteral("app.settings.showFullScreenShareInfo.value = true"));
        QQuickItem* menu = openShareMenu();
        ASSERT_NE(menu, nullptr) << shareMenuTrouble;
        QQuickItem* page = openPage(menu, "screenPage");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(chooseDevice(page, name));
        // The warning comes first; nothing is shared until it is confirmed.
        ASSERT_TRUE(client.waitFor([this] {
            return client.item(QStringLiteral("buttonScreenShareSensitiveInformationStart")) != nullptr;
        }));
        EXPECT_FALSE(client.eval(QStringLiteral("app.video.enableScreenInput")).toBool());
        ASSERT_TRUE(client.click(QStringLiteral("buttonScreenShareSensitiveInformationStart")));
        ASSERT_TRUE(client.waitForEval(QStringLiteral("app.video.enableScreenInput")));
        if (menu->property("isOpen").toBool())
            QMetaObject::invokeMethod(menu, "close");
        bandsWindow.raise();
    }

    // Shares the first screen straight away, the warning switched off.
    ::testing::AssertionResult shareFirstScreenWithoutWarning()
    {
        client.eval(QStringLiteral("app.settings.showFullScreenShareInfo.value = false"));
        if (client
                .eval(
                    QStringLiteral("app.video.toggleMediaDeviceInput(app.video.screenCaptureDeviceProxyModel"
                                   ".getFirstAvailable())"))
                .toBool())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the first screen was not shared";
    }

    QTemporaryDir folder;
    testclient::SecondClient hedy { testclient::SecondClient::hedy(), folder.path() };
    BandsWindow bandsWindow;
    QRect hedyScreen;
    int _missedLooks = 0;
};

// The whole screen, shared through the menu once its warning is confirmed, reaches hedy; stopping
// ends her media view.
TEST_F(StageEndToEndShare, ScreenSharedThroughTheMenuReachesHedy)
{
    arrange(0, QRect(200, 200, 800, 400));
    bringBothIn();
    ASSERT_FALSE(showsBands(hedyPixels(), bandsWindow.order()))
        << "hedy's window shows no bands before anything is shared";
    EXPECT_EQ(client.eval(QStringLiteral("app.userMediaSelectorProxyModel.size")).toInt(), 0)
        << "nobody counts as sharing before anyone shares";

    shareScreenThroughMenu(QStringLiteral("Screen 1"));
    EXPECT_TRUE(hedySeesBands(true)) << "hedy's media view shows ada's screen";
    client.eval(QStringLiteral("app.video.stopMediaInput()"));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.video.enableScreenInput")));
    EXPECT_TRUE(client.waitFor([&] { return !showsBands(hedyPixels(), bandsWindow.order()); }))
        << "hedy's media view ends with the share";

    EXPECT_TRUE(hedy.stop());
}

// A region over the bands reaches hedy, and so does a whiteboard stroke drawn on it; a screen chosen
// while the region's frame is open closes the frame and is what hedy gets.
TEST_F(StageEndToEndShare, RegionWithAStrokeThenAScreenChosenWithTheFrameOpenReachHedy)
{
    arrange(0, QRect(200, 200, 800, 400));
    bringBothIn();

    reorderBands(1);
    client.eval(QStringLiteral("app.settings.captureRegionRect.value = Qt.rect(240, 180, 720, 440)"));
    ASSERT_TRUE(client
                    .eval(QStringLiteral(
                        "app.video.toggleMediaDeviceInput(app.video.regionShareCaptureDeviceProxyModel"
                        ".getFirstAvailable())"))
                    .toBool());
    ASSERT_TRUE(client.waitFor(
        [] { return windowNamed("regionSelectWindow") && windowNamed("regionSelectWindow")->isExposed(); }));
    QWindow* frame = windowNamed(QStringLiteral("regionSelectWindow"));
    ASSERT_TRUE(client.click(QStringLiteral("regionSelectWindowShareButton")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.video.enableScreenInput")));
    ASSERT_TRUE(hedySeesBands(true)) << "hedy's media view shows the region";
    // The frame back over the bands, to be drawn on.
    frame->raise();
    client.x().sync();

    const QImage before = hedyPixels();
    const QRect shared = bandsArea(before);
    const int strokeBefore = strokePixels(before, shared);
    frame->setProperty("annotate", true);
    // Drawn in the whiteboard's green (its second colour).
    frame->setProperty("drawColor", strokeColour);
    auto* overlay = client.item(QStringLiteral("regionSelectWindowDrawOverlay"));
    ASSERT_NE(overlay, nullptr);
    x11test::XClient& x = client.x();
    // A few strokes across the bands, drawn with the pointer; the frame handles each motion before
    // the next, as it would a hand's.
    const auto step = [&] {
        x.sync();
        QCoreApplication::processEvents();
    };
    for (int row = 0; row < 6; ++row) {
        const int y = 300 + row * 4;
        x.movePointer(300, y);
        step();
        x.pressButton();
        step();
        for (int px = 310; px <= 900; px += 10) {
            x.movePointer(px, y);
            step();
        }
        x.releaseButton();
        step();
    }
    ASSERT_TRUE(client.waitFor([overlay] { return overlay->property("strokeCount").toInt() >= 1; }))
        << "the frame takes the pointer's strokes";
    int strokeAfter = 0;
    EXPECT_TRUE(client.waitFor([&] {
        strokeAfter = strokePixels(hedyPixels(), shared);
        return strokeAfter > strokeBefore + 100;
    })) << "the stroke reaches hedy: "
        << strokeBefore << " pixels of its colour before, " << strokeAfter << " after, within " << shared.x()
        << "," << shared.y() << " " << shared.width() << "x" << shared.height();
    frame->setProperty("annotate", false);

    reorderBands(2);
    ASSERT_TRUE(shareFirstScreenWithoutWarning());
    EXPECT_TRUE(client.waitFor([] { return windowNamed("regionSelectWindow") == nullptr; }))
        << "the region's frame goes";
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("!app.regionSelectionWindowOpen && app.video.enableScreenInput"
                       " && app.video.selectedScreenCaptureDeviceType === VideoDeviceInfo.Screen")));
    bandsWindow.raise();
    EXPECT_TRUE(hedySeesBands(true)) << "the screen chosen with the frame open reaches hedy";

    EXPECT_TRUE(hedy.stop());
}

// The bands window, chosen on the menu's window page, reaches hedy whole while ada's window covers
// part of it; stopping ends hedy's media view, no last picture stays and nothing is listed as shared.
TEST_F(StageEndToEndShare, WindowChosenInTheMenuReachesHedyAndStoppingEndsHerView)
{
    arrange(0, QRect(200, 200, 800, 400));
    bringBothIn();

    reorderBands(3);
    QQuickItem* menu = openShareMenu();
    ASSERT_NE(menu, nullptr) << shareMenuTrouble;
    QQuickItem* page = openPage(menu, "applicationPage");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(chooseDevice(page, QStringLiteral("Colour bands"), true));
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("app.video.enableApplicationInput && !app.video.enableScreenInput")));
    EXPECT_TRUE(sharedDeviceName().contains(QStringLiteral("Colour bands")))
        << "the window chosen is the one shared, not " << sharedDeviceName().toStdString();
    if (menu->property("isOpen").toBool())
        QMetaObject::invokeMethod(menu, "close");
    // Partly under ada's window now, the window is still what hedy gets, whole.
    bandsWindow.lower();
    EXPECT_TRUE(hedySeesBands()) << "hedy's media view shows the shared window";

    client.eval(QStringLiteral("app.video.stopMediaInput()"));
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("!app.video.enableApplicationInput && !app.video.enableScreenInput")));
    EXPECT_TRUE(client.waitFor([&] { return !showsBands(hedyPixels(), bandsWindow.order()); }))
        << "hedy's media view ends with the share";
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.userMediaSelectorProxyModel.size === 0")))
        << "nothing is listed as shared any more";

    EXPECT_TRUE(hedy.stop());
}

// With two screens the menu numbers them and marks each with an index window; the second screen
// chosen there is the one hedy gets.
TEST_F(StageEndToEndShare, SecondScreenChosenInTheMenuReachesHedy)
{
    // Ada and the bands on the second screen, hedy on the first.
    arrange(1, QRect(1280 + 200, 200, 800, 400));
    bringBothIn();

    QQuickItem* menu = openShareMenu();
    ASSERT_NE(menu, nullptr) << shareMenuTrouble;
    QQuickItem* page = openPage(menu, "screenPage");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(client.waitFor([] {
        return windowNamed("screenIndexInfoWindow0") && windowNamed("screenIndexInfoWindow1")
            && windowNamed("screenIndexInfoWindow0")->isVisible()
            && windowNamed("screenIndexInfoWindow1")->isVisible();
    })) << "one index window per screen";
    QMetaObject::invokeMethod(menu, "close");

    // The bands show on the second screen only.
    ASSERT_FALSE(showsBands(hedyPixels(), bandsWindow.order()));
    shareScreenThroughMenu(QStringLiteral("Screen 2"));
    // Ada's window can come up over the bands once the menu has closed (its screen index windows
    // give the focus back to it); which screen is shared is the question here, so the bands stay on
    // top.
    EXPECT_TRUE(hedySeesBands(true)) << "hedy's media view shows the second screen";
    EXPECT_TRUE(hedy.stop());
}

// The shared content popped out by a double click on ada's media view: the pop-out alerts for a
// new sharer but not for ada's own share, and its close brings the content back to the stage.
TEST_F(StageEndToEndShare, PopOutAlertsForANewSharerAndItsCloseReturnsTheContent)
{
    keepTheMainWindowWhileSharingItsScreen();
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
        { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode), QStringLiteral("--send"),
            QStringLiteral("screen") });

    QQuickItem* area = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        area = client.item(QStringLiteral("mediaViewPopoutMouseArea"));
        return area && area->isVisible() && area->width() > 0 && area->window() == client.window();
    })) << "grace's share shows in ada's media view";
    const QPoint centre = area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
    QTest::mouseDClick(client.window(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.mediaWindowPoppedOut")));
    ASSERT_TRUE(client.waitFor(
        [] { return windowNamed("mediaPopoutWindow") && windowNamed("mediaPopoutWindow")->isExposed(); }));
    QWindow* popout = windowNamed(QStringLiteral("mediaPopoutWindow"));
    EXPECT_TRUE(client.waitFor([this, popout] {
        QQuickItem* inside = client.item(QStringLiteral("mediaViewPopoutMouseArea"));
        return inside && inside->window() == popout;
    })) << "the media view is in the pop-out";

    // The user works in another window: an active window asks for no attention.
    x11test::XClient& x = client.x();
    const unsigned long other = x.createWindowBelow(QRect(0, 0, 200, 200), Qt::darkGray);
    x.focusAndRaise(other);
    x.movePointer(100, 100);
    ASSERT_TRUE(client.waitFor([&] { return !popout->isActive() && !client.window()->isActive(); }));
    x.watchWindowManagerRequests();
    const auto popoutAttention = [&](const QList<x11test::WindowManagerRequest>& requests) {
        return std::any_of(requests.cbegin(), requests.cend(), [&](const x11test::WindowManagerRequest& r) {
            return r.window == static_cast<unsigned long>(popout->winId())
                && r.type == QLatin1String("_NET_WM_STATE") && r.data.value(0) == 1
                && r.atomNames.contains(QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION"));
        });
    };

    // Ada's own share joins the list without an alert.
    ASSERT_TRUE(shareFirstScreenWithoutWarning());
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.userMediaSelectorProxyModel.size === 2")));
    QList<x11test::WindowManagerRequest> requests;
    // The alert would follow the list's change at once; a second of quiet shows there is none.
    const auto quietUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    client.waitFor([&] {
        requests.append(x.takeWindowManagerRequests());
        return std::chrono::steady_clock::now() >= quietUntil;
    });
    EXPECT_FALSE(popoutAttention(requests)) << "ada's own share made the pop-out alert";

    EXPECT_FALSE(popout->isActive() || client.window()->isActive())
        << "ada's own share brought her windows to the front";

    // A new sharer makes it alert.
    client.startProbeUser(QStringLiteral("hedy@example.com"), QStringLiteral("demo-room"),
        { QStringLiteral("--send"), QStringLiteral("screen") });
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.userMediaSelectorProxyModel.size === 3")));
    EXPECT_TRUE(client.waitFor([&] {
        requests.append(x.takeWindowManagerRequests());
        return popoutAttention(requests);
    })) << "hedy's new share did not make the pop-out alert";
    client.eval(QStringLiteral("app.video.stopMediaInput()"));

    // Closed by the user: the content goes back to the stage.
    popout->close();
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.mediaWindowPoppedOut")));
    EXPECT_TRUE(client.waitFor([] { return windowNamed("mediaPopoutWindow") == nullptr; }));
    EXPECT_TRUE(client.waitFor([this] {
        QQuickItem* back = client.item(QStringLiteral("mediaViewPopoutMouseArea"));
        return back && back->isVisible() && back->window() == client.window();
    })) << "the media view is on the stage again";
}

} // namespace
