// The video controller (`app.video`) and the lifetime enablers on the real client: cameras from
// korvanta-fakecam (two of them, "Alpha Cam" and "Beta Cam", made before the client lists
// cameras), the X server's screens, application windows of this process, and the local
// platform's relay. Without FUSE the camera cannot run (exit 77): those cases skip with the
// reason. One fresh start per entry.

#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QWindow>

#include "analytics.h"
#include "app_core/app_core.h"
#include "fake_camera_fixture.h"
#include "log_capture.h"
#include "settings/dyn_settings.h"
#include "test_client.h"
#include "video/v4l2_discovery_v4l2.h"
#include "video/video_device_info.h"
#include "video/video_device_manager.h"

using testclient::ProbeUser;

namespace {

const char localFile[] = "app_settings_local.ini";
const std::string wouldSend = "[Analytics] would send [dryRun] event:";

// Since the start was prepared: the client's controller was completed later than this.
QElapsedTimer sinceStart;
std::unique_ptr<FakeCamera> alphaCam;
std::unique_ptr<FakeCamera> betaCam;
QString cameraProblem; // why the cameras cannot run here (empty when they run)
bool cameraFailed = false;

QString uniqueNameOf(const FakeCamera& camera)
{
    for (const VideoDeviceInfo::Data& data : v4l2Discovery::discoverVideoDevices(true)) {
        if (data.nodePath == camera.nodePath())
            return data.uniqueName;
    }
    return {};
}

class VideoStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        sinceStart.start();
        FakeCamera::folder(); // sets the device folder before anything lists cameras
        alphaCam
            = std::make_unique<FakeCamera>(QStringList { "--name", "Alpha Cam" }, QStringLiteral("video0"));
        betaCam
            = std::make_unique<FakeCamera>(QStringList { "--name", "Beta Cam" }, QStringLiteral("video1"));
        for (FakeCamera* camera : { alphaCam.get(), betaCam.get() }) {
            const FakeCamera::Start started = camera->start();
            if (started != FakeCamera::Start::Ready) {
                cameraProblem = camera->message();
                cameraFailed = started == FakeCamera::Start::Failed;
                break;
            }
        }
        if (testclient::runsSuite("VideoCameras") && cameraProblem.isEmpty()) {
            // The camera chosen in an earlier run is the second by name.
            const QString beta = uniqueNameOf(*betaCam);
            ASSERT_FALSE(beta.isEmpty());
            const QString path = DynSettings::resolvePath(QString::fromLatin1(localFile));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[General]\nLastSelectedVideoDevice=" + beta.toUtf8() + "\n");
        }
        if (testclient::runsSuite("VideoRoom")) {
            AppCore::setDevModeOptionForTesting(true);
            Analytics::setDryRunByDefaultForTesting(true);
        }
    }
    void TearDown() override
    {
        betaCam.reset();
        alphaCam.reset();
    }
};

[[maybe_unused]] ::testing::Environment* const videoStart
    = ::testing::AddGlobalTestEnvironment(new VideoStart);

#define KORVANTA_NEED_CAMERAS()                                                                              \
    do {                                                                                                     \
        ASSERT_FALSE(cameraFailed) << cameraProblem.toStdString();                                           \
        if (!cameraProblem.isEmpty())                                                                        \
            GTEST_SKIP() << "fake camera unavailable: " << cameraProblem.toStdString();                      \
    } while (false)

class VideoTest : public ClientTest {
protected:
    QObject* object(const QString& expression) { return client.eval(expression).value<QObject*>(); }
    bool truthy(const QString& expression) { return client.eval(expression).toBool(); }

    // Waits until the expression holds and says which one did not.
    ::testing::AssertionResult becomes(
        const QString& expression, int timeoutMs = testclient::defaultTimeoutMs)
    {
        if (client.waitForEval(expression, timeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never became true: " << expression.toStdString();
    }

    QList<testclient::Notification> videoNotifications()
    {
        QList<testclient::Notification> found;
        for (const testclient::Notification& n : client.notifications()) {
            if (n.context == QLatin1String("video"))
                found.append(n);
        }
        return found;
    }

    // The face camera held open as the stage holds it (the stage itself is not part of this build).
    void holdFaceCamera() { client.eval("app.video.faceVideoCaptureDeviceAccessController.register()"); }

    // Elapsed ms while `condition` stays true or until it changes; the event loop runs.
    bool waitMs(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        return client.waitFor([&] { return timer.elapsed() >= ms; }, ms + testclient::defaultTimeoutMs);
    }
};

// --- Cameras: the stored choice, a removed face camera, the plug notices ---

class VideoCameras : public VideoTest { };

TEST_F(VideoCameras, StoredCameraRestoredAndDeviceNoticesAfterTheDelay)
{
    KORVANTA_NEED_CAMERAS();
    ASSERT_TRUE(becomes("app.video.cameraCaptureDeviceCount === 2"));
    // The camera of the earlier run, not the first by name.
    EXPECT_EQ(client.eval("app.video.selectedFaceVideoCameraCaptureDevice.name").toString(), "Beta Cam");
    EXPECT_EQ(
        client.eval("app.video.cameraDeviceProxyModel.getFirstAvailable().name").toString(), "Alpha Cam");

    // Unplugging the face camera falls back to the first one left. Seen within five seconds of the
    // start (the controller was completed later), it is no news to the user.
    betaCam->send(QStringLiteral("unplug"));
    ASSERT_TRUE(betaCam->waitForLine(QStringLiteral("unplugged")));
    ASSERT_TRUE(becomes("app.video.cameraCaptureDeviceCount === 1"));
    const qint64 removedAt = sinceStart.elapsed();
    EXPECT_EQ(client.eval("app.video.selectedFaceVideoCameraCaptureDevice.name").toString(), "Alpha Cam");
    if (removedAt < 5000)
        EXPECT_TRUE(videoNotifications().isEmpty()) << "a camera notice within 5 s of the start";
    else
        std::printf("the early removal came after %lld ms: its silence is not checked\n",
            static_cast<long long>(removedAt));

    // Later it is: the name comes with the text; outside the stage the stored camera comes back.
    ASSERT_TRUE(client.waitFor([] { return sinceStart.elapsed() >= 5000; }));
    ASSERT_TRUE(waitMs(client.eval("app.video.deviceNotificationDelayMs").toInt()));
    const int before = videoNotifications().size();
    betaCam->send(QStringLiteral("plug"));
    ASSERT_TRUE(client.waitFor([&] { return videoNotifications().size() > before; }));
    const testclient::Notification connected = videoNotifications().last();
    EXPECT_GE(sinceStart.elapsed(), 5000);
    EXPECT_EQ(connected.title, QStringLiteral("Camera connected"));
    EXPECT_EQ(connected.message, QStringLiteral("Beta Cam"));
    EXPECT_EQ(connected.priority, 3); // Priority_High
    EXPECT_TRUE(becomes("app.video.selectedFaceVideoCameraCaptureDevice.name === 'Beta Cam'"));

    betaCam->send(QStringLiteral("unplug"));
    ASSERT_TRUE(client.waitFor([&] { return videoNotifications().size() > before + 1; }));
    EXPECT_EQ(videoNotifications().last().title, QStringLiteral("Camera disconnected"));
    EXPECT_EQ(videoNotifications().last().message, QStringLiteral("Beta Cam"));
}

// --- Shares: one table of choices, each row from the state the rows above left ---

class VideoShares : public VideoTest { };

struct ShareRow {
    const char* what;
    const char* toggle; // the device handed to toggleMediaDeviceInput
    bool returns;
    const char* expected; // what holds afterwards
};

TEST_F(VideoShares, ShareTableOnTwoScreensAWindowAndTwoCameras)
{
    KORVANTA_NEED_CAMERAS();
    // A window of this process that the window list offers for sharing.
    QWindow notes;
    notes.setTitle(QStringLiteral("Video Test Notes"));
    notes.setGeometry(40, 40, 320, 240);
    notes.show();
    const QString notesId = QString::number(static_cast<quint64>(notes.winId()));

    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.eval("app.settings.showFullScreenShareInfo.value = false");
    // As the media share menu's application page does while it is open.
    client.eval("App.videoDeviceManager.enableApplicationCaptureDevices = true");
    ASSERT_TRUE(becomes("app.video.screenInputPossible"));
    ASSERT_TRUE(
        becomes("app.video.screenCaptureDeviceCount === 2 && app.video.cameraCaptureDeviceCount === 2"));
    ASSERT_TRUE(becomes(QStringLiteral("App.videoDeviceManager.getDeviceById('%1') !== null").arg(notesId)));
    // The devices by their roles, named afresh in every expression.
    const QString devices
        = QStringLiteral("var v = app.video;"
                         "var own = v.screenCaptureDeviceProxyModel.getFirstAvailable();"
                         "var other = v.screenCaptureDeviceProxyModel.getFirstAvailable(own);"
                         "var region = v.regionShareCaptureDeviceProxyModel.getFirstAvailable();"
                         "var notes = App.videoDeviceManager.getDeviceById('%1');"
                         "var alpha = v.cameraDeviceProxyModel.getFirstAvailable();"
                         "var beta = v.cameraDeviceProxyModel.getFirstAvailable(alpha);")
              .arg(notesId);
    const auto with = [&](const QString& expression) { return devices + expression; };
    ASSERT_TRUE(truthy(
        with("app.screen.geometry.width === 1280 && Qt.application.screens[own.index].width === 1280")))
        << "the main window is expected on the first screen: "
        << client
               .eval(with("JSON.stringify([app.screen.name, app.screen.geometry.width, own.index, own.name, "
                          "other.index,"
                          " other.name, Array.prototype.map.call(Qt.application.screens, function (s) { "
                          "return s.name + ' ' + s.width"
                          " + 'x' + s.height + '@' + s.virtualX; })])"))
               .toString()
               .toStdString();
    ASSERT_FALSE(truthy("app.showMiniWindow"));

    const ShareRow rows[] = {
        { "another screen starts, with its frame and no mini window", "other", true,
            "v.enableScreenInput && v.screenCapture.device === other && v.mediaShareInputEnabled"
            " && screenFrameLoader.active && screenFrameLoader.item.screenIndex === other.index"
            " && !app.showMiniWindow" },
        { "the main window's own screen switches and asks for the mini window", "own", true,
            "v.enableScreenInput && v.selectedScreenCaptureDevice === own && v.screenCapture.device === own"
            " && app.showMiniWindow" },
        { "the shared screen again stops and resets", "own", false,
            "!v.enableScreenInput && v.selectedScreenCaptureDevice === null && v.screenCapture.device === "
            "null"
            " && !v.mediaShareInputEnabled && !screenFrameLoader.active" },
        { "a region opens only its window", "region", true,
            "app.regionSelectionWindowOpen && !v.enableScreenInput && v.selectedScreenCaptureDevice === "
            "region"
            " && v.screenCapture.device === null" },
        { "an application window starts and closes the region window", "notes", true,
            "v.enableApplicationInput && !app.regionSelectionWindowOpen && v.screenCapture.device === notes"
            " && v.mediaShareInputEnabled" },
        { "a second camera starts in place of the window", "beta", true,
            "v.enableSecondCamInput && !v.enableApplicationInput && v.screenCapture.device === beta"
            " && v.selectedFaceVideoCameraCaptureDevice === alpha" },
        { "no device stops everything", "null", false,
            "!v.enableSecondCamInput && v.selectedSecondCamCaptureDevice === null && v.screenCapture.device "
            "=== null" },
    };
    for (const ShareRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(
            client.eval(with(QStringLiteral("v.toggleMediaDeviceInput(%1)").arg(QLatin1String(row.toggle))))
                .toBool(),
            row.returns);
        EXPECT_TRUE(becomes(with(QLatin1String(row.expected))));
        if (truthy("app.showMiniWindow"))
            client.eval("app.deactivateMiniWindowMode()");
    }

    // The shared window reaches the capture for real.
    EXPECT_TRUE(client.eval(with("v.toggleMediaDeviceInput(notes)")).toBool());
    EXPECT_TRUE(becomes(
        with("v.screenCapture.status === CaptureDeviceBase.Capturing && v.screenCapturingCorrectly")));

    // A removed screen stops the screen share.
    EXPECT_TRUE(client.eval(with("v.toggleMediaDeviceInput(other)")).toBool());
    ASSERT_TRUE(becomes(with("v.enableScreenInput && v.screenCapture.device === other")));
    {
        SCOPED_TRACE("the shared screen is removed");
        auto* manager = qobject_cast<VideoDeviceManager*>(object("App.videoDeviceManager"));
        ASSERT_NE(manager, nullptr);
        const QString removed = client.eval(with("other.uniqueName")).toString();
        QList<VideoDeviceInfo*> remaining;
        for (const VideoDeviceInfo* device : manager->devices()) {
            if (device->uniqueName() != removed)
                remaining.append(new VideoDeviceInfo(device->data(), manager));
        }
        manager->updateDeviceList(remaining);
        EXPECT_TRUE(becomes(with("!v.enableScreenInput && !screenFrameLoader.active")));
        manager->updateDeviceList();
        ASSERT_TRUE(becomes("app.video.screenCaptureDeviceCount === 2"));
    }

    // A change of the connection stops and resets whatever runs.
    EXPECT_TRUE(client.eval(with("v.toggleMediaDeviceInput(other)")).toBool());
    ASSERT_TRUE(becomes(with("v.enableScreenInput")));
    client.eval("App.clientService.leaveRoom()");
    EXPECT_TRUE(becomes("!App.clientService.connected"));
    EXPECT_TRUE(becomes(with("!v.enableScreenInput && v.selectedScreenCaptureDevice === null")));
}

// --- Upstreams: the camera switch, alone in the room, the vandrel sources ---

class VideoUpstreams : public VideoTest { };

TEST_F(VideoUpstreams, CameraSwitchKeepsTheUpstreamAndAloneTheEncodersRest)
{
    KORVANTA_NEED_CAMERAS();
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    holdFaceCamera();
    ASSERT_TRUE(becomes("app.video.upstreamFaceVideoCapture.device !== null"
                        " && app.video.upstreamFaceVideoCapture.device.name === 'Alpha Cam'"));
    ASSERT_TRUE(becomes("app.video.videoCapturingCorrectly && App.streamManager.videoUpstreamEnabled"));

    // The relay's upstream gets the face encoder as its source.
    ASSERT_TRUE(becomes("App.streamManager.videoVandrelUpstream !== null"));
    EXPECT_TRUE(
        truthy("App.streamManager.videoVandrelUpstream.source === app.video.faceVideoCaptureEncoder"));
    ASSERT_TRUE(becomes("App.streamManager.videoVandrelUpstream.status === VandrelStream.Live"));

    // Alone (and without the own picture coming back) the encoders rest though the capture runs.
    EXPECT_EQ(client.eval("app.userProxyModelWithSpectators.size").toInt(), 1);
    EXPECT_FALSE(truthy("App.streamManager.selfVideoDownstreamEnabled"));
    EXPECT_FALSE(truthy("app.video.faceVideoCaptureEncoder.enabled"));
    EXPECT_TRUE(truthy("app.video.upstreamFaceVideoCapture.status === CaptureDeviceBase.Capturing"));

    // The same for the screen share, whose relay upstream gets the screen encoder.
    client.eval("app.settings.showFullScreenShareInfo.value = false");
    ASSERT_TRUE(client
                    .eval("app.video.toggleMediaDeviceInput(app.video.screenCaptureDeviceProxyModel."
                          "getFirstAvailable())")
                    .toBool());
    ASSERT_TRUE(becomes("app.video.screenCapturingCorrectly && App.streamManager.screenUpstreamEnabled"));
    ASSERT_TRUE(becomes("App.streamManager.screenVandrelUpstream !== null"));
    EXPECT_TRUE(truthy("App.streamManager.screenVandrelUpstream.source === app.video.screenCaptureEncoder"));
    ASSERT_TRUE(becomes("App.streamManager.screenVandrelUpstream.status === VandrelStream.Live"));
    EXPECT_FALSE(truthy("app.video.screenCaptureEncoder.enabled"));
    if (truthy("app.showMiniWindow"))
        client.eval("app.deactivateMiniWindowMode()");

    // A second participant: both encoders send.
    ProbeUser& grace = client.startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
        { "--code", testclient::graceCode });
    Q_UNUSED(grace);
    EXPECT_TRUE(
        becomes("app.video.faceVideoCaptureEncoder.enabled && app.video.screenCaptureEncoder.enabled"));

    // A camera switch passes through Starting: the upstream stays, the same relay stream on.
    QObject* streamManager = object("App.streamManager");
    ASSERT_NE(streamManager, nullptr);
    QSignalSpy upstreamSwitched(streamManager, SIGNAL(videoUpstreamEnabledChanged()));
    QSignalSpy vandrelReplaced(streamManager, SIGNAL(videoVandrelUpstreamChanged()));
    client.eval("app.video.setFaceCameraDevice(app.video.cameraDeviceProxyModel.getFirstAvailable("
                "app.video.selectedFaceVideoCameraCaptureDevice))");
    EXPECT_TRUE(becomes("app.video.upstreamFaceVideoCapture.device.name === 'Beta Cam'"
                        " && app.video.videoCapturingCorrectly"));
    EXPECT_TRUE(truthy("App.streamManager.videoUpstreamEnabled"));
    EXPECT_EQ(upstreamSwitched.count(), 0) << "the face upstream went down during the switch";
    EXPECT_EQ(vandrelReplaced.count(), 0) << "the relay stream was built again";
    EXPECT_EQ(client.eval("app.settings.lastSelectedVideoDevice.value").toString(),
        client.eval("app.video.selectedFaceVideoCameraCaptureDevice.uniqueName").toString());
}

// --- Room rules: the VIP factor, the 16:9 hysteresis, the saturation event ---

class VideoRoom : public VideoTest { };

TEST_F(VideoRoom, VipFactorAspectRatioAndSaturationEvent)
{
    ASSERT_TRUE(
        client.logIn(QStringLiteral("linus@example.com"), QString::fromLatin1(testclient::demoPassword)));
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    // ada's debug tool adds the platform's fake users (it takes her rights).
    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), QStringLiteral("demo-room"));
    ASSERT_TRUE(becomes("app.userProxyModelStageVideo.size === 2"));
    EXPECT_EQ(client.eval("app.video.vipFactor").toInt(), 1);

    // The VIP factor by the users on the stage, each row adding fakes to the ones before.
    struct VipRow {
        int added;
        int onStage;
        int factor;
    };
    const VipRow vipRows[] = { { 10, 12, 1 }, { 1, 13, 2 }, { 27, 40, 2 }, { 1, 41, 3 } };
    for (const VipRow& row : vipRows) {
        SCOPED_TRACE(::testing::Message() << row.onStage << " users on the stage");
        const QString command = QStringLiteral("tool fake %1").arg(row.added);
        // The tool refuses until ada's room rights have arrived; a refusal adds nobody.
        ASSERT_TRUE(client.waitFor([&] { return bool(ada.command(command)); }));
        ASSERT_TRUE(becomes(QStringLiteral("app.userProxyModelStageVideo.size === %1").arg(row.onStage)));
        EXPECT_EQ(client.eval("app.video.vipFactor").toInt(), row.factor);
    }
    client.eval("app.video.maxProGrid = true");
    EXPECT_EQ(client.eval("app.video.vipFactor").toInt(), 1);
    client.eval("app.video.__devVipFactor = 4");
    EXPECT_EQ(client.eval("app.video.vipFactor").toInt(), 4);
    client.eval("app.video.maxProGrid = false; app.video.__devVipFactor = 0");
    EXPECT_EQ(client.eval("app.video.vipFactor").toInt(), 3);

    // The room's 16:9 flag flips on, off and on: the picture changes once, to 16:9, no sooner than
    // the hysteresis after the last flip. A longer hysteresis keeps the three flips within it on a
    // loaded machine.
    ASSERT_FALSE(truthy("app.video.currentRoomUsesSixteenByNine"));
    EXPECT_DOUBLE_EQ(client.eval("app.video.faceVideoAspectRatio").toDouble(), 4.0 / 3.0);
    client.eval("app.video.aspectRatioHysteresisMs = 4000");
    QObject* video = object("app.video");
    ASSERT_NE(video, nullptr);
    QSignalSpy ratioChanged(video, SIGNAL(faceVideoAspectRatioChanged()));
    const auto roomFeatures = [&](QJsonArray features) {
        const QJsonObject reply = client.platformControl(
            QJsonObject { { "cmd", "options" }, { "room", "demo-room" }, { "features", features } });
        return reply.value("ok").toBool();
    };
    const QJsonArray raiseHands { 8 };
    const QJsonArray sixteenByNine { 8, 2 };
    ASSERT_TRUE(roomFeatures(sixteenByNine));
    ASSERT_TRUE(becomes("app.video.currentRoomUsesSixteenByNine"));
    ASSERT_TRUE(roomFeatures(raiseHands));
    ASSERT_TRUE(becomes("!app.video.currentRoomUsesSixteenByNine"));
    ASSERT_TRUE(roomFeatures(sixteenByNine));
    QElapsedTimer sinceLastFlip;
    sinceLastFlip.start();
    ASSERT_TRUE(client.waitFor([&] { return ratioChanged.count() > 0; }));
    // The hysteresis runs on a coarse timer, which may fire up to 5 % early.
    EXPECT_GE(sinceLastFlip.elapsed(), 4000 * 90 / 100);
    EXPECT_DOUBLE_EQ(client.eval("app.video.faceVideoAspectRatio").toDouble(), 16.0 / 9.0);
    EXPECT_TRUE(truthy("app.video.useHDVideo"));
    EXPECT_TRUE(waitMs(500));
    EXPECT_EQ(ratioChanged.count(), 1);

    // Saturation of the face quality is reported at most once per interval. The room's own quality
    // may have reported one just before (a loaded machine starves the encoder), which would hold
    // the first report here back: the interval is 0 until that first report.
    client.eval("app.video.saturationEventMinIntervalMs = 0;"
                "app.video.videoQuality = Qt.createQmlObject('import QtQml; QtObject {"
                " property bool saturated: false; property int bitrate: 420000 }', app, 'quality')");
    const auto saturatedEvents = [&] {
        int found = 0;
        for (const CapturedRecord& record : client.logs().records()) {
            if (record.message != wouldSend)
                continue;
            const QJsonObject body
                = QJsonDocument::fromJson(QByteArray::fromStdString(record.field("jsonString"))).object();
            found += QJsonDocument(body).toJson().contains("FaceVideoSaturated") ? 1 : 0;
        }
        return found;
    };
    const int before = saturatedEvents();
    client.eval("app.video.videoQuality.saturated = true");
    ASSERT_TRUE(client.waitFor([&] { return saturatedEvents() == before + 1; }));
    QElapsedTimer sinceEvent;
    sinceEvent.start();
    client.eval("app.video.saturationEventMinIntervalMs = 3000;"
                "app.video.videoQuality.saturated = false; app.video.videoQuality.saturated = true;"
                "app.video.videoQuality.saturated = false; app.video.videoQuality.saturated = true");
    EXPECT_EQ(saturatedEvents(), before + 1) << "a second event within the interval";
    ASSERT_TRUE(client.waitFor([&] { return sinceEvent.elapsed() >= 3000; }));
    client.eval("app.video.videoQuality.saturated = false; app.video.videoQuality.saturated = true");
    EXPECT_TRUE(client.waitFor([&] { return saturatedEvents() == before + 2; }));
    client.eval("app.video.videoQuality = null");
}

// --- The enablers and access checks on the real natives ---

class VideoEnablers : public VideoTest {
protected:
    // Makes a document of Korvanta.Util in the main window, found again by its object name.
    void make(const QString& name, const QString& body)
    {
        client.eval(QStringLiteral("Qt.createQmlObject('import QtQuick; import Korvanta.Util; %2', "
                                   "app.contentItem, '%1').objectName = '%1'")
                        .arg(name, body));
    }
    // The expression with `name` bound to the object of that name.
    static QString on(const QString& name, const QString& expression)
    {
        return QStringLiteral("var %1 = null; var d = app.contentItem.data;"
                              "for (var i = 0; i < d.length; ++i) if (d[i].objectName === '%1') %1 = d[i];")
                   .arg(name)
            + expression;
    }
};

TEST_F(VideoEnablers, EnablersHoldTheirResourcesForTheirLifetime)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(truthy("!!App.platformManager && !!App.meetingManager"));

    // Reference counts of the services, each a row: the document, the count it moves.
    struct CountRow {
        const char* enabler;
        const char* count;
    };
    const CountRow countRows[] = {
        { "PlatformServiceEnabler {}", "App.platformManager.refCounter" },
        { "MeetingServiceEnabler {}", "App.meetingManager.refCounter" },
        { "FaceVideoCaptureEnabler {}", "app.video.faceVideoCaptureDeviceAccessController.refCount" },
    };
    for (const CountRow& row : countRows) {
        SCOPED_TRACE(row.enabler);
        const QString count = QLatin1String(row.count);
        const int base = client.eval(count).toInt();
        make("first", QLatin1String(row.enabler));
        make("second", QLatin1String(row.enabler));
        EXPECT_EQ(client.eval(count).toInt(), base + 2);
        client.eval(on("first", "first.active = false"));
        EXPECT_EQ(client.eval(count).toInt(), base + 1) << "an inactive enabler keeps its reference";
        client.eval(on("first", "first.active = true"));
        EXPECT_EQ(client.eval(count).toInt(), base + 2);
        client.eval(on("first", "first.destroy()"));
        client.eval(on("second", "second.destroy()"));
        EXPECT_TRUE(becomes(QStringLiteral("%1 === %2").arg(count).arg(base)));
    }

    // The microphone test mode: a guard on the device manager's counter while active.
    {
        SCOPED_TRACE("AudioTestModeEnabler");
        const QString zero = QStringLiteral("App.audioDeviceManager.testModeRefCounter.isZero");
        ASSERT_TRUE(truthy(zero));
        make("testMode", "AudioTestModeEnabler {}");
        EXPECT_FALSE(truthy(zero));
        client.eval(on("testMode", "testMode.active = false"));
        EXPECT_TRUE(truthy(zero));
        client.eval(on("testMode", "testMode.active = true"));
        EXPECT_FALSE(truthy(zero));
        client.eval(on("testMode", "testMode.destroy()"));
        EXPECT_TRUE(becomes(zero));
    }

    // The face camera opens 1000 ms after the first user and closes 2000 ms after the last; a
    // swap of users in between keeps it open, a user gone within the open delay never opens it.
    const QString open = QStringLiteral("app.video.faceVideoCaptureDeviceAccessController.open");
    ASSERT_TRUE(becomes("!" + open));
    QObject* controller = object("app.video.faceVideoCaptureDeviceAccessController");
    ASSERT_NE(controller, nullptr);
    QSignalSpy openChanged(controller, SIGNAL(openChanged()));
    {
        SCOPED_TRACE("a user gone within the open delay");
        make("brief", "FaceVideoCaptureEnabler {}");
        client.eval(on("brief", "brief.destroy()"));
        EXPECT_TRUE(waitMs(1500));
        EXPECT_EQ(openChanged.count(), 0);
    }
    {
        SCOPED_TRACE("open delay");
        QElapsedTimer timer;
        timer.start();
        make("stage", "FaceVideoCaptureEnabler {}");
        ASSERT_TRUE(becomes(open));
        EXPECT_GE(timer.elapsed(), 1000);
    }
    {
        SCOPED_TRACE("a swap of views");
        openChanged.clear();
        client.eval(on("stage", "stage.destroy()"));
        make("preview", "FaceVideoCaptureEnabler {}");
        EXPECT_TRUE(waitMs(2500));
        EXPECT_EQ(openChanged.count(), 0) << "the camera closed during the swap";
        EXPECT_TRUE(truthy(open));
    }
    {
        SCOPED_TRACE("close delay");
        QElapsedTimer timer;
        timer.start();
        client.eval(on("preview", "preview.destroy()"));
        ASSERT_TRUE(becomes("!" + open));
        EXPECT_GE(timer.elapsed(), 2000);
    }

    // The camera permission on Linux: authorised, read once, never polled.
    make("checker", "CameraAccessChecker {}");
    EXPECT_TRUE(
        truthy(on("checker", "checker.isAuthorized && !checker.isDenied && !checker.isNotDetermined")));
    EXPECT_FALSE(truthy(on("checker", "checker.polling")));
    EXPECT_FALSE(truthy("app.video.cameraAccessChecker.polling"));
    EXPECT_TRUE(truthy("app.video.faceCameraAccessIsAuthorized"));
    client.eval(on("checker", "checker.destroy()"));

    // Push-to-talk needs no trust here: the checker never runs.
    make("trust",
        "Item { property alias checker: checker; MacOSProcessTrustChecker { id: checker; enabled: true } }");
    EXPECT_FALSE(truthy(on("trust", "trust.checker.isUntrusted || trust.checker.running")));
    client.eval(on("trust", "trust.destroy()"));

    // The main window's lock is for phones only.
    QQuickItem* mainLock = client.item(QStringLiteral("mainScreenOrientation"));
    ASSERT_NE(mainLock, nullptr);
    EXPECT_FALSE(mainLock->property("active").toBool());
    EXPECT_EQ(mainLock->property("item").value<QObject*>(), nullptr);

    // The orientation lock follows its enabler's life.
    const int unlocked = client.eval("App.screenOrientationManager.allowedOrientations").toInt();
    make("orientation", "ScreenOrientation { allowedOrientations: Qt.PortraitOrientation }");
    EXPECT_EQ(client.eval("App.screenOrientationManager.allowedOrientations").toInt(),
        int(Qt::PortraitOrientation));
    client.eval(on("orientation", "orientation.destroy()"));
    EXPECT_TRUE(
        becomes(QStringLiteral("App.screenOrientationManager.allowedOrientations === %1").arg(unlocked)));
}

} // namespace
