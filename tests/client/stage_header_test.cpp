// The camera mode on the real client in the demo room: the mode handler of the video controller
// writes the application's bandwidth manager, and the platform hears each mode in the user's state
// updates (its journal). With a korvanta-fakecam camera the user may choose every mode; without a
// camera the room is joined with the camera off and it cannot be turned on. Without FUSE the camera
// cannot run (exit 77): the camera case skips with the reason. One fresh start per entry.
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "fake_camera_fixture.h"
#include "test_client.h"

namespace {

std::unique_ptr<FakeCamera> camera;
QString cameraProblem; // why the camera cannot run here (empty when it runs)
bool cameraFailed = false;

class StageHeaderStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!testclient::runsSuite("StageHeaderCamera"))
            return;
        FakeCamera::folder(); // sets the device folder before anything lists cameras
        camera
            = std::make_unique<FakeCamera>(QStringList { "--name", "Header Cam" }, QStringLiteral("video0"));
        const FakeCamera::Start started = camera->start();
        if (started != FakeCamera::Start::Ready) {
            cameraProblem = camera->message();
            cameraFailed = started == FakeCamera::Start::Failed;
        }
    }

    void TearDown() override { camera.reset(); }
};

[[maybe_unused]] ::testing::Environment* const stageHeaderStart
    = ::testing::AddGlobalTestEnvironment(new StageHeaderStart);

// The platform's numbers of the bandwidth modes (NORMAL is the default and left out of a message).
constexpr int wireNormal = 0;
constexpr int wireReduced = 1;
constexpr int wireMinimum = 2;

class StageHeaderTest : public ClientTest {
protected:
    // The bandwidth mode of the last state update the client sent to the platform; -1 before any.
    int lastSentBandwidthMode()
    {
        const QJsonObject reply = client.platformControl(QJsonObject {
            { QStringLiteral("cmd"), QStringLiteral("journal") }, { QStringLiteral("since"), 0 } });
        int mode = -1;
        for (const QJsonValue& value : reply.value(QStringLiteral("lines")).toArray()) {
            QJsonObject line = value.toObject();
            if (line.isEmpty() && value.isString())
                line = QJsonDocument::fromJson(value.toString().toUtf8()).object();
            if (line.value(QStringLiteral("stream")).toString() != QLatin1String("fromClient"))
                continue;
            const QJsonValue update
                = line.value(QStringLiteral("message")).toObject().value(QStringLiteral("userStateUpdate"));
            if (update.isObject())
                mode = update.toObject().value(QStringLiteral("bandwidthMode")).toInt(wireNormal);
        }
        return mode;
    }

    ::testing::AssertionResult platformHears(int mode)
    {
        if (client.waitFor([&] { return lastSentBandwidthMode() == mode; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "the platform's last mode is " << lastSentBandwidthMode() << ", not " << mode;
    }
};

class StageHeaderCamera : public StageHeaderTest { };
class StageHeaderNoCamera : public StageHeaderTest { };

} // namespace

TEST_F(StageHeaderCamera, EveryModeReachesTheBandwidthManagerAndThePlatform)
{
    ASSERT_FALSE(cameraFailed) << cameraProblem.toStdString();
    if (!cameraProblem.isEmpty())
        GTEST_SKIP() << "fake camera unavailable: " << cameraProblem.toStdString();
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    const QString handler = QStringLiteral("app.video.faceCameraModeHandler");
    ASSERT_TRUE(becomes(handler + ".canTurnOnCamera"));
    ASSERT_TRUE(becomes("App.bandwidthManager.bandwidthSavingMode === BandwidthManager.Normal"));
    EXPECT_TRUE(client.eval("app.video.selfUserEnabledUpstream").toBool());

    client.eval(handler + ".turnCameraToVIPOnly()");
    ASSERT_TRUE(becomes("App.bandwidthManager.bandwidthSavingMode === BandwidthManager.Reduced"));
    EXPECT_TRUE(platformHears(wireReduced));

    client.eval(handler + ".turnCameraOff()");
    ASSERT_TRUE(becomes("App.bandwidthManager.bandwidthSavingMode === BandwidthManager.Minimum"));
    EXPECT_TRUE(platformHears(wireMinimum));
    EXPECT_TRUE(client.eval(handler + ".selectedFaceCameraModeOff").toBool());
    EXPECT_FALSE(client.eval("app.video.selfUserEnabledUpstream").toBool());

    client.eval(handler + ".turnCameraOn()");
    ASSERT_TRUE(becomes("App.bandwidthManager.bandwidthSavingMode === BandwidthManager.Normal"));
    EXPECT_TRUE(platformHears(wireNormal));
}

TEST_F(StageHeaderNoCamera, JoinedWithTheCameraOffAndItStaysOff)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    const QString handler = QStringLiteral("app.video.faceCameraModeHandler");
    ASSERT_TRUE(becomes("App.bandwidthManager.bandwidthSavingMode === BandwidthManager.Minimum"));
    EXPECT_TRUE(platformHears(wireMinimum));
    EXPECT_FALSE(client.eval(handler + ".canTurnOnCamera").toBool());
    client.eval(handler + ".turnCameraToVIPOnly()");
    client.eval(handler + ".turnCameraOn()");
    EXPECT_TRUE(client.eval(handler + ".selectedFaceCameraModeOff").toBool());
    EXPECT_EQ(client.eval("App.bandwidthManager.bandwidthSavingMode").toInt(),
        client.eval("BandwidthManager.Minimum").toInt());
}
