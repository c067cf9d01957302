// The audio controller (`app.audio`) on the real client with the PulseAudio back end on the
// harness's private server and a room_probe peer through the platform's media relay: the
// microphone button's rules (auto-activation, the audio right withdrawn and given back, an
// unplugged microphone), the stored devices found again, the speaker sound of a user's choice, the
// muted upstream while alone (seen in the relay's journal), push-to-talk from XTest keys, the
// microphone test mode, the diagnostics lines and the audio state observer's threshold and
// sounds. Each CTest entry is one fresh start of the client (tests/client/CMakeLists.txt).

#include <chrono>
#include <vector>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "base/x11_wrapper.h"

#include <X11/keysym.h>

#include "media/network_stream.h"
#include "media/stream_manager.h"
#include "pulse_plugs.h"
#include "roomstate/media_server_list_handler.h"
#include "test_client.h"
#include "tone_feeder.h"

namespace {

using testclient::ToneFeeder;

using testclient::ProbeUser;

// Counts the starts of one sound effect (its `played` signal) in QML, next to the effect.
QString soundCounter(const QString& effect)
{
    return QStringLiteral("Qt.createQmlObject('import QtQml; QtObject { id: counter; property int count: 0;"
                          " property Connections watch: Connections { target: %1;"
                          " function onPlayed() { counter.count += 1 } } }', app)")
        .arg(effect);
}

class AudioController : public ClientTest {
protected:
    void TearDown() override
    {
        _plugs.unplugAll(); // while the test's QML warnings are still its own
        ClientTest::TearDown();
    }

    // The device of the client's list with that Pulse name (empty: the system default entry), as a
    // JavaScript expression.
    static QString device(bool output, const QString& id)
    {
        return QStringLiteral(
            "(function() { const m = App.audioDeviceManager.%1; for (let i = 0; i < m.rowCount(); ++i) {"
            " const d = m.data(m.index(i, 0)); if (d && ('%2' === '' ? d.isDefault : d.id === '%2'))"
            " return d } return null })()")
            .arg(output ? QStringLiteral("outputDeviceModel") : QStringLiteral("inputDeviceModel"), id);
    }

    bool eval(const QString& expression) { return client.eval(expression).toBool(); }

    // Joins and brings the audio upstream up: the client first asks for the media servers 30 s
    // after a join, so the test asks at once, as a sender of room_probe does.
    ::testing::AssertionResult joinWithMedia(const QString& roomId)
    {
        const ::testing::AssertionResult joined = client.join(roomId);
        if (!joined)
            return joined;
        auto* streams = qobject_cast<StreamManager*>(
            client.eval(QStringLiteral("App.streamManager")).value<QObject*>());
        if (!streams)
            return ::testing::AssertionFailure() << "no stream manager";
        if (!client.waitFor([&] { return streams->serverList()->enabled(); }))
            return ::testing::AssertionFailure() << "the media server list stays disabled";
        streams->serverList()->refreshLists();
        if (!client.waitForEval(QStringLiteral("app.audio.upstreamConnected")))
            return ::testing::AssertionFailure() << "the audio upstream does not come up";
        return ::testing::AssertionSuccess();
    }

    // The platform's journal lines from index `from` on, and the index after the last.
    std::vector<QJsonObject> journal(int* next = nullptr)
    {
        std::vector<QJsonObject> lines;
        const QJsonObject reply = client.platformControl(QJsonObject {
            { QStringLiteral("cmd"), QStringLiteral("journal") }, { QStringLiteral("since"), 0 } });
        for (const QJsonValue& line : reply.value(QStringLiteral("lines")).toArray())
            lines.push_back(line.toObject());
        if (next)
            *next = reply.value(QStringLiteral("next")).toInt();
        return lines;
    }

    // The URI of the user's audio upstream as the relay knows it; empty while there is none.
    QString audioUpstreamUri(const QString& userId)
    {
        const QJsonObject state
            = client.platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("state") } })
                  .value(QStringLiteral("state"))
                  .toObject();
        for (const QJsonValue& value :
            state.value(QStringLiteral("media")).toObject().value(QStringLiteral("upstreams")).toArray()) {
            const QJsonObject up = value.toObject();
            if (up.value(QStringLiteral("owner")).toString() == userId
                && up.value(QStringLiteral("content")).toInt() == 1)
                return up.value(QStringLiteral("uri")).toString();
        }
        return {};
    }

    // The journal index of the relay's first payload of the upstream; -1 while there is none.
    int firstPayloadOf(const QString& uri)
    {
        const std::vector<QJsonObject> lines = journal();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].value(QStringLiteral("relay")).toString() == QLatin1String("first-payload")
                && lines[i].value(QStringLiteral("uri")).toString() == uri)
                return int(i);
        }
        return -1;
    }

    PulsePlugs _plugs;
};

// The microphone button in a room: on at the room's start with auto-activation; off when the
// right to speak goes and still off when it comes back (the user is not heard without knowing);
// off when leaving. Alone, the audio upstream is muted: the relay sees none of its payload until a
// second participant joins.
TEST_F(AudioController, MicrophoneButtonRightsAndMutedUpstreamAlone)
{
    client.eval(QStringLiteral("app.settings.autoActivateMic.value = true"));
    // The microphone hears a tone, and every frame of it is sent unless the upstream is muted: no
    // voice detector and no noise reduction decide on their own.
    ToneFeeder tone;
    ASSERT_TRUE(tone.running());
    const QString in = QStringLiteral("app.settingsAudioInputDevice");
    ASSERT_TRUE(client.waitForEval(in + QStringLiteral(".isReady")));
    client.eval(in + QStringLiteral(".modesVAD.value = 0"));
    client.eval(in + QStringLiteral(".enableDenoiser.value = false"));
    ASSERT_TRUE(client.logInAsGrace());
    EXPECT_FALSE(eval(QStringLiteral("app.audio.inputEnabled")));
    ASSERT_TRUE(joinWithMedia(QStringLiteral("demo-room")));
    EXPECT_TRUE(eval(QStringLiteral("app.audio.inputEnabled")));

    // Alone: muted. The upstream is live and the microphone open and sending-enabled, its level
    // meter hears the tone, yet the relay has no payload of it until someone else is in the room.
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("app.audio.upstreamConnected && App.audioDeviceManager.inputOpen"
                                          " && App.audioDeviceManager.inputSendEnabled")));
    EXPECT_EQ(client.eval(QStringLiteral("app.userProxyModelWithSpectators.size")).toInt(), 1);
    EXPECT_TRUE(eval(QStringLiteral("App.streamManager.muteAudioUpstream")));
    QString uri;
    ASSERT_TRUE(
        client.waitFor([&] { return !(uri = audioUpstreamUri(QStringLiteral("user-grace"))).isEmpty(); }));
    client.eval(QStringLiteral("app.audio.registerDecibelUpdates()"));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.audioDeviceManager.decibel > -20")))
        << client.eval(QStringLiteral("App.audioDeviceManager.decibel")).toDouble();
    client.eval(QStringLiteral("app.audio.unregisterDecibelUpdates()"));
    int aloneUntil = 0;
    journal(&aloneUntil);
    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), QStringLiteral("demo-room"));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!App.streamManager.muteAudioUpstream")));
    EXPECT_TRUE(client.waitFor([&] { return firstPayloadOf(uri) >= 0; }))
        << "no payload once someone listens";
    EXPECT_GE(firstPayloadOf(uri), aloneUntil) << "the upstream sent while alone";

    // The right withdrawn: the button goes off and cannot be used on the stage.
    ASSERT_TRUE(ada.command(QStringLiteral("permit user-grace VOICE off")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.selfUser.audioAllowed && !app.audio.inputEnabled")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.audio.inputIsDisabled")));
    client.eval(QStringLiteral("app.audio.inputEnabled = true"));
    // Given back: usable again, and off until the user turns it on.
    ASSERT_TRUE(ada.command(QStringLiteral("permit user-grace VOICE on")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.selfUser && app.selfUser.audioAllowed")));
    EXPECT_FALSE(eval(QStringLiteral("app.audio.inputEnabled")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.audio.inputIsDisabled")));

    // Leaving the room turns the button off.
    client.eval(QStringLiteral("app.audio.inputEnabled = true"));
    client.eval(QStringLiteral("App.clientService.leaveRoom()"));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.appState.state === AppState.StatePostLogin")));
    EXPECT_FALSE(eval(QStringLiteral("app.audio.inputEnabled")));
}

// Without auto-activation the room opens with the microphone button off.
TEST_F(AudioController, NoAutoActivationLeavesTheButtonOff)
{
    ASSERT_FALSE(eval(QStringLiteral("app.settings.autoActivateMic.value")));
    ASSERT_TRUE(client.logInAsGrace());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    EXPECT_FALSE(eval(QStringLiteral("app.audio.inputEnabled")));
}

// A microphone chosen by the user is stored; unplugged, the button goes off and the system's
// choice follows; plugged back, the stored one is selected again with no sound. A speaker the
// user picks plays its sound once the device is open; the automatic reselection plays none.
TEST_F(AudioController, UnpluggedMicrophoneReturnsWithoutASound)
{
    const std::string mic = _plugs.plug(PulsePlugs::Input, "demo_mic", "Demo Headset Mic");
    _plugs.plug(PulsePlugs::Output, "demo_speaker", "Demo Speaker");
    ASSERT_TRUE(client.waitForEval(device(false, QStringLiteral("demo_mic")) + QStringLiteral(" !== null && ")
        + device(true, QStringLiteral("demo_speaker")) + QStringLiteral(" !== null")));
    QObject* speakerSounds
        = client.eval(soundCounter(QStringLiteral("app.audio.sfxSpeakerSelected"))).value<QObject*>();
    ASSERT_NE(speakerSounds, nullptr);

    client.eval(
        QStringLiteral("app.audio.setInputDevice(%1)").arg(device(false, QStringLiteral("demo_mic"))));
    EXPECT_EQ(client.eval(QStringLiteral("app.settings.lastSelectedAudioInputDevice.value")).toString(),
        QStringLiteral("demo_mic"));
    EXPECT_EQ(client.eval(QStringLiteral("app.settings.lastSelectedAudioInputDeviceName.value")).toString(),
        QStringLiteral("Demo Headset Mic"));
    ASSERT_TRUE(client.logInAsGrace());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.eval(QStringLiteral("app.audio.inputEnabled = true"));

    _plugs.unplug(mic);
    EXPECT_TRUE(
        client.waitForEval(QStringLiteral("!app.audio.inputEnabled && App.audioDeviceManager.inputDevice"
                                          " && App.audioDeviceManager.inputDevice.id !== 'demo_mic'")));
    EXPECT_FALSE(eval(QStringLiteral("app.audio.preferredAudioDevicesAreSet")));

    _plugs.plug(PulsePlugs::Input, "demo_mic", "Demo Headset Mic");
    EXPECT_TRUE(
        client.waitForEval(QStringLiteral("App.audioDeviceManager.inputDevice"
                                          " && App.audioDeviceManager.inputDevice.id === 'demo_mic'")));
    EXPECT_FALSE(eval(QStringLiteral("app.audio.inputEnabled")));

    // The user's speaker: its sound once it is open, once.
    client.eval(
        QStringLiteral("app.audio.setOutputDevice(%1)").arg(device(true, QStringLiteral("demo_speaker"))));
    EXPECT_TRUE(client.waitFor([&] { return speakerSounds->property("count").toInt() == 1; }));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.audio.preferredAudioDevicesAreSet")));
    EXPECT_EQ(client.eval(QStringLiteral("app.settings.lastSelectedAudioOutputDevice.value")).toString(),
        QStringLiteral("demo_speaker"));
    // The microphone's return above played nothing, and an automatic selection plays nothing.
    client.eval(QStringLiteral("app.audio.setOutputDevice(%1, false)").arg(device(true, QString())));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.audioDeviceManager.outputDevice.isDefault")));
    client.eval(QStringLiteral("app.audio.setUserPreferredDevices()"));
    EXPECT_TRUE(
        client.waitForEval(QStringLiteral("App.audioDeviceManager.outputDevice.id === 'demo_speaker'")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.audioDeviceManager.outputOpen")));
    EXPECT_EQ(speakerSounds->property("count").toInt(), 1);
}

// Real key presses through XTest, seen by the client's desktop-wide key listener.
void key(Display* display, KeySym sym, bool down)
{
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? x11::True : x11::False, CurrentTime);
    XFlush(display);
}

// Push-to-talk gates sending and voice detection on the held key; the microphone test mode
// disables the button everywhere; the diagnostics list their items in order, each logged.
TEST_F(AudioController, PushToTalkTestModeAndDiagnostics)
{
    ASSERT_TRUE(client.logInAsGrace());
    ASSERT_TRUE(joinWithMedia(QStringLiteral("demo-room")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.audioDeviceManager.inputOpen")));
    EXPECT_TRUE(eval(QStringLiteral("App.audioDeviceManager.pushToTalkActive")))
        << "without push-to-talk it sends";

    client.eval(QStringLiteral("app.settings.pushToTalkKeys.value = [Qt.Key_Control]"));
    client.eval(QStringLiteral("app.settings.pushToTalk.value = true"));
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("app.audio.inputIsPTT && !App.audioDeviceManager.pushToTalkActive")));
    EXPECT_FALSE(eval(QStringLiteral("app.audio.voiceActivityDetected")));

    auto* display = static_cast<Display*>(client.x().display());
    key(display, XK_Control_L, true);
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.audio.pttPressed && !app.audio.inputIsPTT"
                                                  " && App.audioDeviceManager.pushToTalkActive")));
    EXPECT_EQ(eval(QStringLiteral("app.audio.voiceActivityDetected")),
        eval(QStringLiteral("App.audioDeviceManager.voiceActivityDetected")));
    key(display, XK_Control_L, false);
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("!app.audio.pttPressed && !App.audioDeviceManager.pushToTalkActive")));
    // Off again: the listener hears nothing more, and sending is not gated.
    client.eval(QStringLiteral("app.settings.pushToTalk.value = false"));
    EXPECT_TRUE(client.waitForEval(
        QStringLiteral("App.audioDeviceManager.pushToTalkActive && !app.audio.inputIsPTT")));
    key(display, XK_Control_L, true);
    key(display, XK_Control_L, false);
    EXPECT_FALSE(eval(QStringLiteral("app.audio.pttPressed")));

    // The microphone test mode.
    ASSERT_FALSE(eval(QStringLiteral("app.audio.inputIsDisabled")));
    QObject* guard
        = client
              .eval(QStringLiteral("Qt.createQmlObject('import qtvexo; RefCounterScopedGuard {"
                                   " refCounter: App.audioDeviceManager.testModeRefCounter }', app)"))
              .value<QObject*>();
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.audio.inputIsDisabled")));
    delete guard;
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.audio.inputIsDisabled")));

    // Diagnostics: REF to WAC, every line logged.
    const QStringList lines = client.eval(QStringLiteral("app.audio.logDiagnostics()")).toStringList();
    const QStringList keys { "REF", "VER", "GIT", "SEC", "OVL", "RNN", "MVD", "VAD", "ODI", "OFI", "ODN",
        "IDI", "IFI", "IDN", "PTT", "AAM", "ECA", "ECE", "CPU", "WAS", "WAC" };
    ASSERT_EQ(lines.size(), keys.size()) << lines.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(lines[i].startsWith(QLatin1Char('[') + keys[i] + QStringLiteral("] ")))
            << lines[i].toStdString();
        EXPECT_TRUE(client.logs().mentions(lines[i].toStdString())) << lines[i].toStdString();
    }
    EXPECT_EQ(lines[0], QStringLiteral("[REF] 2"));
    EXPECT_EQ(lines[14], QStringLiteral("[PTT] false"));
    EXPECT_EQ(lines[15], QStringLiteral("[AAM] false"));
    EXPECT_EQ(lines[19].count(QLatin1Char(':')), 8) << lines[19].toStdString();
    EXPECT_TRUE(lines[1].contains(QString::fromLatin1(qVersion()))) << lines[1].toStdString();
}

// The downstream error comes after a threshold from the share of failing streams among all
// streams: 10 s with few failing down to 2 s with all failing, never below (failing and connected
// streams are disjoint counts); it goes only once no stream fails. On the stage it sounds the
// disconnect and then the reconnect; never with notifications off, nor outside the stage.
TEST_F(AudioController, DownstreamErrorThresholdAndSounds)
{
    const QString observer = QStringLiteral("app.audio.audioStateObserver");
    QObject* disconnects
        = client.eval(soundCounter(observer + QStringLiteral(".sfxAudioDisconnected"))).value<QObject*>();
    QObject* reconnects
        = client.eval(soundCounter(observer + QStringLiteral(".sfxAudioReconnected"))).value<QObject*>();
    ASSERT_NE(disconnects, nullptr);
    ASSERT_NE(reconnects, nullptr);
    ASSERT_TRUE(client.logInAsGrace());
    ASSERT_TRUE(joinWithMedia(QStringLiteral("demo-room")));
    ASSERT_TRUE(client.waitForEval(observer + QStringLiteral(".upstreamIsLive && !") + observer
        + QStringLiteral(".hasUnhealtyConnection")));

    // The counts are taken over from the participant model here, so the table can set them.
    struct Row {
        int failing;
        int connected;
        int tick; // the tick on which the error is set
    };
    const Row rows[] = {
        { 1, 9, 10 }, // one of ten: 9.2 s
        { 10, 0, 2 }, // all failing
        { 1, 0, 2 },
        { 3, 1, 4 }, // dividing by the connected alone gave a negative threshold
        { 1, 1, 6 },
    };
    const int disconnectsBefore = 0;
    int expectedSounds = disconnectsBefore;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.failing << " failing, " << row.connected << " connected");
        EXPECT_DOUBLE_EQ(client
                             .eval(observer
                                 + QStringLiteral(".downstreamErrorThresholdSeconds(%1, %2)")
                                       .arg(row.failing)
                                       .arg(row.connected))
                             .toDouble(),
            10.0 - 8.0 * row.failing / (row.failing + row.connected));
        client.eval(observer + QStringLiteral(".downstreamConnectedCount = %1").arg(row.connected));
        QElapsedTimer clock;
        clock.start();
        client.eval(observer + QStringLiteral(".downstreamErrorCount = %1").arg(row.failing));
        ASSERT_TRUE(client.waitForEval(observer + QStringLiteral(".hasDownstreamError"), 30000));
        const qint64 elapsed = clock.elapsed();
        EXPECT_EQ(client.eval(observer + QStringLiteral(".elapsedSeconds")).toInt(), row.tick);
        // The observer ticks on a coarse timer, which may fire up to 5 % early.
        EXPECT_GE(elapsed, (row.tick - 1) * 950);
        ++expectedSounds;
        EXPECT_TRUE(client.waitFor([&] { return disconnects->property("count").toInt() == expectedSounds; }));
        // More streams failing or fewer, the error stays until none fails.
        client.eval(observer + QStringLiteral(".downstreamErrorCount = %1").arg(row.failing + 1));
        EXPECT_TRUE(eval(observer + QStringLiteral(".hasDownstreamError")));
        client.eval(observer + QStringLiteral(".downstreamErrorCount = 0"));
        EXPECT_FALSE(eval(observer + QStringLiteral(".hasDownstreamError")));
        EXPECT_EQ(client.eval(observer + QStringLiteral(".elapsedSeconds")).toInt(), 0);
        EXPECT_TRUE(client.waitFor([&] { return reconnects->property("count").toInt() == expectedSounds; }));
        // The sound effects drop a start within their cool-down.
        ASSERT_TRUE(client.waitForEval(
            QStringLiteral("!%1.sfxAudioDisconnected.isPlaying && !%1.sfxAudioReconnected.isPlaying")
                .arg(observer)));
    }

    // Notifications off: silent.
    client.eval(QStringLiteral("app.settings.notificationStyle.value = 0"));
    client.eval(observer + QStringLiteral(".downstreamConnectedCount = 0"));
    client.eval(observer + QStringLiteral(".downstreamErrorCount = 1"));
    ASSERT_TRUE(client.waitForEval(observer + QStringLiteral(".hasUnhealtyConnection")));
    client.eval(observer + QStringLiteral(".downstreamErrorCount = 0"));
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("!") + observer + QStringLiteral(".hasUnhealtyConnection")));
    client.eval(QStringLiteral("app.settings.notificationStyle.value = 1"));

    // Outside the stage: silent.
    client.eval(QStringLiteral("App.clientService.leaveRoom()"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.appState.viewState !== AppState.Stage")));
    client.eval(observer + QStringLiteral(".downstreamErrorCount = 1"));
    ASSERT_TRUE(client.waitForEval(observer + QStringLiteral(".hasUnhealtyConnection")));
    client.eval(observer + QStringLiteral(".downstreamErrorCount = 0"));
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("!") + observer + QStringLiteral(".hasUnhealtyConnection")));
    EXPECT_EQ(disconnects->property("count").toInt(), expectedSounds);
    EXPECT_EQ(reconnects->property("count").toInt(), expectedSounds);
}

} // namespace

namespace {

// A change of a microphone's setting just before the device is switched away and back within one
// turn of the event loop is kept: the old settings container writes its file before the new one
// reads it, not when it goes a turn later.
TEST_F(AudioController, SettingChangedJustBeforeASwitchIsKept)
{
    _plugs.plug(PulsePlugs::Input, "demo_mic", "Demo Mic");
    const QString in = QStringLiteral("app.settingsAudioInputDevice");
    const QString pipe = device(false, QStringLiteral("korvanta_pipe"));
    const QString mic = device(false, QStringLiteral("demo_mic"));
    ASSERT_TRUE(client.waitForEval(mic + QStringLiteral(" !== null")));
    client.eval(QStringLiteral("App.audioDeviceManager.inputDevice = ") + pipe);
    ASSERT_TRUE(client.waitForEval(
        in + QStringLiteral(".isReady && ") + in + QStringLiteral(".deviceId === 'korvanta_pipe'")));
    ASSERT_GT(std::fabs(client.eval(in + QStringLiteral(".levelVAD.value")).toDouble() - 0.42), 0.01);

    client.eval(
        QStringLiteral("(function() { %1.levelVAD.value = 0.42; App.audioDeviceManager.inputDevice = %2;"
                       " App.audioDeviceManager.inputDevice = %3 })()")
            .arg(in, mic, pipe));
    ASSERT_TRUE(client.waitForEval(
        in + QStringLiteral(".isReady && ") + in + QStringLiteral(".deviceId === 'korvanta_pipe'")));
    EXPECT_NEAR(client.eval(in + QStringLiteral(".levelVAD.value")).toDouble(), 0.42, 1e-6);
    // Still there once the old containers are gone and the device was away and back again.
    client.eval(QStringLiteral("App.audioDeviceManager.inputDevice = ") + mic);
    ASSERT_TRUE(client.waitForEval(
        in + QStringLiteral(".isReady && ") + in + QStringLiteral(".deviceId === 'demo_mic'")));
    client.eval(QStringLiteral("App.audioDeviceManager.inputDevice = ") + pipe);
    ASSERT_TRUE(client.waitForEval(
        in + QStringLiteral(".isReady && ") + in + QStringLiteral(".deviceId === 'korvanta_pipe'")));
    EXPECT_NEAR(client.eval(in + QStringLiteral(".levelVAD.value")).toDouble(), 0.42, 1e-6);
}

} // namespace

namespace {

// The relay holds every media connection (no byte read or written, not even a ping): the audio
// upstream's watchdog gives up, the connection is unhealthy and the disconnect sound plays; once
// released the upstream comes back live and the reconnect sound plays. With notifications off
// neither plays.
TEST_F(AudioController, RelayHoldSoundsDisconnectThenReconnect)
{
    // The watchdog's 10 s shortened, so a hold is noticed soon.
    NetworkStream::Timing timing = NetworkStream::timing();
    timing.watchdog = std::chrono::milliseconds(1500);
    NetworkStream::setTimingForTesting(timing);

    const QString observer = QStringLiteral("app.audio.audioStateObserver");
    QObject* disconnects
        = client.eval(soundCounter(observer + QStringLiteral(".sfxAudioDisconnected"))).value<QObject*>();
    QObject* reconnects
        = client.eval(soundCounter(observer + QStringLiteral(".sfxAudioReconnected"))).value<QObject*>();
    ASSERT_NE(disconnects, nullptr);
    ASSERT_NE(reconnects, nullptr);
    ASSERT_TRUE(client.logInAsGrace());
    ASSERT_TRUE(joinWithMedia(QStringLiteral("demo-room")));
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("!") + observer + QStringLiteral(".hasUnhealtyConnection")));

    const auto hold = [&](bool on) {
        QJsonObject request { { QStringLiteral("cmd"), QStringLiteral("mediaFaults") } };
        if (on)
            request.insert(QStringLiteral("hold"), true);
        return client.platformControl(request).value(QStringLiteral("ok")).toBool();
    };
    const auto count = [](QObject* counter) { return counter->property("count").toInt(); };

    ASSERT_TRUE(hold(true));
    EXPECT_TRUE(client.waitForEval(observer + QStringLiteral(".hasUnhealtyConnection")));
    EXPECT_TRUE(client.waitFor([&] { return count(disconnects) == 1; }));
    EXPECT_EQ(count(reconnects), 0);
    ASSERT_TRUE(hold(false));
    EXPECT_TRUE(client.waitForEval(observer + QStringLiteral(".upstreamIsLive && !") + observer
        + QStringLiteral(".hasUnhealtyConnection")));
    EXPECT_TRUE(client.waitFor([&] { return count(reconnects) == 1; }));
    EXPECT_EQ(count(disconnects), 1);

    // Notifications off: the same hold in silence.
    client.eval(QStringLiteral("app.settings.notificationStyle.value = 0"));
    ASSERT_TRUE(hold(true));
    EXPECT_TRUE(client.waitForEval(observer + QStringLiteral(".hasUnhealtyConnection")));
    ASSERT_TRUE(hold(false));
    EXPECT_TRUE(client.waitForEval(observer + QStringLiteral(".upstreamIsLive && !") + observer
        + QStringLiteral(".hasUnhealtyConnection")));
    EXPECT_EQ(count(disconnects), 1);
    EXPECT_EQ(count(reconnects), 1);
}

} // namespace
