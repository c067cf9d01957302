// The quick setup on the real client, reached from a join link handed to the running client, with
// the PulseAudio back end on the harness's private server: the room's name over the panel, the
// microphone open and its level measured while the view shows (a tone in the server's pipe
// source; the server's record streams seen through pactl), both stopped once the view is left,
// the wide panel of a 16:9 room, and "Join room" on through Connecting to the stage. Beside the
// audio select the right column holds the camera select and the camera effects select: with two
// korvanta-fakecam cameras (skipped with the reason where FUSE is missing) a choice in the camera
// select switches the camera; without a camera the select says so and stays disabled. Each CTest
// entry is one fresh start of the client (tests/client/CMakeLists.txt).

#include <cmath>
#include <memory>

#include <QJsonArray>
#include <QSignalSpy>
#include <QUrl>

#include "app.h"
#include "fake_camera_fixture.h"
#include "test_client.h"
#include "tone_feeder.h"

namespace {

using testclient::pactl;
using testclient::ToneFeeder;

const QString joinLink = QStringLiteral("korvanta://cmd/joinRoom?companyId=demo-company&roomId=demo-room");

std::unique_ptr<FakeCamera> alphaCam;
std::unique_ptr<FakeCamera> betaCam;
FakeCamera::Start camerasStart = FakeCamera::Start::Unavailable;
QString camerasMessage;

class QuickSetupCameraStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The device folder is set before anything lists cameras, so that only our cameras (or
        // none) are seen.
        if (!testclient::runsSuite("QuickSetupCameras") && !testclient::runsSuite("QuickSetupNoCamera"))
            return;
        FakeCamera::folder();
        if (!testclient::runsSuite("QuickSetupCameras"))
            return;
        alphaCam
            = std::make_unique<FakeCamera>(QStringList { "--name", "Alpha Cam" }, QStringLiteral("video0"));
        betaCam
            = std::make_unique<FakeCamera>(QStringList { "--name", "Beta Cam" }, QStringLiteral("video1"));
        camerasStart = alphaCam->start();
        camerasMessage = alphaCam->message();
        if (camerasStart == FakeCamera::Start::Ready) {
            camerasStart = betaCam->start();
            camerasMessage = betaCam->message();
        }
    }
    void TearDown() override
    {
        alphaCam.reset();
        betaCam.reset();
    }
};

[[maybe_unused]] ::testing::Environment* const quickSetupCameraStart
    = ::testing::AddGlobalTestEnvironment(new QuickSetupCameraStart);

class QuickSetupView : public ClientTest {
protected:
    bool truthy(const QString& expression) { return client.eval(expression).toBool(); }

    // The record streams the private server has open on its sources: the microphone as the sound
    // server sees it, whatever the client's own flags say.
    int recordStreams()
    {
        bool ok = false;
        const QString listed = pactl(
            { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs") }, &ok);
        EXPECT_TRUE(ok) << "pactl cannot list the record streams";
        return int(listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
    }

    // The microphone and the level metering both running (open on the server, the level above
    // the silence: the tone is heard) or both stopped.
    ::testing::AssertionResult waitForAudio(bool running)
    {
        const QString manager = QStringLiteral("App.audioDeviceManager");
        const QString state = running
            ? manager + QStringLiteral(".inputOpen && ") + manager + QStringLiteral(".decibelUpdateEnabled")
            : QStringLiteral("!") + manager + QStringLiteral(".inputOpen && !") + manager
                + QStringLiteral(".decibelUpdateEnabled");
        if (!client.waitForEval(state))
            return ::testing::AssertionFailure()
                << "inputOpen " << truthy(manager + QStringLiteral(".inputOpen")) << ", decibelUpdateEnabled "
                << truthy(manager + QStringLiteral(".decibelUpdateEnabled"));
        if (!client.waitFor([&] { return (recordStreams() > 0) == running; }))
            return ::testing::AssertionFailure() << recordStreams() << " record streams on the server";
        if (running && !client.waitForEval(manager + QStringLiteral(".decibel > -20")))
            return ::testing::AssertionFailure()
                << "level " << client.eval(manager + QStringLiteral(".decibel")).toDouble() << " dB";
        return ::testing::AssertionSuccess();
    }

    // Logged in, the room made 16:9 or 4:3 on the platform, the join link handed to the running
    // client, and the quick setup shown with the tone in the microphone.
    ::testing::AssertionResult showQuickSetupFromTheLink(bool sixteenByNine)
    {
        // The level of the plain tone, without the noise reduction taking it for noise.
        const QString in = QStringLiteral("app.settingsAudioInputDevice");
        if (!client.waitForEval(in + QStringLiteral(".isReady")))
            return ::testing::AssertionFailure() << "no input device settings";
        client.eval(in + QStringLiteral(".enableDenoiser.value = false"));
        const ::testing::AssertionResult loggedIn = client.logInAsAda();
        if (!loggedIn)
            return loggedIn;
        // Nothing holds the microphone at Home: what opens it below is the quick setup.
        const ::testing::AssertionResult closed = waitForAudio(false);
        if (!closed)
            return ::testing::AssertionFailure() << "at Home: " << closed.message();
        const QJsonArray features = sixteenByNine ? QJsonArray { 8, 2 } : QJsonArray { 8 };
        const QJsonObject reply
            = client.platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("options") },
                { QStringLiteral("room"), QStringLiteral("demo-room") },
                { QStringLiteral("features"), features } });
        if (!reply.value(QStringLiteral("ok")).toBool())
            return ::testing::AssertionFailure() << "the room's features were not set";
        emit client.app().launchUrl().urlChanged(QUrl(joinLink));
        if (!client.waitForViewState(AppState::QuickSetup))
            return ::testing::AssertionFailure()
                << "view state "
                << AppState::viewStateName(client.app().appState()->viewState()).toStdString();
        if (!client.waitFor([&] {
                QQuickItem* join = client.item(QStringLiteral("buttonQuickSetupJoin"));
                return join && join->isVisible();
            }))
            return ::testing::AssertionFailure() << "the quick setup's panel did not appear";
        return ::testing::AssertionSuccess();
    }
};

// A 16:9 room: the name over the panel, the wide panel and preview; the microphone open and
// metered while the view shows. "Join room" goes through Connecting to the stage, and the view's
// metering ends with it.
TEST_F(QuickSetupView, JoinLinkShowsTheRoomAndTheAudioThenJoinConnects)
{
    ToneFeeder tone;
    ASSERT_TRUE(tone.running());
    ASSERT_TRUE(showQuickSetupFromTheLink(true));

    QQuickItem* name = client.item(QStringLiteral("quickSetupRoomName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Demo Room"));
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(waitForAudio(true));

    // The room's ratio settles after the video's hysteresis: then the panel is 840 wide and the
    // preview 16:9.
    QQuickItem* view = client.item(QStringLiteral("quickSetupView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(client.waitFor([&] { return view->property("preferredWidth").toDouble() == 840.0; }))
        << "preferred width " << view->property("preferredWidth").toDouble();
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.appState.viewState === AppState.QuickSetup && "
                                                  "app.video.faceVideoAspectRatio > 1.7")));
    auto* panel = view->property("panel").value<QQuickItem*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(client.waitFor([&] { return panel->width() == 840.0; }))
        << "panel width " << panel->width() << " in a window " << client.window()->width() << " wide";
    QQuickItem* preview = client.item(QStringLiteral("quickSetupCameraPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(client.waitFor([&] { return std::abs(preview->height() - preview->width() * 9 / 16) < 1.0; }))
        << preview->width() << "x" << preview->height();

    QSignalSpy views(client.app().appState(), &AppState::viewStateChanged);
    ASSERT_TRUE(client.click(QStringLiteral("buttonQuickSetupJoin")));
    ASSERT_TRUE(client.waitForViewState(AppState::Stage));
    ASSERT_FALSE(views.isEmpty());
    EXPECT_EQ(views.first().at(0).toInt(), int(AppState::Connecting));
    // In the room the microphone belongs to the room; nothing meters its level any more.
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!App.audioDeviceManager.decibelUpdateEnabled")));
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("quickSetupView")) == nullptr; }));
}

// A 4:3 room: the narrower panel. Back from the quick setup leaves the room for Home, and the
// microphone closes on the server and the metering stops once the view is gone.
TEST_F(QuickSetupView, BackFromTheLinksQuickSetupStopsTheAudio)
{
    ToneFeeder tone;
    ASSERT_TRUE(tone.running());
    ASSERT_TRUE(showQuickSetupFromTheLink(false));
    EXPECT_TRUE(waitForAudio(true));
    QQuickItem* view = client.item(QStringLiteral("quickSetupView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("preferredWidth").toDouble(), 776.0);

    ASSERT_TRUE(client.click(QStringLiteral("appStateViewBackButton")));
    ASSERT_TRUE(client.waitForViewState(AppState::Home));
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("quickSetupView")) == nullptr; }));
    EXPECT_TRUE(waitForAudio(false));
}

// The quick setup without the tone: logged in and the join link handed to the running client.
class QuickSetupSelects : public ClientTest {
protected:
    static QObject* object(QObject* owner, const char* name)
    {
        return owner ? owner->property(name).value<QObject*>() : nullptr;
    }

    static QString primaryText(QQuickItem* select)
    {
        QObject* text = object(select, "primaryText");
        return text ? text->property("text").toString() : QString();
    }

    ::testing::AssertionResult showQuickSetup()
    {
        return client.showQuickSetupAsAda(joinLink);
    }

    // The right column with its three selects shown, in this order from the top, above "Join room".
    ::testing::AssertionResult columnShowsTheSelects()
    {
        const QStringList names { QStringLiteral("quickSetupSelectAudioDevice"),
            QStringLiteral("quickSetupSelectDeviceCamera"),
            QStringLiteral("quickSetupSelectFaceCameraEffects"), QStringLiteral("buttonQuickSetupJoin") };
        if (!client.visibleItem(QStringLiteral("quickSetupDeviceSelects")))
            return ::testing::AssertionFailure() << "the device column does not show";
        qreal above = -1;
        for (const QString& name : names) {
            QQuickItem* item = client.visibleItem(name);
            if (!item)
                return ::testing::AssertionFailure() << name.toStdString() << " does not show";
            const qreal top = item->mapToScene(QPointF(0, 0)).y();
            if (top <= above)
                return ::testing::AssertionFailure() << name.toStdString() << " is not below the one before";
            above = top;
        }
        return ::testing::AssertionSuccess();
    }

    static QQuickItem* entryNamed(QQuickItem* root, const QString& name)
    {
        if (!root)
            return nullptr;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == QStringLiteral("selectDeviceCameraItem")
                && child->property("text").toString() == name)
                return child;
            if (QQuickItem* found = entryNamed(child, name))
                return found;
        }
        return nullptr;
    }

    // The camera select's menu entry of the camera of that name.
    static QQuickItem* cameraEntry(QQuickItem* select, const QString& name)
    {
        return entryNamed(qobject_cast<QQuickItem*>(object(object(select, "selectMenu"), "menuItems")), name);
    }

    QString selectedCamera()
    {
        return client
            .eval(QStringLiteral("(function () { const d = app.video.selectedFaceVideoCameraCaptureDevice; "
                                 "return d ? d.name : '' })()"))
            .toString();
    }
};

class QuickSetupCameras : public QuickSetupSelects { };
class QuickSetupNoCamera : public QuickSetupSelects { };

// Two cameras: the select names the camera in use and lists both, that one checked; the other one
// chosen in the menu becomes the camera in use, the select names it and the menu stays open.
TEST_F(QuickSetupCameras, TheCameraSelectListsTheCamerasAndAChoiceSwitchesTheCamera)
{
    ASSERT_NE(camerasStart, FakeCamera::Start::Failed) << camerasMessage.toStdString();
    if (camerasStart != FakeCamera::Start::Ready)
        GTEST_SKIP() << "fake camera unavailable: " << camerasMessage.toStdString();
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.video.cameraCaptureDeviceCount === 2")));
    ASSERT_TRUE(showQuickSetup());
    ASSERT_TRUE(columnShowsTheSelects());

    QQuickItem* select = client.item(QStringLiteral("quickSetupSelectDeviceCamera"));
    ASSERT_TRUE(client.waitFor([&] { return !selectedCamera().isEmpty(); })) << "no camera in use";
    const QString first = selectedCamera();
    const QString other
        = first == QStringLiteral("Alpha Cam") ? QStringLiteral("Beta Cam") : QStringLiteral("Alpha Cam");
    EXPECT_TRUE(select->isEnabled());
    EXPECT_TRUE(client.waitFor([&] { return primaryText(select) == first; }))
        << primaryText(select).toStdString();

    ASSERT_TRUE(client.clickWhenStill(select, QStringLiteral("camera select")));
    ASSERT_TRUE(client.waitFor([&] { return select->property("isOpen").toBool(); }))
        << "the menu did not open";
    QQuickItem* current = cameraEntry(select, first);
    QQuickItem* next = cameraEntry(select, other);
    ASSERT_NE(current, nullptr) << "no entry for " << first.toStdString();
    ASSERT_NE(next, nullptr) << "no entry for " << other.toStdString();
    EXPECT_TRUE(current->property("checked").toBool());
    EXPECT_FALSE(next->property("checked").toBool());

    ASSERT_TRUE(client.clickWhenStill(next, other));
    EXPECT_TRUE(client.waitFor([&] { return selectedCamera() == other; })) << selectedCamera().toStdString();
    EXPECT_TRUE(client.waitFor([&] { return primaryText(select) == other; }))
        << primaryText(select).toStdString();
    EXPECT_TRUE(next->property("checked").toBool());
    EXPECT_FALSE(current->property("checked").toBool());
    EXPECT_TRUE(select->property("isOpen").toBool()) << "a choice leaves the menu open";
}

// No camera: the column still shows the three selects; the camera select says that no camera is
// connected and cannot be opened.
TEST_F(QuickSetupNoCamera, WithoutACameraTheCameraSelectIsDisabled)
{
    ASSERT_TRUE(showQuickSetup());
    ASSERT_TRUE(columnShowsTheSelects());
    QQuickItem* select = client.item(QStringLiteral("quickSetupSelectDeviceCamera"));
    EXPECT_TRUE(client.eval(QStringLiteral("app.video.cameraCaptureDeviceCount === 0")).toBool());
    EXPECT_FALSE(select->isEnabled());
    EXPECT_EQ(primaryText(select), QStringLiteral("No camera connected"));
    client.click(select);
    EXPECT_TRUE(client.waitUntilStill(select));
    EXPECT_FALSE(select->property("isOpen").toBool()) << "a disabled select opened its menu";
    QQuickItem* effects = client.item(QStringLiteral("quickSetupSelectFaceCameraEffects"));
    EXPECT_TRUE(effects->isEnabled());
    EXPECT_FALSE(primaryText(effects).isEmpty());
}

} // namespace
