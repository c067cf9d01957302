// The quick setup on the real client, reached from a join link handed to the running client, with
// the PulseAudio back end on the harness's private server: the room's name over the panel, the
// microphone open and its level measured while the view shows (a tone in the server's pipe
// source; the server's record streams seen through pactl), both stopped once the view is left,
// the wide panel of a 16:9 room, and "Join room" on through Connecting to the stage. Each CTest
// entry is one fresh start of the client (tests/client/CMakeLists.txt).

#include <cmath>

#include <QJsonArray>
#include <QSignalSpy>
#include <QUrl>

#include "app.h"
#include "test_client.h"
#include "tone_feeder.h"

namespace {

using testclient::pactl;
using testclient::ToneFeeder;

const QString joinLink = QStringLiteral("korvanta://cmd/joinRoom?companyId=demo-company&roomId=demo-room");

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

} // namespace
