// The screenshot walk of the stage (screenshot_walk.h), in its own start: ada in demo-room with
// one, twelve and forty fake participants (the last twenty-eight VIPs), the speaker view, grace
// sharing her screen in the media view, the share menu open, grace's raised hand, the region frame
// before and while sharing and with the whiteboard on, and the mini window over the minimised main
// window. A second start walks grace into waiting-room, where she waits alone: the waiting view.
// A third start, on the harness's private PulseAudio server (where the audio device menus are
// offered), opens the microphone button's audio device menu on the stage and the mini window's
// audio pop-up. The files are "stage-NN-...", "waiting-view-NN-..." and "audio-menus-NN-...", the
// lists walk-stage.txt, walk-waiting-view.txt and walk-audio-menus.txt.

#include <vector>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

#include "app.h"
#include "app_state.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "screenshot_walk.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using screenshotwalk::desktopSize;
using screenshotwalk::exposedWindow;
using screenshotwalk::pressWhenShown;
using screenshotwalk::restingItems;
using screenshotwalk::snackbarShows;
using screenshotwalk::Step;
using testclient::TestClient;
using View = AppState::ViewState;

// Builds three tables of steps and hands each to walkThrough from a test of its own. In an entry
// one lambda moves the client on and another is polled until the screen has settled. The steps
// lean on each other: fake users, grace's probe, the shared region and the minimised window carry
// over, so moving or dropping one affects those after it. Besides the client, the steps share the
// `grace` pointer, set in the media step and used by the two after the share menu. The window
// finders serve both to choose the window pictured and to check that it is there.
const QString demoRoom = QStringLiteral("demo-room");

// Grace in demo-room, sharing her screen from the media step on; the harness ends her probe.
testclient::ProbeUser* grace = nullptr;

// The count includes the client's own user: ada with one fake user gives 2.
int usersInRoom(TestClient& client)
{
    return int(client.app().userModel()->users().size());
}

::testing::AssertionResult addFakeUsers(TestClient& client, int count, bool vip)
{
    // Adds to the users already there: the calls with 1, 11 and 28 make 40, and with ada 41.
    const QJsonObject reply = client.platformControl(
        QJsonObject { { "cmd", "fakeUsers" }, { "room", demoRoom }, { "count", count }, { "vip", vip } });
    // The reply must list exactly as many users as were asked for in this call. A short answer
    // then fails here with the platform's error text, not later as a gallery that never fills.
    if (!reply.value(QStringLiteral("ok")).toBool()
        || reply.value(QStringLiteral("users")).toArray().size() != count)
        return ::testing::AssertionFailure() << "the platform added no fake users: "
                                             << reply.value(QStringLiteral("error")).toString().toStdString();
    return ::testing::AssertionSuccess();
}

// The gallery at rest with `users` in the room and a tile loaded for each.
bool galleryOf(TestClient& client, int users)
{
    // Compares the user model, the grid's own count and the tiles at full opacity, because each
    // can lag behind the one before. The counts must be equal, so a tile left over from a user who
    // has gone holds the step back too.
    const QQuickItem* grid = client.item(QStringLiteral("videoGrid"));
    return usersInRoom(client) == users && grid && grid->property("userCount").toInt() == users
        && restingItems(QStringLiteral("videoGridTile")) == users;
}

// The parameter is unused; it is there so that the function fits Step::window. The result is null
// until the window is exposed, so the conditions that call this also wait for the frame to appear.
QQuickWindow* regionFrame(TestClient&)
{
    return exposedWindow(QStringLiteral("regionSelectWindow"));
}

// Looked up by name on each call like the region frame, so no pointer to the window is kept
// between steps.
QQuickWindow* miniWindow(TestClient&)
{
    return exposedWindow(QStringLiteral("miniWindow"));
}

// Ada logged in and in demo-room. The first home view of the run offers the company choice: the
// current one is kept.
::testing::AssertionResult adaInDemoRoom(TestClient& client)
{
    ::testing::AssertionResult done = client.logInAsAda();
    // An AssertionResult tests as true on success. Each action runs only after the one before
    // succeeded, so the first failure's message is the one returned.
    if (done)
        done = pressWhenShown(client, QStringLiteral("buttonSelectCompany_demo-company"));
    return done ? client.join(demoRoom) : done;
}

// Entries fill Step in member order: name, reach, view, items, condition, holds, then window and
// followsTheme where the defaults do not fit. The region steps give regionFrame and false:
// pictured at the frame's own size, the light and dark pictures must be identical. The mini window
// keeps followsTheme at true, so its dark picture must be darker. Seven main-window steps at 6
// pictures and four others at 3 make 54.
std::vector<Step> stageSteps()
{
    return {
        { QStringLiteral("gallery-2"),
            [](TestClient& client) {
                // The first step starts from a client that is not logged in, so it includes the
                // log-in and the company choice; the two galleries after it only add users.
                const ::testing::AssertionResult done = adaInDemoRoom(client);
                return done ? addFakeUsers(client, 1, false) : done;
            },
            View::Stage,
            { { QStringLiteral("stageView"), {} }, { QStringLiteral("stageLayoutGalleryView"), {} },
                { QStringLiteral("videoGrid"), {} } },
            QStringLiteral("ada and one fake user in demo-room, a resting tile each"),
            [](TestClient& client) { return galleryOf(client, 2); } },
        { QStringLiteral("gallery-13"), [](TestClient& client) { return addFakeUsers(client, 11, false); },
            View::Stage,
            { { QStringLiteral("stageLayoutGalleryView"), {} }, { QStringLiteral("videoGrid"), {} } },
            QStringLiteral("ada and twelve fake users, a resting tile each"),
            [](TestClient& client) { return galleryOf(client, 13); } },
        { QStringLiteral("gallery-41-vip"), [](TestClient& client) { return addFakeUsers(client, 28, true); },
            View::Stage,
            { { QStringLiteral("stageLayoutGalleryView"), {} }, { QStringLiteral("videoGrid"), {} } },
            QStringLiteral("ada and forty fake users, twenty-eight of them VIPs, a resting tile each"),
            [](TestClient& client) { return galleryOf(client, 41); } },
        { QStringLiteral("speaker"),
            [](TestClient& client) {
                // The step before left the main window at 360x768; the chip is clicked at the
                // desktop size.
                desktopSize(client);
                // The chip toggles the layout: this click leaves the gallery, and the same click
                // in the media step returns to it.
                return client.click(QStringLiteral("toolMenuChipLayout"));
            },
            View::Stage,
            { { QStringLiteral("stageLayoutSpeakerView"), {} },
                { QStringLiteral("stageLayoutSpeakerStage"), {} },
                { QStringLiteral("stageLayoutSpeakerThumbRow"), {} } },
            QStringLiteral("the layout chip switched to the speaker view, the gallery gone"),
            [](TestClient& client) {
                // Waiting for the gallery to be gone, not only for the speaker view to show, keeps
                // a moment with both views out of the pictures.
                return client.item(QStringLiteral("stageLayoutGalleryView")) == nullptr;
            } },
        // Back in the gallery, the fake users gone: grace shares her screen.
        { QStringLiteral("media"),
            [](TestClient& client) {
                desktopSize(client);
                ::testing::AssertionResult done = client.click(QStringLiteral("toolMenuChipLayout"));
                // Sent whether or not the click succeeded; the check below changes `done` only if
                // it is still a success, so a failed click keeps its own message.
                const QJsonObject removed = client.platformControl(
                    QJsonObject { { "cmd", "fakeUsers" }, { "room", demoRoom }, { "remove", "all" } });
                if (done && !removed.value(QStringLiteral("ok")).toBool())
                    done = ::testing::AssertionFailure() << "the fake users were not removed";
                if (done) {
                    // startProbeUser returns a reference, and its address is kept for the hand
                    // commands of later steps. The arguments make the probe send a screen as it
                    // joins.
                    grace = &client.startProbeUser(QStringLiteral("grace@example.com"), demoRoom,
                        { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode),
                            QStringLiteral("--send"), QStringLiteral("screen") });
                    done = grace->waitUntilConnected();
                }
                return done;
            },
            View::Stage, { { QStringLiteral("stageLayoutGalleryView"), {} } },
            QStringLiteral("grace's screen live in the gallery's media view, her tile and ada's beside "
                           "it (a slim window embeds no media view)"),
            [](TestClient& client) {
                const QQuickItem* gallery = client.item(QStringLiteral("stageLayoutGalleryView"));
                // Two users, ada and grace: this also waits until the tiles of the forty fake
                // users have gone.
                if (!gallery || !galleryOf(client, 2))
                    return false;
                // The condition is checked at both sizes. A layout state beginning with "slim" has
                // no embedded video to wait for and passes at once; a state that is neither
                // "embedded" nor slim keeps the walk waiting.
                if (gallery->property("layoutState").toString() != QStringLiteral("embedded"))
                    return gallery->property("layoutState").toString().startsWith(QStringLiteral("slim"));
                // The media view being there does not mean that frames arrive, so the video must
                // be both ready and live, with exactly one media view at full opacity.
                const QQuickItem* video = client.item(QStringLiteral("mediaViewVideo"));
                return video && video->isVisible() && video->property("ready").toBool()
                    && video->property("live").toBool() && restingItems(QStringLiteral("mediaView")) == 1;
            } },
        { QStringLiteral("share-menu"),
            [](TestClient& client) {
                desktopSize(client);
                return client.click(QStringLiteral("buttonMenuMediaShare"));
            },
            View::Stage, { { QStringLiteral("contextMenuMediaShare"), {} } },
            QStringLiteral("the share menu open and at rest"),
            [](TestClient& client) {
                const QQuickItem* menu = client.item(QStringLiteral("contextMenuMediaShare"));
                // isOpen alone does not end the wait: the menu must also have finished showing, or
                // the grab could catch it on the way.
                return menu && menu->property("isOpen").toBool() && !menu->property("isAboutToShow").toBool();
            } },
        { QStringLiteral("snackbar-hand-raised"),
            [](TestClient& client) {
                // The menu was left open by the step before. It is closed by name through the
                // meta-object system, since its QML type has no C++ class here.
                QMetaObject::invokeMethod(client.item(QStringLiteral("contextMenuMediaShare")), "close");
                // A menu that no longer exists counts as closed, as it may be unloaded once it
                // shuts.
                if (!client.waitFor([&] {
                        const QQuickItem* menu = client.item(QStringLiteral("contextMenuMediaShare"));
                        return !menu || !menu->property("isOpen").toBool();
                    }))
                    return ::testing::AssertionFailure() << "the share menu did not close";
                // `grace` is null unless the media step has run, so this step cannot stand in a
                // table without it.
                return grace ? grace->command(QStringLiteral("hand raise"))
                             : ::testing::AssertionFailure() << "grace is not in the room";
            },
            View::Stage, { { QStringLiteral("snackbarHandRaised"), {} } },
            QStringLiteral("grace's raised hand told in a snackbar, the share menu closed"),
            [](TestClient& client) { return snackbarShows(client, QStringLiteral("snackbarHandRaised")); } },
        // The region frame, over the right half of the screen, before sharing.
        { QStringLiteral("region-before-sharing"),
            [](TestClient& client) {
                // Lowers the hand raised in the step before, so that it does not carry over into
                // the following steps.
                if (grace)
                    grace->command(QStringLiteral("hand lower"));
                // Set before the share is toggled on, so that the rectangle is in place when the
                // frame opens. It spans x 660 to 1260 and y 200 to 600.
                client.eval(
                    QStringLiteral("app.settings.captureRegionRect.value = Qt.rect(660, 200, 600, 400)"));
                return client
                           .eval(QStringLiteral(
                               "app.video.toggleMediaDeviceInput("
                               "app.video.regionShareCaptureDeviceProxyModel.getFirstAvailable())"))
                           .toBool()
                    ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure() << "the region share did not start";
            },
            View::Stage, { { QStringLiteral("regionSelectWindowShareButton"), {} } },
            QStringLiteral("the region frame shown, its share button offered, nothing shared yet"),
            [](TestClient& client) {
                // The frame is open in this step and in the next; the screen input still being off
                // is what tells them apart.
                return regionFrame(client)
                    && !client.eval(QStringLiteral("app.video.enableScreenInput")).toBool();
            },
            regionFrame, false },
        { QStringLiteral("region-sharing"),
            [](TestClient& client) { return client.click(QStringLiteral("regionSelectWindowShareButton")); },
            View::Stage, { { QStringLiteral("regionSelectWindowTitleBar"), {} } },
            QStringLiteral("the region shared, the share button gone"),
            [](TestClient& client) {
                // The button may be removed or only hidden once sharing starts; either counts as
                // gone.
                const QQuickItem* button = client.item(QStringLiteral("regionSelectWindowShareButton"));
                return regionFrame(client)
                    && client.eval(QStringLiteral("app.video.enableScreenInput")).toBool()
                    && !(button && button->isVisible());
            },
            regionFrame, false },
        { QStringLiteral("region-whiteboard"),
            [](TestClient& client) {
                // The frame is fetched again and not kept from the step before, as a window closed
                // in the meantime would leave a dangling pointer.
                QQuickWindow* frame = regionFrame(client);
                if (!frame)
                    return ::testing::AssertionFailure() << "the region frame is gone";
                // Switches the whiteboard on through the window's property, without a click. The
                // overlay and the first colour among the step's items show that the frame has
                // followed.
                frame->setProperty("annotate", true);
                return ::testing::AssertionSuccess();
            },
            View::Stage,
            { { QStringLiteral("regionSelectWindowDrawOverlay"), {} },
                { QStringLiteral("regionSelectWindowColor0"), {} } },
            QStringLiteral("the whiteboard on over the shared region, its colours offered"),
            [](TestClient& client) {
                const QQuickWindow* frame = regionFrame(client);
                return frame && frame->property("annotate").toBool();
            },
            regionFrame, false },
        // The share ended, the main window minimised: the mini window.
        { QStringLiteral("mini-window"),
            [](TestClient& client) {
                // A frame that is already gone is no failure: the wait below decides whether the
                // share has ended.
                if (QQuickWindow* frame = regionFrame(client))
                    frame->close();
                // The window flag and the screen input can change at different moments, so both
                // are awaited before the main window is minimised.
                if (!client.waitForEval(
                        QStringLiteral("!app.regionSelectionWindowOpen && !app.video.enableScreenInput")))
                    return ::testing::AssertionFailure() << "the region share did not end";
                // Nothing in this table restores the main window, so this step stays last. The
                // view check still passes while it is minimised, since it reads the app state and
                // not the window.
                client.window()->showMinimized();
                return client.waitForEval(QStringLiteral("app.windowIsMinimized && app.showMiniWindow"))
                    ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure() << "minimising did not show the mini window";
            },
            View::Stage, { { QStringLiteral("miniWindowContent"), {} } },
            QStringLiteral("the main window minimised, the mini window shown"),
            [](TestClient& client) { return miniWindow(client) != nullptr; }, miniWindow },
    };
}

// Grace, not a moderator of waiting-room, alone there: she waits.
std::vector<Step> waitingSteps()
{
    // The waiting view belongs to the stage and has no view state of its own, so the step asks for
    // View::Stage and the waiting items tell it from a gallery. One main-window step gives 6
    // pictures.
    return {
        { QStringLiteral("waiting"),
            [](TestClient& client) {
                ::testing::AssertionResult done = client.logInAsGrace();
                return done ? client.join(QStringLiteral("waiting-room")) : done;
            },
            View::Stage,
            { { QStringLiteral("stageView"), {} }, { QStringLiteral("stageLayoutWaitingView"), {} },
                { QStringLiteral("stageLayoutWaitingInfoCell"), {} } },
            QStringLiteral("grace waiting alone in waiting-room"),
            [](TestClient& client) {
                // The own user can still be null while the room's state is arriving; the condition
                // then simply stays false and is asked again.
                const User* self = client.app().userModel()->self();
                return self && self->inWaitingRoom();
            } },
    };
}

// The menu is reached through the button's property instead of by name. Null stands for a missing
// button as well as for a menu not created yet, and the callers treat both alike.
QObject* microphoneMenu(TestClient& client)
{
    QQuickItem* microphone = client.item(QStringLiteral("buttonMenuMicrophone"));
    return microphone ? microphone->property("deviceMenu").value<QObject*>() : nullptr;
}

// The pop-up is a window of its own, so it is found among the windows and pictured at its own
// size.
QQuickWindow* miniWindowAudioPopup(TestClient&)
{
    return exposedWindow(QStringLiteral("windowMenuPopupSelectAudioDeviceOptions"));
}

// Ada alone in demo-room with the sound server's devices: the microphone button's menu, then the
// mini window's pop-up of the same menu.
std::vector<Step> audioSteps()
{
    // This walk has its own start, so it logs ada in again and finds none of the fake users or
    // grace from the stage walk. Its two steps give 6 and 3 pictures.
    return {
        { QStringLiteral("audio-device-menu"),
            [](TestClient& client) {
                ::testing::AssertionResult done = adaInDemoRoom(client);
                // The devices can be listed later than the room is joined; without this wait the
                // right click could come before there is a menu to open.
                if (done && !client.waitForEval(QStringLiteral("app.audio.hasAudioDevices")))
                    done = ::testing::AssertionFailure() << "the sound server's devices are not listed";
                if (!done)
                    return done;
                desktopSize(client);
                // Looked up after the resize, so that the button is the one shown in the desktop
                // layout.
                QQuickItem* microphone = client.visibleItem(QStringLiteral("buttonMenuMicrophone"));
                if (!microphone)
                    return ::testing::AssertionFailure() << "no microphone button";
                // The right button opens the device menu. The click waits until the button is
                // still, because the layout may be moving after the resize.
                return client.clickWhenStill(
                    microphone, QStringLiteral("microphone button"), Qt::RightButton);
            },
            View::Stage, { { QStringLiteral("buttonMenuMicrophone"), {} } },
            QStringLiteral("the microphone button's audio device menu open and at rest, its devices listed"),
            [](TestClient& client) {
                const QObject* menu = microphoneMenu(client);
                // The three counts are added before the comparison with 0, so one entry of one
                // kind is enough: 1 + 0 + 0 passes. Only entries at full opacity count, so the
                // menu must have finished fading in.
                return menu && menu->property("isOpen").toBool() && !menu->property("isAboutToShow").toBool()
                    && restingItems(QStringLiteral("audioDeviceEntryOutput"))
                        + restingItems(QStringLiteral("audioDeviceEntryInput"))
                        + restingItems(QStringLiteral("audioDeviceEntryLinked"))
                    > 0;
            } },
        { QStringLiteral("mini-window-audio"),
            [](TestClient& client) {
                // Closes the menu of the step before. No menu at all is fine here, and the wait
                // below accepts it too.
                if (QObject* menu = microphoneMenu(client))
                    QMetaObject::invokeMethod(menu, "close");
                if (!client.waitFor([&] {
                        const QObject* menu = microphoneMenu(client);
                        return !menu || !menu->property("isOpen").toBool();
                    }))
                    return ::testing::AssertionFailure() << "the audio device menu did not close";
                // Minimised only after the menu has closed, so that no menu of the main window is
                // left open beside the mini window.
                client.window()->showMinimized();
                if (!client.waitForEval(QStringLiteral("app.windowIsMinimized && app.showMiniWindow")))
                    return ::testing::AssertionFailure() << "minimising did not show the mini window";
                // The controls show only under the pointer: the pop-up opens as a right click on the
                // microphone opens it, and keeps them shown.
                if (!client.waitForEval(QStringLiteral("!!miniWindowLoader.item && miniWindowLoader.item.menu"
                                                       ".audioDevicesOffered")))
                    return ::testing::AssertionFailure() << "the mini window offers no audio device menu";
                // open() reports whether the pop-up opened. That it is also placed and exposed is
                // left to the step's condition, as both can come later.
                return client.eval(QStringLiteral("miniWindowLoader.item.menu.audioDevicePopup.open()"))
                           .toBool()
                    ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure() << "the audio pop-up did not open";
            },
            View::Stage, {}, QStringLiteral("the mini window's audio device pop-up open and placed"),
            [](TestClient& client) {
                // Open, placed and exposed can come true at different moments. Without the last
                // two the walk could take the pop-up's size before it is final, and that size is
                // the one it is pictured at.
                return client
                           .eval(QStringLiteral(
                               "miniWindowLoader.item.menu.audioDevicePopup.isOpen"
                               " && miniWindowLoader.item.menu.audioDevicePopup.menuPopup.placed"))
                           .toBool()
                    && miniWindowAudioPopup(client) != nullptr;
            },
            miniWindowAudioPopup },
    };
}

// Adds nothing to ClientTest, which provides `client`; a class of its own gives the walk its own
// test suite, so it can be chosen by name.
class ScreenshotWalkStage : public ClientTest { };

TEST_F(ScreenshotWalkStage, EveryStepInEveryTheme)
{
    screenshotwalk::walkThrough(client, QStringLiteral("stage"), stageSteps());
    // The probe belongs to the harness and does not outlive it, so the pointer is cleared for
    // whatever runs next in this process. This line is reached even if the walk fails: an ASSERT
    // inside walkThrough returns only from that function.
    grace = nullptr;
}

// Kept apart from the stage walk because it logs in as grace, which needs a client that nobody has
// logged in to yet.
class ScreenshotWalkStageWaiting : public ClientTest { };

TEST_F(ScreenshotWalkStageWaiting, EveryStepInEveryTheme)
{
    // The name becomes the prefix of the files: the only step's first picture is
    // "waiting-view-01-waiting-light-1280x800.png".
    screenshotwalk::walkThrough(client, QStringLiteral("waiting-view"), waitingSteps());
}

} // namespace

namespace {

class ScreenshotWalkStageAudio : public ClientTest { };

TEST_F(ScreenshotWalkStageAudio, EveryStepInEveryTheme)
{
    // The prefix "audio-menus-" differs from those of the other two walks, so clearing old
    // pictures for one walk leaves the others' in place in the shared folder.
    screenshotwalk::walkThrough(client, QStringLiteral("audio-menus"), audioSteps());
}

} // namespace
