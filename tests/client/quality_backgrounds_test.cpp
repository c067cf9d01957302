// The face camera's quality name, the key frame delay bound and the background effects of the real
// client in a real room of the local platform (tests/common/test_client.h): rights change through
// a moderator's room_probe, room options through the platform's control. The quality and effect
// objects are made in the main window's context, so they read the window's own self user, stage
// lists, settings and current room.

#include <QJsonArray>
#include <QJsonObject>

#include "test_client.h"

namespace {

using testclient::ProbeUser;

const QString demoRoom = QStringLiteral("demo-room");

class QualityBackgrounds : public ClientTest {
protected:
    void logInAndJoin()
    {
        ASSERT_TRUE(
            client.logIn(QStringLiteral("linus@example.com"), QString::fromLatin1(testclient::demoPassword)));
        ASSERT_TRUE(client.join(demoRoom));
    }

    // Makes `type` of Korvanta.Util in the main window's context, held by an item of the window's
    // content that object(name) finds again.
    void make(const QString& type, const QString& name)
    {
        client.eval(QStringLiteral("Qt.createQmlObject('import QtQuick; import Korvanta.Util;"
                                   " Item { objectName: \"%2\"; property QtObject target: %1 {} }',"
                                   " app.contentItem, '%2') !== null")
                        .arg(type, name));
        ASSERT_TRUE(client.eval(object(name) + QStringLiteral(" !== null")).toBool()) << type.toStdString();
    }

    // An expression for the object made by make().
    static QString object(const QString& name)
    {
        return QStringLiteral(
            "(function () { const c = app.contentItem.children;"
            " for (let i = 0; i < c.length; ++i) if (c[i].objectName === '%1') return c[i].target;"
            " return null })()")
            .arg(name);
    }

    ::testing::AssertionResult becomes(const QString& expression, const QVariant& value)
    {
        if (client.waitFor([&] { return client.eval(expression) == value; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << expression.toStdString() << " is " << client.eval(expression).toString().toStdString()
            << ", not " << value.toString().toStdString();
    }

    ::testing::AssertionResult roomFeatures(const QJsonArray& features)
    {
        const QJsonObject reply = client.platformControl(
            QJsonObject { { "cmd", "options" }, { "room", demoRoom }, { "features", features } });
        if (reply.value("ok").toBool())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << reply.value("error").toString().toStdString();
    }
};

// The VIP right given and taken by a moderator switches the face camera's quality name; the count
// of the bandwidth step is the stage's own number of videos.
TEST_F(QualityBackgrounds, VipRightSwitchesTheFaceQuality)
{
    logInAndJoin();
    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), demoRoom);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.userModel.getUserById('user-ada') !== null")));
    make(QStringLiteral("VideoQuality"), QStringLiteral("qbVideoQuality"));
    const QString quality = object(QStringLiteral("qbVideoQuality"));

    EXPECT_TRUE(becomes(quality + QStringLiteral(".bandwidthSelector.quality"), QStringLiteral("normal")));
    EXPECT_EQ(client.eval(quality + QStringLiteral(".bandwidthSelector.profile")),
        client.eval(QStringLiteral("App.bandwidthProfile")));
    EXPECT_TRUE(becomes(quality + QStringLiteral(".bandwidthSelector.participantCount"),
        client.eval(QStringLiteral("Math.max(app.userProxyModelStageVideo.size, 1)"))));
    EXPECT_GT(client.eval(quality + QStringLiteral(".bitrate")).toInt(), 0);

    ASSERT_TRUE(ada.command(QStringLiteral("permit user-linus VIP on")));
    EXPECT_TRUE(becomes(QStringLiteral("app.selfUser.vip"), true));
    EXPECT_TRUE(becomes(quality + QStringLiteral(".bandwidthSelector.quality"), QStringLiteral("vip")));
    ASSERT_TRUE(ada.command(QStringLiteral("permit user-linus VIP off")));
    EXPECT_TRUE(becomes(quality + QStringLiteral(".bandwidthSelector.quality"), QStringLiteral("normal")));
}

// The main window's key frame settings count the participants who send a picture through the relay
// and write the bound while key frames on demand are on.
TEST_F(QualityBackgrounds, KeyframeDelayCountsTheRoomsSenders)
{
    logInAndJoin();
    const QString count = QStringLiteral("keyframeOnDemandSettings.mediaUserCount");
    client.eval(QStringLiteral("App.featureManager.keyframeOnDemand = false"));
    EXPECT_TRUE(becomes(count, 0));
    client.eval(QStringLiteral("App.featureManager.keyframeOnDemand = true"));
    client.startProbeUser(
        QStringLiteral("ada@example.com"), demoRoom, { QStringLiteral("--send"), QStringLiteral("face") });
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("App.userModel.getUserById('user-ada').videoFace !== null")));
    ASSERT_TRUE(client.waitForEval(count + QStringLiteral(" >= 1")));
    const int withAda = client.eval(count).toInt();
    EXPECT_LE(withAda, 2) << "ada and perhaps the self user";
    EXPECT_TRUE(becomes(QStringLiteral("App.featureManager.maxRandomAdditionalDelay"), 250));
    client.stopProbeUsers();
    EXPECT_TRUE(becomes(count, withAda - 1)) << "ada left";
    client.eval(QStringLiteral("App.featureManager.keyframeOnDemand = false"));
    EXPECT_TRUE(becomes(count, 0));
}

// A room that enforces the legacy blur withdraws the segmentation filter and turns the simple blur
// on; leaving that option hands the filter back.
TEST_F(QualityBackgrounds, RoomEnforcingTheLegacyBlur)
{
    logInAndJoin();
    client.eval(QStringLiteral("app.settings.enableNextGenVirtualBackground.value = true"));
    client.eval(QStringLiteral("app.settings.faceVideoBlurMode.value = 1"));
    make(QStringLiteral("VideoVirtualBackground"), QStringLiteral("qbBackground"));
    const QString background = object(QStringLiteral("qbBackground"));

    ASSERT_TRUE(roomFeatures({}));
    EXPECT_TRUE(becomes(background + QStringLiteral(".nextGenBackgroundBlurAvailable"), true));
    EXPECT_TRUE(becomes(QStringLiteral("App.mlBackgroundFilterSettingsManager.settings !== null"
                                       " && App.mlBackgroundFilterSettingsManager.settings.blurSize"),
        10));
    EXPECT_EQ(client.eval(background + QStringLiteral(".settings.enabled")), QVariant(false));

    ASSERT_TRUE(roomFeatures({ 16 }));
    EXPECT_TRUE(becomes(QStringLiteral("app.currentRoom.enforceLegacyBlur"), true));
    EXPECT_TRUE(becomes(background + QStringLiteral(".nextGenBackgroundBlurAvailable"), false));
    EXPECT_TRUE(becomes(QStringLiteral("App.mlBackgroundFilterSettingsManager.settings === null"), true));
    EXPECT_EQ(client.eval(background + QStringLiteral(".settings.enabled")), QVariant(true));
    EXPECT_EQ(client.eval(background + QStringLiteral(".settings.scaleDownFactor")), QVariant(2));

    ASSERT_TRUE(roomFeatures({}));
    EXPECT_TRUE(becomes(background + QStringLiteral(".nextGenBackgroundBlurAvailable"), true));
    EXPECT_TRUE(becomes(QStringLiteral("App.mlBackgroundFilterSettingsManager.settings !== null"), true));
    EXPECT_EQ(client.eval(background + QStringLiteral(".settings.enabled")), QVariant(false));
}

} // namespace
