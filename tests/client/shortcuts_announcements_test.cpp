// Keyboard shortcuts pressed as real keys in the real client, and the screen-reader announcements
// it makes: the main window's keys and the developer keys with their effects (settings, interface
// size, advanced settings, window size, platform, opened URLs), the announcement queue's spacing,
// a room filled with fake users of the platform, joins in a burst, direct messages and raised
// hands. Each test is a fresh start of its own (CTest entry per filter); the developer-mode
// entries start with KORVANTA_TEST_DEVELOPER_MODE=1.

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "app.h"
#include "app_core/app_core.h"
#include "core/flog.h"
#include "core/utils.h"
#include "roomstate/chat_model.h"
#include "roomstate/chat_msg.h"
#include "test_client.h"

namespace {

using testclient::ProbeUser;
using Clock = std::chrono::steady_clock;

// Announcements and view changes with the moment they were logged: the announcement record is
// written when the queue hands the text on, so the gaps between records are the queue's spacing.
class TimedRecords : public flog::output_hook {
public:
    struct Entry {
        QString text; // the announced text, or "view:" and the new view state
        Clock::time_point at;
    };

    static TimedRecords& instance()
    {
        static TimedRecords* records = [] {
            auto* created = new TimedRecords;
            flog::global_logger.add_hook(std::unique_ptr<flog::output_hook>(created));
            return created;
        }();
        return *records;
    }

    void write(const flog::record& rec) override
    {
        const std::string& message = rec.messageText();
        const char* key = message == "accessibility announcement" ? "message"
            : message == "viewState changed"                      ? "new"
                                                                  : nullptr;
        if (!key)
            return;
        const Clock::time_point now = Clock::now();
        for (const flog::field& f : rec.fields) {
            if (f.key == key) {
                const QString value = QString::fromStdString(f.value);
                std::lock_guard<std::mutex> lock(_mutex);
                _entries.push_back(
                    { message == "viewState changed" ? QStringLiteral("view:") + value : value, now });
            }
        }
    }

    // The moment of the last entry with this text; nullopt when there is none.
    std::optional<Clock::time_point> last(const QString& text) const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if (it->text == text)
                return it->at;
        }
        return std::nullopt;
    }

private:
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

long long msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// One chord of a key sequence.
struct Chord {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

class ShortcutKeys : public ClientTest {
protected:
    void press(const std::vector<Chord>& sequence)
    {
        for (const Chord& chord : sequence)
            client.keyClick(chord.key, chord.modifiers);
    }

    QSize windowSize() { return client.window()->size(); }

    // Ctrl+Shift+T always acts while shortcuts are on: once the theme has flipped, every key
    // pressed before it has been handled.
    void themeBarrier()
    {
        const bool dark = client.eval(QStringLiteral("app.settings.darkTheme.value")).toBool();
        press({ { Qt::Key_T, ctrlShift } });
        ASSERT_TRUE(client.waitFor(
            [&] { return client.eval(QStringLiteral("app.settings.darkTheme.value")).toBool() != dark; }));
    }
};

struct SettingKeyCase {
    const char* name;
    const char* setUp; // evaluated before the keys
    std::vector<Chord> keys;
    const char* expected; // truthy once the keys acted
};

// The main window's shortcuts with their effects in the client, switched off in the accessibility
// settings, and the developer keys, which do nothing outside developer mode.
TEST_F(ShortcutKeys, MainWindowKeysChangeTheirSettings)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_FALSE(client.eval(QStringLiteral("App.devMode")).toBool());

    const std::vector<SettingKeyCase> cases = {
        { "theme to dark", "app.settings.darkTheme.value = false", { { Qt::Key_T, ctrlShift } },
            "app.settings.darkTheme.value === true" },
        { "theme back to light", "", { { Qt::Key_T, ctrlShift } }, "app.settings.darkTheme.value === false" },
        { "English to German", "app.settings.language.value = 'en'", { { Qt::Key_L, ctrlShift } },
            "app.settings.language.value === 'de'" },
        { "German to English", "", { { Qt::Key_L, ctrlShift } }, "app.settings.language.value === 'en'" },
        { "another language to German", "app.settings.language.value = 'fr'", { { Qt::Key_L, ctrlShift } },
            "app.settings.language.value === 'de'" },
        { "Ctrl++ to 120%", "app.settings.fontScaleFactor.value = 1",
            { { Qt::Key_Plus, Qt::ControlModifier } }, "app.settings.fontScaleFactor.value === 1.2" },
        { "Ctrl++ to 135%", "", { { Qt::Key_Plus, Qt::ControlModifier } },
            "app.settings.fontScaleFactor.value === 1.35" },
        { "Ctrl++ to 150%", "", { { Qt::Key_Plus, Qt::ControlModifier } },
            "app.settings.fontScaleFactor.value === 1.5" },
        { "Ctrl+- back to 135%", "", { { Qt::Key_Minus, Qt::ControlModifier } },
            "app.settings.fontScaleFactor.value === 1.35" },
        { "Ctrl+- from 120% to the default", "app.settings.fontScaleFactor.value = 1.2",
            { { Qt::Key_Minus, Qt::ControlModifier } }, "app.settings.fontScaleFactor.value === 1" },
        // Without a tab the advanced settings open on the panel chosen last.
        { "Ctrl+, advanced settings",
            "app.advancedSettingsOpen = false; app.advancedSettingsPanel = app.settingsPanelAudio",
            { { Qt::Key_Comma, Qt::ControlModifier } },
            "app.advancedSettingsOpen === true && app.advancedSettingsPanel === app.settingsPanelAudio" },
    };
    for (const SettingKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setUp)
            client.eval(QString::fromLatin1(c.setUp));
        press(c.keys);
        EXPECT_TRUE(client.waitForEval(QString::fromLatin1(c.expected)));
    }
    client.eval(QStringLiteral("app.settings.language.value = 'en'"));
    client.eval(QStringLiteral("app.advancedSettingsOpen = false"));

    // The interface size keys stay at the ends of the scale and leave a value outside it alone;
    // in the web build the advanced settings stay closed.
    struct UnchangedCase {
        const char* name;
        const char* setUp;
        Chord key;
        const char* unchanged; // evaluated before and after the key
    };
    const UnchangedCase unchanged[] = {
        { "Ctrl++ at 150%", "app.settings.fontScaleFactor.value = 1.5", { Qt::Key_Plus, Qt::ControlModifier },
            "app.settings.fontScaleFactor.value" },
        { "Ctrl+- at the default", "app.settings.fontScaleFactor.value = 1",
            { Qt::Key_Minus, Qt::ControlModifier }, "app.settings.fontScaleFactor.value" },
        { "Ctrl++ outside the scale", "app.settings.fontScaleFactor.value = 1.1",
            { Qt::Key_Plus, Qt::ControlModifier }, "app.settings.fontScaleFactor.value" },
        { "Ctrl+- outside the scale", "", { Qt::Key_Minus, Qt::ControlModifier },
            "app.settings.fontScaleFactor.value" },
        { "Ctrl+, in the web build",
            "app.advancedSettingsOpen = false; Platform.forcedPlatform = "
            "Platform.ForcedPlatform.ForcedPlatformWasm",
            { Qt::Key_Comma, Qt::ControlModifier }, "app.advancedSettingsOpen" },
    };
    for (const UnchangedCase& c : unchanged) {
        SCOPED_TRACE(c.name);
        if (*c.setUp)
            client.eval(QString::fromLatin1(c.setUp));
        const QVariant before = client.eval(QString::fromLatin1(c.unchanged));
        press({ c.key });
        themeBarrier();
        EXPECT_EQ(client.eval(QString::fromLatin1(c.unchanged)), before);
    }
    EXPECT_TRUE(client.logs().mentions("Advanced settings disabled in Wasm"));
    client.eval(QStringLiteral("Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff"));
    client.eval(QStringLiteral("app.settings.fontScaleFactor.value = 1"));

    // Switched off in the accessibility settings, the theme key does nothing; switched on again,
    // the language key shows that the theme key has been handled.
    client.eval(QStringLiteral("app.settings.darkTheme.value = false"));
    client.eval(QStringLiteral("app.settings.enableKeyboardShortcuts.value = false"));
    press({ { Qt::Key_T, ctrlShift } });
    client.eval(QStringLiteral("app.settings.enableKeyboardShortcuts.value = true"));
    press({ { Qt::Key_L, ctrlShift } });
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.settings.language.value === 'de'")));
    EXPECT_FALSE(client.eval(QStringLiteral("app.settings.darkTheme.value")).toBool());
    client.eval(QStringLiteral("app.settings.language.value = 'en'"));

    // Outside developer mode its keys do nothing, Alt+X included (no option allows the mode).
    client.eval(QStringLiteral("app.settings.fullTabNavigation.value = false"));
    const QSize size = windowSize();
    const bool inputList
        = client.eval(QStringLiteral("App.audioDeviceManager.enableInputDeviceList")).toBool();
    const int urls = client.openedUrls().size();
    press({ { Qt::Key_X, Qt::AltModifier }, { Qt::Key_N, Qt::AltModifier }, { Qt::Key_W, Qt::AltModifier },
        { Qt::Key_2 }, { Qt::Key_D, Qt::AltModifier }, { Qt::Key_H }, { Qt::Key_F1, Qt::AltModifier },
        { Qt::Key_F12, Qt::AltModifier } });
    themeBarrier();
    EXPECT_FALSE(client.eval(QStringLiteral("App.devMode")).toBool());
    EXPECT_FALSE(client.eval(QStringLiteral("app.settings.fullTabNavigation.value")).toBool());
    EXPECT_EQ(windowSize(), size);
    EXPECT_FALSE(client.eval(QStringLiteral("app.mediaViewBackground")).toBool());
    EXPECT_EQ(
        client.eval(QStringLiteral("App.audioDeviceManager.enableInputDeviceList")).toBool(), inputList);
    EXPECT_EQ(client.openedUrls().size(), urls);
}

// The developer keys with an effect in this client, each pressed as its real sequence.
TEST_F(ShortcutKeys, DeveloperKeysInDeveloperMode)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.eval(QStringLiteral("App.devMode")).toBool());

    const std::vector<SettingKeyCase> cases = {
        { "Alt+N full tab navigation", "app.settings.fullTabNavigation.value = false",
            { { Qt::Key_N, Qt::AltModifier } }, "app.settings.fullTabNavigation.value === true" },
        { "Alt+D,H media view background", "app.mediaViewBackground = false",
            { { Qt::Key_D, Qt::AltModifier }, { Qt::Key_H } }, "app.mediaViewBackground === true" },
        { "Alt+B developer settings window", "app.settingsDev.showDevSettingsWindow.value = false",
            { { Qt::Key_B, Qt::AltModifier } }, "app.settingsDev.showDevSettingsWindow.value === true" },
        { "Alt+B again", "", { { Qt::Key_B, Qt::AltModifier } },
            "app.settingsDev.showDevSettingsWindow.value === false" },
        { "Alt+F1 input devices", "App.audioDeviceManager.enableInputDeviceList = true",
            { { Qt::Key_F1, Qt::AltModifier } }, "App.audioDeviceManager.enableInputDeviceList === false" },
        { "Alt+F2 output devices", "App.audioDeviceManager.enableOutputDeviceList = true",
            { { Qt::Key_F2, Qt::AltModifier } }, "App.audioDeviceManager.enableOutputDeviceList === false" },
        { "Alt+F3 video devices", "App.videoDeviceManager.enableSystemVideoDevices = true",
            { { Qt::Key_F3, Qt::AltModifier } },
            "App.videoDeviceManager.enableSystemVideoDevices === false" },
        { "Alt+U,2 tablet mode", "", { { Qt::Key_U, Qt::AltModifier }, { Qt::Key_2 } },
            "Platform.forcedUIMode === Platform.UIMode.UIModeTablet" },
        { "Alt+U,0 automatic mode", "", { { Qt::Key_U, Qt::AltModifier }, { Qt::Key_0 } },
            "Platform.forcedUIMode === Platform.UIMode.UIModeAutomatic" },
        { "Alt+O,2 macOS", "", { { Qt::Key_O, Qt::AltModifier }, { Qt::Key_2 } },
            "Platform.forcedPlatform === Platform.ForcedPlatform.ForcedPlatformMacOS && Platform.osMacOS" },
        { "Alt+O,0 no forced platform", "", { { Qt::Key_O, Qt::AltModifier }, { Qt::Key_0 } },
            "Platform.forcedPlatform === Platform.ForcedPlatform.ForcedPlatformOff && !Platform.osMacOS" },
        { "Alt+W,2 640 by 480", "", { { Qt::Key_W, Qt::AltModifier }, { Qt::Key_2 } },
            "app.width === 640 && app.height === 480" },
        { "Alt+W,3 800 by 600", "", { { Qt::Key_W, Qt::AltModifier }, { Qt::Key_3 } },
            "app.width === 800 && app.height === 600" },
        { "Alt+W,4 1024 by 768", "", { { Qt::Key_W, Qt::AltModifier }, { Qt::Key_4 } },
            "app.width === 1024 && app.height === 768" },
    };
    for (const SettingKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setUp)
            client.eval(QString::fromLatin1(c.setUp));
        press(c.keys);
        EXPECT_TRUE(client.waitForEval(QString::fromLatin1(c.expected)));
    }
    EXPECT_EQ(windowSize(), QSize(1024, 768)) << "the native window follows";

    // Alt+F12 opens the screenshot folder.
    const int urls = client.openedUrls().size();
    press({ { Qt::Key_F12, Qt::AltModifier } });
    ASSERT_TRUE(client.waitFor([&] { return client.openedUrls().size() == urls + 1; }));
    EXPECT_EQ(client.openedUrls().last(), QUrl::fromLocalFile(utils::screenshotsPath()));
}

// Alt+X works with shortcuts switched off; without developer mode Alt+W,2 does nothing, with it
// the window becomes 640 by 480. Copying a join link outside a room posts no notification; in a
// room Alt+R,M writes to oneself.
TEST_F(ShortcutKeys, DeveloperModeSwitchAndWindowSize)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.eval(QStringLiteral("App.devMode")).toBool());
    press({ { Qt::Key_W, Qt::AltModifier }, { Qt::Key_3 } });
    ASSERT_TRUE(client.waitFor([&] { return windowSize() == QSize(800, 600); }));

    client.eval(QStringLiteral("app.settings.enableKeyboardShortcuts.value = false"));
    press({ { Qt::Key_X, Qt::AltModifier } });
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.devMode === false")));
    client.eval(QStringLiteral("app.settings.enableKeyboardShortcuts.value = true"));

    press({ { Qt::Key_W, Qt::AltModifier }, { Qt::Key_2 } });
    themeBarrier();
    EXPECT_EQ(windowSize(), QSize(800, 600)) << "no window sizes outside developer mode";

    press({ { Qt::Key_X, Qt::AltModifier } });
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.devMode === true")));
    press({ { Qt::Key_W, Qt::AltModifier }, { Qt::Key_2 } });
    EXPECT_TRUE(client.waitFor([&] { return windowSize() == QSize(640, 480); })) << windowSize().width();
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.width === 640 && app.height === 480")));

    ASSERT_FALSE(client.eval(QStringLiteral("App.clientService.connected")).toBool());
    const int notices = client.notifications().size();
    press({ { Qt::Key_C, Qt::AltModifier }, { Qt::Key_1 } });
    themeBarrier();
    EXPECT_EQ(client.notifications().size(), notices);

    // In a room Alt+R,M sends the sample direct message to oneself. It comes back as the sender's
    // own message, which is not announced as received.
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    QSignalSpy arrived(client.app().directMessageModel(), &ChatModel::newMessage);
    press({ { Qt::Key_R, Qt::AltModifier }, { Qt::Key_M } });
    ASSERT_TRUE(client.waitFor([&] { return arrived.count() > 0; }));
    const auto* sample = arrived.first().first().value<ChatMsg*>();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->text(), QStringLiteral("Sample message"));
    EXPECT_EQ(sample->fromUserId(), QStringLiteral("user-ada"));
    // A marker queued after it is spoken: any announcement of the message would have come first.
    const QString marker = QStringLiteral("after the sample message");
    client.eval(QStringLiteral("app.accessibleAnnouncements.announce('%1')").arg(marker));
    ASSERT_TRUE(client.waitFor([&] { return client.announcements().contains(marker); }));
    for (const QString& text : client.announcements()) {
        EXPECT_FALSE(text.startsWith(QStringLiteral("You have received a direct message"))) << text.toStdString();
    }
}

class Announcements : public ClientTest {
protected:
    TimedRecords& timed = TimedRecords::instance();

    bool waitForAnnouncement(const QString& text)
    {
        return client.waitFor([&] { return client.announcements().contains(text); });
    }

    // Queues a marker and waits until it is spoken: every text queued before it has been too.
    void drainQueue(const QString& marker)
    {
        client.eval(QStringLiteral("app.accessibleAnnouncements.announce('%1')").arg(marker));
        ASSERT_TRUE(waitForAnnouncement(marker)) << marker.toStdString();
    }

    qsizetype countContaining(const QString& part) const
    {
        return client.announcements().filter(part).size();
    }
};

// Three texts within 100 ms: the first 350 ms after the third at the earliest, each next one after
// the reading time of the one before (40 characters a second, at least 350 ms).
TEST_F(Announcements, QueueSpacesTheTexts)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(waitForAnnouncement(QStringLiteral("You are now on your Home view.")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.accessibleAnnouncements.pendingCount === 0")));

    // About two seconds of reading, then the shortest gap's worth, then the last.
    const QString first
        = QStringLiteral("A longer first text that a screen reader needs about two seconds to read.");
    const QString second = QStringLiteral("A shorter second text.");
    const QString third = QStringLiteral("Third.");
    const auto announce = [&](const QString& text) {
        client.eval(QStringLiteral("app.accessibleAnnouncements.announce('%1')").arg(text));
    };
    announce(first);
    QTest::qWait(30); // spreads the burst over the 100 ms; not a synchronisation
    announce(second);
    QTest::qWait(30);
    const Clock::time_point thirdQueued = Clock::now();
    announce(third);
    ASSERT_TRUE(waitForAnnouncement(third));

    const QStringList spoken = client.announcements();
    const qsizetype at = spoken.indexOf(first);
    ASSERT_GE(at, 0);
    ASSERT_EQ(spoken.mid(at, 3), (QStringList { first, second, third }));
    const auto firstAt = timed.last(first), secondAt = timed.last(second), thirdAt = timed.last(third);
    ASSERT_TRUE(firstAt && secondAt && thirdAt);
    // The record is written when the accessibility manager hands the text on, one event-loop turn
    // after the queue let it go; that turn's latency differs from text to text by a few ms.
    constexpr long long handOver = 25;
    EXPECT_GE(msBetween(thirdQueued, *firstAt), 350 - handOver);
    EXPECT_GE(msBetween(*firstAt, *secondAt), std::max<qsizetype>(first.size() * 1000 / 40, 350) - handOver);
    EXPECT_GE(msBetween(*secondAt, *thirdAt), std::max<qsizetype>(second.size() * 1000 / 40, 350) - handOver);

    // On a platform without a screen reader nothing is queued (Alt+O,6 needs developer mode, the
    // property is the platform's own).
    client.eval(QStringLiteral("Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformWasm"));
    ASSERT_FALSE(client.eval(QStringLiteral("Platform.osSupportsScreenReader")).toBool());
    announce(QStringLiteral("Not for the web"));
    EXPECT_EQ(client.eval(QStringLiteral("app.accessibleAnnouncements.pendingCount")).toInt(), 0);
    client.eval(QStringLiteral("Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff"));
    drainQueue(QStringLiteral("Back on the desktop"));
    EXPECT_FALSE(client.announcements().contains(QStringLiteral("Not for the web")));
}

// Five fake users made by the platform's debug tool (it takes ada's rights) wait in the room:
// entering it, linus hears the room information count them one second after the stage appears,
// and their joins are silent. Later ada and two more fakes join within three seconds: only ada is
// announced. Her direct and group messages are announced with their content while the settings
// ask for it; the coffee break and her leaving are announced too.
TEST_F(Announcements, RoomWithFiveFakeUsersJoinsAndDirectMessages)
{
    ASSERT_TRUE(
        client.logIn(QStringLiteral("linus@example.com"), QString::fromLatin1(testclient::demoPassword)));

    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), QStringLiteral("demo-room"));
    const auto fakesSeen = [](int wanted) {
        return [wanted](const QJsonObject& line) {
            if (line.value("model") != "users")
                return false;
            int fakes = 0;
            for (const QJsonValue& row : line.value("rows").toArray())
                fakes += row.toObject().value("fake").toInt();
            return fakes == wanted;
        };
    };
    // The debug tool refuses until ada's room rights have arrived; a refusal adds nobody.
    const auto addFakes
        = [&](const QString& command) { return client.waitFor([&] { return bool(ada.command(command)); }); };
    ASSERT_TRUE(addFakes(QStringLiteral("tool fake 5")));
    ASSERT_FALSE(ada.waitForLine(fakesSeen(5)).isEmpty()) << "the platform made no five fake users";
    ASSERT_TRUE(ada.command(QStringLiteral("leave")));

    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    const QString roomInformation = QStringLiteral(
        "You are now in Room: \"Demo Room\", there are 5 other participants in this room with you.");
    ASSERT_TRUE(waitForAnnouncement(roomInformation)) << client.announcements().join('\n').toStdString();
    const auto stageAt = timed.last(QStringLiteral("view:Stage"));
    const auto informationAt = timed.last(roomInformation);
    ASSERT_TRUE(stageAt && informationAt);
    EXPECT_GE(msBetween(*stageAt, *informationAt), 1000 - 25); // less the hand-over's turn
    EXPECT_EQ(client.eval(QStringLiteral("app.userProxyModel.size")).toInt(), 6);
    EXPECT_EQ(countContaining(QStringLiteral("has entered your room")), 0)
        << client.announcements().join('\n').toStdString();

    // The silence after entering lasts three seconds from the stage.
    ASSERT_TRUE(client.waitFor([&] { return msBetween(*stageAt, Clock::now()) > 3000; }));
    const std::size_t mark = ada.lines().size();
    ada.send(QStringLiteral("join demo-room"));
    ASSERT_FALSE(
        ada.waitForLine([](const QJsonObject& line) { return line.value("state") == "Connected"; }, mark)
            .isEmpty());
    ASSERT_TRUE(addFakes(QStringLiteral("tool fake 2")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.userProxyModel.size === 9")));
    drainQueue(QStringLiteral("After the joins"));
    const QStringList joins = client.announcements().filter(QStringLiteral("has entered your room"));
    ASSERT_EQ(joins.size(), 1) << joins.join('\n').toStdString();
    EXPECT_EQ(joins.first(), QStringLiteral("Ada has entered your room."));

    // Direct and group messages from ada, with and without their content.
    struct MessageCase {
        const char* setting;
        bool includeContent;
        const char* command; // of the probe, followed by the text
        const char* text;
        const char* expected;
    };
    const MessageCase messages[] = {
        { "a11yIncludeDirectMessageContent", true, "dm user user-linus ", "Hello Linus, the slides are ready",
            "You have received a direct message from Ada. \u2014 Message: Hello Linus, the slides are "
            "ready" },
        { "a11yIncludeDirectMessageContent", false, "dm user user-linus ", "A private remark",
            "You have received a direct message from Ada." },
        { "a11yIncludeGroupMessageContent", true, "chat ", "Good morning, everyone",
            "Ada posted a new message in the group chat. \u2014 Message: Good morning, everyone" },
        { "a11yIncludeGroupMessageContent", false, "chat ", "Lunch at noon",
            "Ada posted a new message in the group chat." },
    };
    for (const MessageCase& m : messages) {
        SCOPED_TRACE(m.text);
        client.eval(QStringLiteral("app.settings.%1.value = %2")
                        .arg(QString::fromLatin1(m.setting), m.includeContent ? "true" : "false"));
        const qsizetype before = client.announcements().size();
        ASSERT_TRUE(ada.command(QString::fromLatin1(m.command) + QString::fromUtf8(m.text)));
        EXPECT_TRUE(waitForAnnouncement(QString::fromUtf8(m.expected)))
            << client.announcements().mid(before).join('\n').toStdString();
    }

    // Linus is no moderator: a raised hand is shown in this room but not announced to him.
    ASSERT_TRUE(ada.command(QStringLiteral("hand raise")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.raisedHandsProxyModelWithoutSelf.size === 1")));
    drainQueue(QStringLiteral("After the hand"));
    EXPECT_EQ(countContaining(QStringLiteral("raised their hand")), 0)
        << client.announcements().join('\n').toStdString();
    ASSERT_TRUE(ada.command(QStringLiteral("hand lower")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.raisedHandsProxyModelWithoutSelf.size === 0")));

    // The screen lock starts the coffee break; leaving it repeats the room information, now with
    // ada and seven fakes.
    const QString session = QStringLiteral("c1");
    ASSERT_TRUE(client.mocks().lockSession(session));
    ASSERT_TRUE(client.mocks().setLockedHint(session, true));
    EXPECT_TRUE(
        waitForAnnouncement(QStringLiteral("You have entered the coffee break. No one can hear or see you "
                                           "until you leave the coffee break.")))
        << client.announcements().join('\n').toStdString();
    ASSERT_TRUE(client.mocks().unlockSession(session));
    ASSERT_TRUE(client.mocks().setLockedHint(session, false));
    client.eval(QStringLiteral("App.clientService.coffeeBreak = false"));
    EXPECT_TRUE(
        waitForAnnouncement(QStringLiteral("You have left the coffee break.You are now in Room: \"Demo "
                                           "Room\", there are 8 other participants in this room with you.")))
        << client.announcements().join('\n').toStdString();

    // Once three seconds have passed since the last join was announced, a leave is.
    const auto joinedAt = timed.last(QStringLiteral("Ada has entered your room."));
    ASSERT_TRUE(joinedAt);
    ASSERT_TRUE(client.waitFor([&] { return msBetween(*joinedAt, Clock::now()) > 3000; }));
    ASSERT_TRUE(ada.command(QStringLiteral("leave")));
    EXPECT_TRUE(waitForAnnouncement(QStringLiteral("Ada has left your room.")))
        << client.announcements().join('\n').toStdString();
}

// Ada moderates the demo room, which has raised hands on: the first other hand raised is
// announced, a second one while it is up is not, nor is any with the hand readout switched off.
TEST_F(Announcements, RaisedHandsToAModerator)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ProbeUser& linus
        = client.startProbeUser(QStringLiteral("linus@example.com"), QStringLiteral("demo-room"));
    ProbeUser& margaret
        = client.startProbeUser(QStringLiteral("margaret@example.com"), QStringLiteral("demo-room"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.userProxyModel.size === 3")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.selfUser.canPromote && app.currentRoom.raiseHands")));
    const QString raised = QStringLiteral("A participant has raised their hand");
    // The probe's hand command, then the client's queue of other hands at `hands`.
    const auto hand = [&](ProbeUser& probe, const char* command, int hands) -> ::testing::AssertionResult {
        ::testing::AssertionResult sent = probe.command(QString::fromLatin1(command));
        if (!sent)
            return sent;
        if (client.waitForEval(QStringLiteral("app.raisedHandsProxyModelWithoutSelf.size === %1").arg(hands)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "other raised hands never " << hands << " after " << command;
    };

    ASSERT_TRUE(hand(linus, "hand raise", 1));
    EXPECT_TRUE(waitForAnnouncement(raised)) << client.announcements().join('\n').toStdString();
    ASSERT_TRUE(hand(margaret, "hand raise", 2));
    drainQueue(QStringLiteral("After the second hand"));
    EXPECT_EQ(countContaining(raised), 1) << client.announcements().join('\n').toStdString();

    // Both lowered, a hand is the first again.
    ASSERT_TRUE(hand(linus, "hand lower", 1));
    ASSERT_TRUE(hand(margaret, "hand lower", 0));
    ASSERT_TRUE(hand(margaret, "hand raise", 1));
    drainQueue(QStringLiteral("After the hand raised again"));
    EXPECT_EQ(countContaining(raised), 2) << client.announcements().join('\n').toStdString();
    ASSERT_TRUE(hand(margaret, "hand lower", 0));

    client.eval(QStringLiteral("app.settings.a11yIncludeHandRaiseReadout.value = false"));
    ASSERT_TRUE(hand(linus, "hand raise", 1));
    drainQueue(QStringLiteral("After the hand without readout"));
    EXPECT_EQ(countContaining(raised), 2) << client.announcements().join('\n').toStdString();
}

} // namespace

// The developer-mode entries switch the mode on through the application's test seam before the
// harness builds the application; no option of the program does.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIntValue("KORVANTA_TEST_DEVELOPER_MODE") == 1)
        AppCore::setDevModeOptionForTesting(true);
    return testclient::runClientTests(argc, argv);
}
