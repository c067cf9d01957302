// The stage's attention signals on the real client (tests/common/test_client.h) in a room with
// room_probe users: group and direct messages by notification style, focus, reading and sender,
// raised hands as others raise, lower and leave. What played is read from each sound effect of
// the stage notification manager at every start: its native player must hold a channel that the
// null audio back end's mixer plays, and the output of the back end's virtual clock tells which
// sound it was by its length. The window's attention requests are the _NET_WM_STATE
// demands-attention messages that reach the test's own X connection. Intervals are lower bounds.
// Each test is a fresh start of its own (CTest entry per filter).

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "app.h"
#include "audio/audio_player.h"
#include "audio/sound_playback.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"
#include "base/x11_wrapper.h"
#include "roomstate/chat_model.h"
#include "roomstate/chat_msg.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using testclient::ProbeUser;

// The notification styles of the setting `notificationStyle`.
constexpr int styleOff = 0;
constexpr int styleDiscreet = 1;
constexpr int styleNormal = 2;

// The manager's sound effects.
constexpr const char* effectNames[] = { "sfxDirectMessageReceived", "sfxDirectMessageReceivedLoud",
    "sfxGroupChatMessageSent", "sfxGroupChatMessageReceived", "sfxGroupChatMessageReceivedLoud",
    "sfxHandRaised", "sfxWaitingUserJoinMessage", "sfxTranscriptionEnabled" };

// The first queued sound waits for the stage this long; a sound effect drops a start within its
// cool-down; the window's attention request lasts this long.
constexpr qint64 firstSoundDelayMs = 250;
constexpr qint64 coolDownMs = 200;
constexpr qint64 alertMs = 4000;
// Qt clears the request with a coarse timer, which may fire up to 5 % early.
constexpr qint64 alertLowerBoundMs = alertMs * 95 / 100;

// One start of a sound effect, read from its native player at that moment.
struct Start {
    qint64 atMs = 0;
    audioengine::Handle channel = 0;
    // The player handed a channel to the output mixer, and the mixer plays it.
    bool live = false;
};

// Records every start of one sound effect of the manager.
class EffectRecorder : public QObject {
    Q_OBJECT
public:
    EffectRecorder(QObject* effect, const QElapsedTimer& clock)
        : _effect(effect)
        , _playback(effect ? effect->findChild<SoundPlayback*>() : nullptr)
        , _clock(clock)
    {
        if (effect)
            connect(effect, SIGNAL(played()), this, SLOT(onPlayed()));
    }

    bool valid() const { return _effect && _playback; }
    QObject* effect() const { return _effect; }
    SoundPlayback* playback() const { return _playback; }
    const std::vector<Start>& starts() const { return _starts; }

private slots:
    void onPlayed()
    {
        Start start;
        start.atMs = _clock.elapsed();
        if (auto* file = dynamic_cast<BassAudioFilePlayer*>(_playback ? _playback->player() : nullptr)) {
            start.channel = file->channel();
            start.live = start.channel != 0
                && audioengine::channelIsActive(start.channel) == audioengine::activePlaying;
        }
        _starts.push_back(start);
    }

private:
    QPointer<QObject> _effect;
    QPointer<SoundPlayback> _playback;
    const QElapsedTimer& _clock;
    std::vector<Start> _starts;
};

// The main window's attention requests: Qt asks the window manager through a _NET_WM_STATE client
// message to the root window, which every client that selects structure events there receives.
// settle() sends a marker message through the client's own X connection and reads until it is
// back: whatever the client asked before has been read then.
class AttentionWatch {
public:
    struct Change {
        qint64 atMs = 0;
        bool set = false;
    };

    AttentionWatch(x11test::XClient& x, unsigned long window, const QElapsedTimer& clock)
        : _display(static_cast<Display*>(x.display()))
        , _window(window)
        , _clock(clock)
    {
        XSelectInput(_display, DefaultRootWindow(_display), StructureNotifyMask);
        _state = XInternAtom(_display, "_NET_WM_STATE", x11::False);
        _demandsAttention = XInternAtom(_display, "_NET_WM_STATE_DEMANDS_ATTENTION", x11::False);
        _marker = XInternAtom(_display, "KORVANTA_TEST_ATTENTION_MARKER", x11::False);
        XSync(_display, x11::False);
    }

    ::testing::AssertionResult settle(testclient::TestClient& client)
    {
        auto* x11App = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11App)
            return ::testing::AssertionFailure() << "the client does not run on X11";
        xcb_connection_t* connection = x11App->connection();
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = DefaultRootWindow(_display);
        event.type = static_cast<xcb_atom_t>(_marker);
        event.data.data32[0] = ++_markersSent;
        xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
        if (client.waitFor([&] {
                read();
                return _markersSeen >= _markersSent;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the marker did not come back";
    }

    void read()
    {
        while (XPending(_display) > 0) {
            XEvent event;
            XNextEvent(_display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == _marker) {
                _markersSeen = std::max<unsigned long>(_markersSeen, event.xclient.data.l[0]);
                continue;
            }
            if (event.type != ClientMessage || event.xclient.window != _window
                || event.xclient.message_type != _state
                || static_cast<Atom>(event.xclient.data.l[1]) != _demandsAttention)
                continue;
            _changes.push_back({ _clock.elapsed(), event.xclient.data.l[0] == 1 });
        }
    }

    const std::vector<Change>& changes()
    {
        read();
        return _changes;
    }
    int requests()
    {
        read();
        return static_cast<int>(
            std::count_if(_changes.begin(), _changes.end(), [](const Change& c) { return c.set; }));
    }
    bool requested() { return !changes().empty() && _changes.back().set; }

private:
    Display* _display;
    unsigned long _window;
    const QElapsedTimer& _clock;
    Atom _state = 0;
    Atom _demandsAttention = 0;
    Atom _marker = 0;
    unsigned long _markersSent = 0;
    unsigned long _markersSeen = 0;
    std::vector<Change> _changes;
};

// A message as it reached one of the client's chat models.
struct Arrival {
    qint64 atMs = 0;
    QString fromUserId;
    QString text;
};

class StageNotifications : public ClientTest {
protected:
    void SetUp() override { _clock.start(); }

    void TearDown() override
    {
        _recorders.clear();
        _attention.reset();
        ClientTest::TearDown();
    }

    // Ada (a moderator of every demo room), or the user of `email`, in the demo room, the speaker
    // open, every sound effect of the manager recorded, the window's attention requests watched.
    void enterRoom(const QString& email = {})
    {
        ASSERT_TRUE(email.isEmpty() ? client.logInAsAda()
                                    : client.logIn(email, QString::fromLatin1(testclient::demoPassword)));
        ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
        // The speaker, opened as the audio controller requests it for the window's life, so that
        // the sounds reach the back end's output.
        client.eval(QStringLiteral("App.audioDeviceManager.outputOpen = true"));
        ASSERT_TRUE(client.waitFor([] { return audioengine::testing::playbackOpen(); }));
        audioengine::testing::takePlayback();

        _manager = client.eval(QStringLiteral("app.stageNotificationManager")).value<QObject*>();
        ASSERT_NE(_manager, nullptr);
        _queueTimer = _manager->findChild<QObject*>(QStringLiteral("sfxQueueTimer"));
        ASSERT_NE(_queueTimer, nullptr);
        for (const char* name : effectNames) {
            auto* effect
                = client.eval(QStringLiteral("app.stageNotificationManager.%1").arg(QLatin1String(name)))
                      .value<QObject*>();
            auto recorder = std::make_unique<EffectRecorder>(effect, _clock);
            ASSERT_TRUE(recorder->valid()) << name << " has no native player";
            _recorders.emplace(name, std::move(recorder));
        }
        for (ChatModel* model : { client.app().chatModel(), client.app().directMessageModel() }) {
            QObject::connect(model, &ChatModel::newMessage, _manager, [this](ChatMsg* msg) {
                _arrivals.push_back({ _clock.elapsed(), msg->fromUserId(), msg->text() });
            });
        }
        _attention = std::make_unique<AttentionWatch>(client.x(), client.window()->winId(), _clock);
        EXPECT_TRUE(client.eval(QStringLiteral("app.windowHasFocus")).toBool());
    }

    const std::vector<Start>& starts(const char* name) { return _recorders.at(name)->starts(); }
    EffectRecorder& recorder(const char* name) { return *_recorders.at(name); }

    // The number of starts of every effect, by name.
    std::map<std::string, std::size_t> startCounts() const
    {
        std::map<std::string, std::size_t> counts;
        for (const auto& [name, recorder] : _recorders)
            counts[name] = recorder->starts().size();
        return counts;
    }

    void setStyle(int style)
    {
        client.eval(QStringLiteral("app.settings.notificationStyle.value = %1").arg(style));
        ASSERT_EQ(client.eval(QStringLiteral("app.settings.notificationStyle.value")).toInt(), style);
    }

    // Waits for the message with `text` in a chat model; its arrival, or none after the time.
    std::optional<Arrival> arrival(const QString& text)
    {
        std::optional<Arrival> found;
        client.waitFor([&] {
            for (const Arrival& a : _arrivals) {
                if (a.text == text) {
                    found = a;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Moves the keyboard focus to a window of the test's own, or back to the main window.
    void focusElsewhere()
    {
        x11test::XClient& x = client.x();
        if (!_other)
            _other = x.createWindowBelow(QRect(0, 0, 40, 40), Qt::gray);
        XSetInputFocus(static_cast<Display*>(x.display()), _other, RevertToParent, CurrentTime);
        x.sync();
        ASSERT_TRUE(client.waitForEval(QStringLiteral("!app.windowHasFocus")));
    }
    void focusMainWindow()
    {
        x11test::XClient& x = client.x();
        XSetInputFocus(
            static_cast<Display*>(x.display()), client.window()->winId(), RevertToParent, CurrentTime);
        x.sync();
        ASSERT_TRUE(client.waitForEval(QStringLiteral("app.windowHasFocus")));
    }

    // Waits until the sound queue has played everything it holds.
    bool queueIdle()
    {
        return client.waitFor([&] { return !_queueTimer->property("running").toBool(); });
    }

    // Waits until the attention request in force is withdrawn, and checks that it lasted; no
    // request in force passes at once.
    void waitForAttentionCleared(qint64 requestedNotBeforeMs)
    {
        ASSERT_TRUE(client.waitFor([&] { return !_attention->requested(); }, 2 * alertMs));
        const auto& changes = _attention->changes();
        if (changes.empty())
            return;
        EXPECT_GE(changes.back().atMs - requestedNotBeforeMs, alertLowerBoundMs)
            << "the attention request ended early";
    }

    // Runs the back end's clock until the start's channel has ended (at most `limit` periods of
    // 20 ms); the periods it took. The output must have carried sound meanwhile.
    int periodsUntilEnded(const Start& start, int limit = 150)
    {
        audioengine::testing::takePlayback();
        int periods = 0;
        while (periods < limit && audioengine::channelIsActive(start.channel) == audioengine::activePlaying) {
            audioengine::testing::advance(1);
            ++periods;
        }
        const std::vector<float> played = audioengine::testing::takePlayback();
        const bool audible = std::any_of(
            played.begin(), played.end(), [](float sample) { return std::fabs(sample) > 1e-3f; });
        EXPECT_TRUE(audible) << "the output stayed silent";
        return periods;
    }

    // The effect played exactly one new sound since `before`, which the mixer took; it is ended by
    // running the clock, and its length in periods lies within the bounds.
    void expectOneStart(const char* name, std::size_t before, int minPeriods, int maxPeriods)
    {
        ASSERT_TRUE(client.waitFor([&] { return starts(name).size() > before; }, 5000))
            << name << " did not play";
        ASSERT_TRUE(queueIdle());
        ASSERT_EQ(starts(name).size(), before + 1) << name;
        const Start& start = starts(name).back();
        ASSERT_TRUE(start.live) << name << ": its player holds no playing channel";
        const int periods = periodsUntilEnded(start);
        EXPECT_GE(periods, minPeriods) << name << " ended too soon: another sound";
        EXPECT_LE(periods, maxPeriods) << name << " lasted too long: another sound";
        // The effect reads its player again and reports the end.
        EXPECT_TRUE(client.waitFor([&] { return !recorder(name).effect()->property("isPlaying").toBool(); }))
            << name;
    }

    // Waits until no sound effect is in its cool-down, so that the next event's sound is not
    // dropped as a repeat of the last one.
    bool coolDownsOver()
    {
        return client.waitFor([&] {
            for (const auto& [name, recorder] : _recorders) {
                const QObject* coolDown
                    = recorder->effect()->findChild<QObject*>(QStringLiteral("soundEffectCoolDown"));
                if (coolDown && coolDown->property("running").toBool())
                    return false;
            }
            return true;
        });
    }

    // Sends a chat line from the probe and returns the time it reached the client.
    qint64 sendFrom(ProbeUser& probe, const QString& command, const QString& text)
    {
        EXPECT_TRUE(coolDownsOver());
        EXPECT_TRUE(probe.command(command + QLatin1Char(' ') + text));
        const std::optional<Arrival> a = arrival(text);
        EXPECT_TRUE(a) << text.toStdString() << " did not arrive";
        return a ? a->atMs : -1;
    }

    // Linus joins the demo room; ada sees him.
    ProbeUser& othersJoin()
    {
        ProbeUser& linus
            = client.startProbeUser(QStringLiteral("linus@example.com"), QStringLiteral("demo-room"));
        EXPECT_TRUE(
            client.waitFor([&] { return client.app().userModel()->getUserById("user-linus") != nullptr; }));
        return linus;
    }

    QString selfId()
    {
        return client.app().userModel()->self() ? client.app().userModel()->self()->id() : QString();
    }

    // Lengths of the sounds in periods of 20 ms, with room for the fades.
    struct Length {
        int min;
        int max;
    };
    static constexpr Length shortChat { 1, 3 }; // chat_message_received / _sent: 0.01 / 0.02 s
    static constexpr Length loudChat { 70, 90 }; // chat_message_received_loud: 1.59 s
    static constexpr Length loudDirect { 50, 65 }; // direct_message_received_loud: 1.13 s
    static constexpr Length generic { 25, 35 }; // notification_generic: 0.58 s

    QElapsedTimer _clock;
    QObject* _manager = nullptr;
    QObject* _queueTimer = nullptr;
    std::map<std::string, std::unique_ptr<EffectRecorder>> _recorders;
    std::vector<Arrival> _arrivals;
    std::unique_ptr<AttentionWatch> _attention;
    unsigned long _other = 0;
};

// Group messages while the user is not reading the chat flash the window and sound by style;
// one's own message sounds "sent" and never flashes; while reading the chat a message sounds
// softly; a burst plays the sound at most once per cool-down. Qt does not flash the active
// window, so the flashes are watched with the focus on another window.
TEST_F(StageNotifications, GroupMessagesByStyleAndSender)
{
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ProbeUser& linus = othersJoin();
    ASSERT_EQ(client.eval(QStringLiteral("app.settings.notificationStyle.value")).toInt(), styleDiscreet);
    ASSERT_NO_FATAL_FAILURE(focusElsewhere());
    ASSERT_FALSE(client.eval(QStringLiteral("app.groupChatUnreadProxyModel.userIsReadingChat")).toBool());

    // Discreet: the soft sound, the first of the window's life after the stage's delay.
    auto counts = startCounts();
    const qint64 first = sendFrom(linus, QStringLiteral("chat"), QStringLiteral("Hello from Linus"));
    ASSERT_NO_FATAL_FAILURE(expectOneStart(
        "sfxGroupChatMessageReceived", counts["sfxGroupChatMessageReceived"], shortChat.min, shortChat.max));
    // The queue's coarse timer may fire up to 5 % early, and the arrival is noted after the
    // manager has queued the sound.
    EXPECT_GE(starts("sfxGroupChatMessageReceived").back().atMs - first, firstSoundDelayMs * 90 / 100);
    EXPECT_EQ(starts("sfxGroupChatMessageReceivedLoud").size(), counts["sfxGroupChatMessageReceivedLoud"]);
    EXPECT_TRUE(client.waitFor([&] { return _attention->requests() == 1; })) << "no attention request";
    EXPECT_EQ(client.eval(QStringLiteral("app.stageNotificationManager.chatNotificationCount")).toInt(), 1);

    // Normal: the loud sound, and the window flashes again once the first request is over.
    ASSERT_NO_FATAL_FAILURE(waitForAttentionCleared(first));
    setStyle(styleNormal);
    counts = startCounts();
    const qint64 loud = sendFrom(linus, QStringLiteral("chat"), QStringLiteral("Anyone there?"));
    ASSERT_NO_FATAL_FAILURE(expectOneStart("sfxGroupChatMessageReceivedLoud",
        counts["sfxGroupChatMessageReceivedLoud"], loudChat.min, loudChat.max));
    EXPECT_EQ(starts("sfxGroupChatMessageReceived").size(), counts["sfxGroupChatMessageReceived"]);
    EXPECT_TRUE(client.waitFor([&] { return _attention->requests() == 2; })) << "no attention request";

    // Off: the window still flashes, no sound plays.
    ASSERT_NO_FATAL_FAILURE(waitForAttentionCleared(loud));
    setStyle(styleOff);
    counts = startCounts();
    const qint64 silent = sendFrom(linus, QStringLiteral("chat"), QStringLiteral("Quiet please"));
    EXPECT_TRUE(client.waitFor([&] { return _attention->requests() == 3; })) << "no attention request";
    ASSERT_TRUE(queueIdle());
    EXPECT_EQ(startCounts(), counts) << "a sound played with the style off";

    // One's own message: the sent sound and no flash, also unfocused with style Normal; with the
    // style off nothing at all.
    ASSERT_NO_FATAL_FAILURE(waitForAttentionCleared(silent));
    setStyle(styleNormal);
    counts = startCounts();
    const auto sendOwn = [&](const QString& text) {
        EXPECT_TRUE(coolDownsOver());
        EXPECT_TRUE(client
                        .eval(QStringLiteral("App.clientService.sendChat('%1', App.userModel.self.id, "
                                             "App.userModel.self.subroomId)")
                                  .arg(text))
                        .toBool());
        const std::optional<Arrival> own = arrival(text);
        ASSERT_TRUE(own) << text.toStdString() << " did not come back";
        EXPECT_EQ(own->fromUserId, selfId());
    };
    ASSERT_NO_FATAL_FAILURE(sendOwn(QStringLiteral("My own words")));
    ASSERT_NO_FATAL_FAILURE(expectOneStart(
        "sfxGroupChatMessageSent", counts["sfxGroupChatMessageSent"], shortChat.min, shortChat.max));
    counts["sfxGroupChatMessageSent"] += 1;
    EXPECT_EQ(startCounts(), counts) << "a received sound played for one's own message";
    setStyle(styleOff);
    ASSERT_NO_FATAL_FAILURE(sendOwn(QStringLiteral("More own words")));
    ASSERT_TRUE(queueIdle());
    EXPECT_EQ(startCounts(), counts) << "a sound played with the style off";
    ASSERT_TRUE(_attention->settle(client));
    EXPECT_EQ(_attention->requests(), 3) << "one's own message asked for attention";

    // Reading the chat in the focused window: the soft sound even with style Normal.
    ASSERT_NO_FATAL_FAILURE(focusMainWindow());
    setStyle(styleNormal);
    client.eval(
        QStringLiteral("app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Chat)"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.groupChatUnreadProxyModel.userIsReadingChat")));
    counts = startCounts();
    sendFrom(linus, QStringLiteral("chat"), QStringLiteral("Read this"));
    ASSERT_NO_FATAL_FAILURE(expectOneStart(
        "sfxGroupChatMessageReceived", counts["sfxGroupChatMessageReceived"], shortChat.min, shortChat.max));
    EXPECT_EQ(starts("sfxGroupChatMessageReceivedLoud").size(), counts["sfxGroupChatMessageReceivedLoud"]);
    client.eval(QStringLiteral("app.contentPanelManager.hideContent()"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("!app.groupChatUnreadProxyModel.userIsReadingChat")));

    // A burst: every message arrives, the sound starts at most once per cool-down.
    setStyle(styleDiscreet);
    ASSERT_TRUE(coolDownsOver());
    const std::size_t before = starts("sfxGroupChatMessageReceived").size();
    linus.send(QStringLiteral("chat burst one"));
    linus.send(QStringLiteral("chat burst two"));
    linus.send(QStringLiteral("chat burst three"));
    const std::optional<Arrival> one = arrival(QStringLiteral("burst one"));
    const std::optional<Arrival> three = arrival(QStringLiteral("burst three"));
    ASSERT_TRUE(one && three);
    ASSERT_TRUE(client.waitFor([&] { return starts("sfxGroupChatMessageReceived").size() > before; }))
        << "queue running " << _queueTimer->property("running").toBool() << ", effect playing "
        << recorder("sfxGroupChatMessageReceived").effect()->property("isPlaying").toBool() << ", unread "
        << client.eval(QStringLiteral("app.stageNotificationManager.chatNotificationCount")).toInt();
    ASSERT_TRUE(queueIdle());
    const std::vector<Start>& burst = starts("sfxGroupChatMessageReceived");
    const std::size_t played = burst.size() - before;
    EXPECT_LE(played, 3u);
    for (std::size_t i = before + 1; i < burst.size(); ++i)
        EXPECT_GE(burst[i].atMs - burst[i - 1].atMs, coolDownMs) << "two starts within the cool-down";
    // Queued one after the other, 0 to 50 ms apart: within one cool-down when they came close
    // together.
    if (three->atMs - one->atMs < coolDownMs - 2 * 50) {
        EXPECT_EQ(played, 1u) << "arrived within " << three->atMs - one->atMs << " ms";
    }
}

// A direct message sounds by focus and style and flashes an unfocused window; one's own direct
// message gets no attention; a direct and a group message at once both sound.
TEST_F(StageNotifications, DirectMessagesByFocus)
{
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ProbeUser& linus = othersJoin();
    const auto dm
        = [&](const QString& text) { return sendFrom(linus, QStringLiteral("dm user user-ada"), text); };

    // Focused, even with style Normal: the soft sound, no flash.
    setStyle(styleNormal);
    auto counts = startCounts();
    dm(QStringLiteral("Psst, Ada"));
    ASSERT_NO_FATAL_FAILURE(expectOneStart(
        "sfxDirectMessageReceived", counts["sfxDirectMessageReceived"], shortChat.min, shortChat.max));
    counts["sfxDirectMessageReceived"] += 1;
    EXPECT_EQ(startCounts(), counts);
    ASSERT_TRUE(_attention->settle(client));
    EXPECT_EQ(_attention->requests(), 0) << "the focused window was flashed";

    // The focus goes to another window.
    ASSERT_NO_FATAL_FAILURE(focusElsewhere());

    struct Row {
        int style;
        const char* sound; // nullptr: none
        Length length;
    };
    const Row rows[] = {
        { styleNormal, "sfxDirectMessageReceivedLoud", loudDirect },
        { styleDiscreet, "sfxDirectMessageReceived", shortChat },
        { styleOff, nullptr, {} },
    };
    qint64 previous = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "style " << row.style);
        ASSERT_NO_FATAL_FAILURE(waitForAttentionCleared(previous));
        setStyle(row.style);
        counts = startCounts();
        const int requests = _attention->requests();
        previous = dm(QStringLiteral("Are you there? %1").arg(row.style));
        EXPECT_TRUE(client.waitFor([&] { return _attention->requests() == requests + 1; }))
            << "no attention request";
        if (row.sound) {
            ASSERT_NO_FATAL_FAILURE(
                expectOneStart(row.sound, counts[row.sound], row.length.min, row.length.max));
            counts[row.sound] += 1;
        }
        ASSERT_TRUE(queueIdle());
        EXPECT_EQ(startCounts(), counts);
    }

    // One's own direct message comes back to the sender: no sound, no flash, even unfocused with
    // style Normal.
    ASSERT_NO_FATAL_FAILURE(waitForAttentionCleared(previous));
    setStyle(styleNormal);
    counts = startCounts();
    EXPECT_TRUE(client
                    .eval(QStringLiteral("App.clientService.sendDirectMsgToUser('Thanks, Linus', "
                                         "App.userModel.self.id, 'user-linus')"))
                    .toBool());
    const std::optional<Arrival> own = arrival(QStringLiteral("Thanks, Linus"));
    ASSERT_TRUE(own) << "one's own direct message did not come back";
    EXPECT_EQ(own->fromUserId, selfId());
    ASSERT_TRUE(queueIdle());
    EXPECT_EQ(startCounts(), counts) << "one's own direct message played a sound";
    const int requests = _attention->requests();
    ASSERT_TRUE(_attention->settle(client));
    EXPECT_EQ(_attention->requests(), requests) << "one's own direct message asked for attention";

    // Focused again, Discreet: a direct and a group message at once both sound, each on its own
    // effect (the same file, but neither's cool-down holds the other back).
    ASSERT_NO_FATAL_FAILURE(focusMainWindow());
    setStyle(styleDiscreet);
    ASSERT_TRUE(coolDownsOver());
    counts = startCounts();
    linus.send(QStringLiteral("chat Together"));
    linus.send(QStringLiteral("dm user user-ada Together too"));
    ASSERT_TRUE(arrival(QStringLiteral("Together")));
    ASSERT_TRUE(arrival(QStringLiteral("Together too")));
    EXPECT_TRUE(client.waitFor([&] {
        return starts("sfxGroupChatMessageReceived").size() == counts["sfxGroupChatMessageReceived"] + 1
            && starts("sfxDirectMessageReceived").size() == counts["sfxDirectMessageReceived"] + 1;
    })) << "not both sounds played";
    ASSERT_TRUE(queueIdle());
    EXPECT_TRUE(starts("sfxGroupChatMessageReceived").back().live);
    EXPECT_TRUE(starts("sfxDirectMessageReceived").back().live);
}

// The first raised hand of others sounds for a moderator; further hands do not until every hand
// is down or gone; one's own hand never sounds; joins and leaves play none of these sounds.
TEST_F(StageNotifications, RaisedHandsJoinsAndLeaves)
{
    ASSERT_NO_FATAL_FAILURE(enterRoom());
    ASSERT_TRUE(
        client.eval(QStringLiteral("app.uiFeatureAccessManager.featureHandRaiseNotificationsAvailable"))
            .toBool());
    UserModel* users = client.app().userModel();

    // Two others join.
    auto counts = startCounts();
    ProbeUser& linus
        = client.startProbeUser(QStringLiteral("linus@example.com"), QStringLiteral("demo-room"));
    auto margaret
        = &client.startProbeUser(QStringLiteral("margaret@example.com"), QStringLiteral("demo-room"));
    ASSERT_TRUE(client.waitFor([&] {
        return users->getUserById("user-linus") != nullptr && users->getUserById("user-margaret") != nullptr;
    }));
    ASSERT_TRUE(queueIdle());
    EXPECT_EQ(startCounts(), counts) << "a join played a stage sound";

    // The raised hands of the room, one's own included, as the manager reads them.
    const auto raisedCount
        = [&] { return client.eval(QStringLiteral("app.raisedHandsProxyModelAll.raisedHandCount")).toInt(); };
    const auto hand = [&](ProbeUser& probe, const char* state, int expectedCount) {
        ASSERT_TRUE(coolDownsOver());
        ASSERT_TRUE(probe.command(QStringLiteral("hand %1").arg(QLatin1String(state))));
        EXPECT_TRUE(client.waitFor([&] { return raisedCount() == expectedCount; }))
            << probe.name().toStdString() << " " << state << ": " << raisedCount() << " hands";
        ASSERT_TRUE(queueIdle());
    };

    // The first hand sounds.
    hand(linus, "raise", 1);
    ASSERT_NO_FATAL_FAILURE(
        expectOneStart("sfxHandRaised", counts["sfxHandRaised"], generic.min, generic.max));
    counts["sfxHandRaised"] += 1;
    EXPECT_EQ(startCounts(), counts);

    // A second hand while one is up does not; lowering does not.
    hand(*margaret, "raise", 2);
    hand(linus, "lower", 1);
    hand(*margaret, "lower", 0);
    EXPECT_EQ(startCounts(), counts) << "a hand that was not the first sounded";

    // With every hand down, the next one is the first again.
    hand(*margaret, "raise", 1);
    ASSERT_NO_FATAL_FAILURE(
        expectOneStart("sfxHandRaised", counts["sfxHandRaised"], generic.min, generic.max));
    counts["sfxHandRaised"] += 1;

    // Margaret leaves with her hand up: her hand goes with her, and the next hand is the first.
    ASSERT_TRUE(margaret->command(QStringLiteral("leave")));
    ASSERT_TRUE(client.waitFor([&] { return users->getUserById("user-margaret") == nullptr; }));
    EXPECT_TRUE(client.waitFor([&] { return raisedCount() == 0; }));
    ASSERT_TRUE(queueIdle());
    EXPECT_EQ(startCounts(), counts) << "a leave played a stage sound";
    hand(linus, "raise", 1);
    ASSERT_NO_FATAL_FAILURE(
        expectOneStart("sfxHandRaised", counts["sfxHandRaised"], generic.min, generic.max));
    counts["sfxHandRaised"] += 1;
    hand(linus, "lower", 0);

    // One's own hand counts but never sounds, also as the only one.
    User* self = users->self();
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(coolDownsOver());
    self->setHandState(UserHandState::Raised);
    EXPECT_TRUE(client.waitFor([&] { return raisedCount() == 1; })) << raisedCount();
    ASSERT_TRUE(queueIdle());
    EXPECT_EQ(startCounts(), counts) << "one's own hand sounded";
    self->setHandState(UserHandState::Lowered);
    EXPECT_TRUE(client.waitFor([&] { return raisedCount() == 0; }));
    ASSERT_TRUE(_attention->settle(client));
    EXPECT_EQ(_attention->requests(), 0) << "a hand asked for the window's attention";
}

// A participant who is no moderator hears no raised hands.
TEST_F(StageNotifications, HandsSoundForModeratorsOnly)
{
    ASSERT_NO_FATAL_FAILURE(enterRoom(QStringLiteral("linus@example.com")));
    EXPECT_FALSE(
        client.eval(QStringLiteral("app.uiFeatureAccessManager.featureHandRaiseNotificationsAvailable"))
            .toBool());
    ProbeUser& margaret
        = client.startProbeUser(QStringLiteral("margaret@example.com"), QStringLiteral("demo-room"));
    const auto counts = startCounts();
    ASSERT_TRUE(margaret.command(QStringLiteral("hand raise")));
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("app.raisedHandsProxyModelWithoutSelf.raisedHandCount === 1")));
    ASSERT_TRUE(queueIdle());
    EXPECT_EQ(startCounts(), counts) << "a raised hand sounded for a participant";
}

} // namespace

#include "stage_notifications_test.moc"
