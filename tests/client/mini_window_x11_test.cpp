// The mini window on the real X server: ada in process and hedy as a child korvanta program in the
// demo room. Minimised, ada's client shows its floating window at its first size, kept above the
// others, with ada (the room's one VIP) as its speaker and hedy in its small gallery; its menus open as
// windows of their own, above their button when there is no room below; restoring the main window takes the
// mini window away. On two screens, sharing the screen that holds ada's main window switches to the
// mini window until the main window is back.
//
// Xvfb runs without a window manager: what X reports of a window (its place, size, state property
// and existence) is what the client itself asked for.

#include <algorithm>
#include <cstdio>

#include <QGuiApplication>
#include <QJsonObject>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "second_client.h"
#include "test_client.h"

// Last: Xlib's macros (None, Status, ...) would clash with the names above.
#include <X11/Xlib.h>

namespace {

class MiniWindowX11 : public ClientTest {
protected:
    ::testing::AssertionResult minimise()
    {
        client.window()->showMinimized();
        return becomes(QStringLiteral("app.windowIsMinimized && app.showMiniWindow"));
    }

    // The X window of the window that holds the item, 0 without the item.
    unsigned long windowOf(const QString& objectName)
    {
        QQuickItem* item = client.item(objectName);
        if (item == nullptr || item->window() == nullptr)
            return 0;
        return static_cast<unsigned long>(item->window()->winId());
    }

    // Where X has the window (relative to the root: there is no window manager to reparent it)
    // and whether it is mapped; an empty rectangle for a window X does not know.
    QRect xGeometry(unsigned long window, bool* viewable = nullptr)
    {
        if (window == 0 || !client.x().stackingOrder().contains(window))
            return {};
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(static_cast<Display*>(client.x().display()), window, &attributes) == 0)
            return {};
        if (viewable != nullptr)
            *viewable = attributes.map_state == IsViewable;
        return QRect(attributes.x, attributes.y, attributes.width, attributes.height);
    }

    static QString userIdOf(const QQuickItem* tile)
    {
        const QObject* user = tile != nullptr ? tile->property("user").value<QObject*>() : nullptr;
        return user != nullptr ? user->property("id").toString() : QString();
    }

    // The participant's tile among the item's descendants.
    static QQuickItem* tileOf(QQuickItem* item, const QString& userId)
    {
        if (item == nullptr)
            return nullptr;
        if (item->property("viewState").isValid() && userIdOf(item) == userId)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = tileOf(child, userId))
                return found;
        }
        return nullptr;
    }

    ::testing::AssertionResult xGeometryBecomes(unsigned long window, const QRect& expected)
    {
        QRect last;
        bool viewable = false;
        const bool reached = client.waitFor([&] {
            client.x().sync();
            last = xGeometry(window, &viewable);
            return viewable && last == expected;
        });
        if (reached)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "X has the window at " << last.x() << "," << last.y() << " " << last.width() << "x"
            << last.height() << (viewable ? "" : " unmapped") << ", not " << expected.x() << ","
            << expected.y() << " " << expected.width() << "x" << expected.height();
    }
};

} // namespace

TEST_F(MiniWindowX11, MinimisedAdaSeesHedyInAFloatingWindowAboveTheOthers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testclient::SecondClient::Options options = testclient::SecondClient::hedy();
    options.camera = true;
    options.cameraArguments = QStringList { QStringLiteral("--name"), QStringLiteral("Hedy Camera") };
    testclient::SecondClient hedy(options, folder.path());

    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(hedy.start());
    ASSERT_TRUE(hedy.logIn());
    ASSERT_TRUE(hedy.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(becomes(QStringLiteral("App.userModel.getUserById('user-hedy') !== null")));
    ASSERT_TRUE(becomes(QStringLiteral("app.uiFeatureAccessManager.featureMiniWindowAvailable")));
    const bool hedyHasCamera = hedy.camera() == testclient::SecondClient::Camera::Ready;

    // Minimised: the mini window shows at its first size in the corner of the screen, asks to be
    // kept above.
    ASSERT_TRUE(client.eval(QStringLiteral("app.settings.enableMiniWindowOnAppMinimize.value")).toBool());
    ASSERT_TRUE(minimise());
    ASSERT_TRUE(client.waitFor([&] { return windowOf(QStringLiteral("miniWindowContent")) != 0; }));
    const unsigned long mini = windowOf(QStringLiteral("miniWindowContent"));
    ASSERT_NE(mini, static_cast<unsigned long>(client.window()->winId()));
    ASSERT_TRUE(becomes(QStringLiteral("miniWindowLoader.item.windowUtils.windowSettingsRestored")));
    const QRect area = client.eval(QStringLiteral("miniWindowLoader.item.screen.availableGeometry")).toRect();
    const QRect initial = client.eval(QStringLiteral("miniWindowLoader.item.initialGeometry")).toRect();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_GT(initial.x(), area.x());
    EXPECT_GT(initial.y(), area.y());
    EXPECT_TRUE(xGeometryBecomes(mini, QRect(initial.topLeft(), QSize(384, 230))));
    EXPECT_TRUE(
        client.x().atomListProperty(mini, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(becomes(QStringLiteral("miniWindowLoader.item.onStage")));

    // In the speaker layout ada, the room's one VIP, is the speaker, herself included.
    const QString speaker = QStringLiteral("miniWindowLoader.item.speakerLogic.speaker");
    EXPECT_TRUE(
        becomes(speaker + QStringLiteral(" !== null && ") + speaker + QStringLiteral(".id === 'user-ada'")));
    QQuickItem* speakerTile = client.item(QStringLiteral("miniWindowSpeakerVideo"));
    ASSERT_NE(speakerTile, nullptr);
    EXPECT_TRUE(speakerTile->isVisible());
    EXPECT_TRUE(client.waitFor([&] { return userIdOf(speakerTile) == QLatin1String("user-ada"); }));

    // The small gallery holds hedy's tile: her camera's picture where her camera runs, else her
    // camera off.
    client.eval(QStringLiteral("app.settings.miniWindowStageLayout.value = StageLayout.Layout.GalleryView"));
    EXPECT_TRUE(client.waitFor([&] { return !speakerTile->isVisible(); }));
    QQuickItem* hedyTile = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        hedyTile
            = tileOf(client.item(QStringLiteral("miniWindowGalleryLoader")), QStringLiteral("user-hedy"));
        return hedyTile != nullptr && hedyTile->isVisible();
    }));
    const QString expectedState = hedyHasCamera ? QStringLiteral("picture") : QStringLiteral("userState");
    EXPECT_TRUE(client.waitFor([&] { return hedyTile->property("viewState").toString() == expectedState; }))
        << "her tile shows " << hedyTile->property("viewState").toString().toStdString() << ", not "
        << expectedState.toStdString();
    // Nothing is shared: the medium stays out of sight.
    EXPECT_FALSE(client.eval(QStringLiteral("miniWindowLoader.item.mediaView.visible")).toBool());

    // Ada shares her screen and picks it in the mini window: the medium covers the gallery; in the
    // speaker layout the speaker's square sits in its corner. Once the share ends the medium is no
    // longer live; putting it away brings the speaker back.
    const QString window = QStringLiteral("miniWindowLoader.item");
    client.eval(QStringLiteral("app.settings.showFullScreenShareInfo.value = false"));
    ASSERT_TRUE(
        client
            .eval(QStringLiteral("app.video.toggleMediaDeviceInput(app.video.screenCaptureDeviceProxyModel"
                                 ".getFirstAvailable())"))
            .toBool());
    const QString ada = QStringLiteral("App.userModel.getUserById('user-ada')");
    ASSERT_TRUE(becomes(ada + QStringLiteral(".screensharing && ") + window
        + QStringLiteral(".mediaController.mediaAvailable")));
    client.eval(window + QStringLiteral(".mediaController.userMediaSelector.selectUser(") + ada
        + QStringLiteral(")"));
    EXPECT_TRUE(becomes(window + QStringLiteral(".mediaView.visible && ") + window
        + QStringLiteral(".mediaView.opacity === 1 && ") + window
        + QStringLiteral(".mediaView.mediaVideoElement.user.id === 'user-ada'")));
    EXPECT_TRUE(becomes(window + QStringLiteral(".mediaView.mediaVideoElement.ready")));
    EXPECT_FALSE(hedyTile->isVisible());
    client.eval(QStringLiteral("app.settings.miniWindowStageLayout.value = StageLayout.Layout.SpeakerView"));
    QQuickItem* square = client.item(QStringLiteral("miniWindowMediaSpeakerThumb"));
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(client.waitFor([&] {
        return square->isVisible()
            && userIdOf(client.item(QStringLiteral("miniWindowMediaSpeakerTile"))) == "user-ada";
    }));
    EXPECT_FALSE(speakerTile->isVisible());
    client.eval(QStringLiteral("app.video.stopAndResetMediaInput()"));
    // The ended share's picture goes with its stream: no element, or one that is not live.
    EXPECT_TRUE(becomes(QStringLiteral("!app.video.enableScreenInput && (!") + window
        + QStringLiteral(".mediaView.mediaVideoElement || !") + window
        + QStringLiteral(".mediaView.mediaVideoElement.live)")));
    client.eval(window + QStringLiteral(".mediaController.userMediaSelector.deselectUser()"));
    EXPECT_TRUE(becomes(QStringLiteral("!") + window + QStringLiteral(".mediaView.visible")));
    EXPECT_TRUE(client.waitFor([&] { return speakerTile->isVisible(); }));

    // Near the bottom of the screen a menu's window opens above its button, 8 pixels apart, at
    // the size it asked for.
    client.eval(QStringLiteral("miniWindowLoader.item.y = %1").arg(area.y() + area.height() - 230));
    EXPECT_TRUE(xGeometryBecomes(mini, QRect(initial.x(), area.y() + area.height() - 230, 384, 230)));
    client.eval(QStringLiteral("miniWindowLoader.item.menu.cameraSharePopup.open()"));
    ASSERT_TRUE(becomes(QStringLiteral("miniWindowLoader.item.menu.cameraSharePopup.isOpen"
                                       " && miniWindowLoader.item.menu.cameraSharePopup.menuPopup.placed")));
    QQuickItem* camera = client.item(QStringLiteral("windowMenuPopupContent"));
    ASSERT_NE(camera, nullptr);
    const unsigned long popup = static_cast<unsigned long>(camera->window()->winId());
    const QPointF buttonTop
        = client.eval(QStringLiteral("miniWindowLoader.item.menu.cameraButton.mapToGlobal(0, 0)")).toPointF();
    const QSize popupSize(
        client.eval(QStringLiteral("miniWindowLoader.item.menu.cameraSharePopup.menuPopup.width")).toInt(),
        client.eval(QStringLiteral("miniWindowLoader.item.menu.cameraSharePopup.menuPopup.height")).toInt());
    EXPECT_EQ(popupSize.width(), 280);
    ASSERT_GT(popupSize.height(), 1);
    const double buttonWidth
        = client.eval(QStringLiteral("miniWindowLoader.item.menu.cameraButton.width")).toDouble();
    const int expectedX = qRound(std::max<double>(area.x() + 8,
        std::min<double>(buttonTop.x() + buttonWidth / 2 - popupSize.width() / 2.0,
            area.x() + area.width() - popupSize.width() - 8)));
    const double buttonHeight
        = client.eval(QStringLiteral("miniWindowLoader.item.menu.cameraButton.height")).toDouble();
    ASSERT_GT(buttonTop.y() + buttonHeight + 8 + popupSize.height(), area.y() + area.height() - 8)
        << "the pop-up would fit below its button";
    const int expectedY = qRound(buttonTop.y() - popupSize.height() - 8);
    EXPECT_TRUE(xGeometryBecomes(popup, QRect(expectedX, expectedY, popupSize.width(), popupSize.height())));
    EXPECT_TRUE(
        client.x().atomListProperty(popup, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    client.eval(QStringLiteral("miniWindowLoader.item.menu.cameraSharePopup.close()"));
    EXPECT_TRUE(client.waitFor([&] {
        client.x().sync();
        return !client.x().stackingOrder().contains(popup);
    }));

    // Restored, the main window leaves the mini-window mode and the floating window is gone.
    client.window()->showNormal();
    EXPECT_TRUE(becomes(QStringLiteral("!app.windowIsMinimized && !app.showMiniWindow")));
    EXPECT_TRUE(client.waitFor([&] {
        client.x().sync();
        return client.item(QStringLiteral("miniWindowContent")) == nullptr
            && !client.x().stackingOrder().contains(mini);
    }));

    if (!hedyHasCamera)
        std::printf("hedy's camera is unavailable here, her tile was checked with the camera off: %s\n",
            qPrintable(hedy.cameraMessage()));
    EXPECT_TRUE(hedy.stop());
}

namespace {

// Ada alone in demo-room on two screens side by side: sharing the screen her main window is on
// switches to the mini window, so that the others do not see the window mirrored into itself;
// sharing the other screen, or with the switch turned off, keeps the main window.
class MiniWindowScreenShare : public MiniWindowX11 {
protected:
    // The screen device of that index on the desktop, as a QML expression.
    static QString screenDevice(int index)
    {
        const QString first = QStringLiteral("app.video.screenCaptureDeviceProxyModel.getFirstAvailable()");
        return QStringLiteral("(%1.index === %2 ? %1 : app.video.screenCaptureDeviceProxyModel"
                              ".getFirstAvailable(%1))")
            .arg(first)
            .arg(index);
    }
};

struct ScreenShareCase {
    const char* name;
    bool ownScreen;
    bool switchOn;
    bool miniWindow;
};

} // namespace

TEST_F(MiniWindowScreenShare, SharingTheMainWindowsScreenShowsTheMiniWindowUntilTheWindowIsBack)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(becomes(QStringLiteral("app.uiFeatureAccessManager.featureMiniWindowAvailable"
                                       " && app.video.screenCaptureDeviceCount === 2")));
    // The switch is on by default where windows can be several.
    ASSERT_TRUE(client.eval(QStringLiteral("app.settings.enableMiniWindowOnMainAppScreenShare.value")).toBool());
    client.eval(QStringLiteral("app.settings.showFullScreenShareInfo.value = false"));
    // The main window on the second screen, so that the first device is not simply its screen.
    client.window()->setPosition(QGuiApplication::screens().at(1)->geometry().topLeft() + QPoint(100, 100));
    ASSERT_TRUE(client.waitFor([&] { return client.window()->screen() == QGuiApplication::screens().at(1); }));
    ASSERT_FALSE(client.eval(QStringLiteral("app.showMiniWindow || app.windowIsMinimized")).toBool());

    const ScreenShareCase cases[] = {
        { "the other screen", false, true, false },
        { "its screen, the switch off", true, false, false },
        { "its screen", true, true, true },
    };
    for (const ScreenShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        client.eval(QStringLiteral("app.settings.enableMiniWindowOnMainAppScreenShare.value = %1")
                        .arg(c.switchOn ? QStringLiteral("true") : QStringLiteral("false")));
        const QString device = screenDevice(c.ownScreen ? 1 : 0);
        ASSERT_EQ(client.eval(device + QStringLiteral(".index")).toInt(), c.ownScreen ? 1 : 0);
        ASSERT_TRUE(client.eval(QStringLiteral("app.video.toggleMediaDeviceInput(%1)").arg(device)).toBool());
        ASSERT_TRUE(becomes(QStringLiteral("app.video.enableScreenInput"
                                           " && App.userModel.getUserById('user-ada').screensharing")));
        if (!c.miniWindow) {
            // The decision falls as the share starts: the main window stays as it is.
            EXPECT_FALSE(client.eval(QStringLiteral("app.showMiniWindow || app.windowIsMinimized")).toBool());
            EXPECT_EQ(client.item(QStringLiteral("miniWindowContent")), nullptr);
            client.eval(QStringLiteral("app.video.stopAndResetMediaInput()"));
            ASSERT_TRUE(becomes(QStringLiteral("!app.video.enableScreenInput")));
            continue;
        }

        // The main window gives way to the mini window, a window of its own that X shows, with the
        // share in its status bar.
        ASSERT_TRUE(becomes(QStringLiteral("app.showMiniWindow && app.windowIsMinimized")));
        ASSERT_TRUE(client.waitFor([&] { return windowOf(QStringLiteral("miniWindowContent")) != 0; }));
        const unsigned long mini = windowOf(QStringLiteral("miniWindowContent"));
        EXPECT_NE(mini, static_cast<unsigned long>(client.window()->winId()));
        bool viewable = false;
        EXPECT_TRUE(client.waitFor([&] {
            client.x().sync();
            return !xGeometry(mini, &viewable).isEmpty() && viewable;
        }));
        EXPECT_TRUE(becomes(QStringLiteral("miniWindowLoader.item.onStage")));
        EXPECT_TRUE(client.waitFor([&] {
            QQuickItem* indicator = client.item(QStringLiteral("indicatorShareStatusMediaShare"));
            return indicator != nullptr && indicator->property("show").toBool();
        }));

        // Ada ends the share; the share leaves the status bar.
        client.eval(QStringLiteral("app.video.stopAndResetMediaInput()"));
        EXPECT_TRUE(becomes(QStringLiteral("!app.video.enableScreenInput"
                                           " && !App.userModel.getUserById('user-ada').screensharing")));
        EXPECT_TRUE(client.waitFor([&] {
            QQuickItem* indicator = client.item(QStringLiteral("indicatorShareStatusMediaShare"));
            return indicator == nullptr || !indicator->property("show").toBool();
        }));

        // Back in the main window: the mini window mode ends and its window is gone.
        client.window()->showNormal();
        EXPECT_TRUE(becomes(QStringLiteral("!app.windowIsMinimized && !app.showMiniWindow")));
        EXPECT_TRUE(client.waitFor([&] {
            client.x().sync();
            return client.item(QStringLiteral("miniWindowContent")) == nullptr
                && !client.x().stackingOrder().contains(mini);
        }));
    }
}
