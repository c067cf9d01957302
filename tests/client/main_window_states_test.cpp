// The main window's states on the real client (tests/common/test_client.h): links handed over by a
// later start (quit, launch, joinRoom), minimising and the mini window, the attention request when
// the window is closed in a room, and the settings the window binds onto the native objects and the
// library's singletons. Each test is a fresh start of its own (CTest entry per filter).
//
// Xvfb runs without a window manager: minimising, restoring and raising are the window's own
// states and the X server's stacking and focus, and what the client asks of a window manager
// (iconify, demands-attention) is seen as its requests to the root window.

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QWindow>

#include "app.h"
#include "base/interprocess_manager.h"
#include "core/buildinfo.h"
#include "qt_print.h"
#include "service/client_service.h"
#include "shutdown/shutdown_handler.h"
#include "test_client.h"

namespace {

using namespace std::chrono_literals;

class MainWindowStates : public ClientTest {
protected:
    // A later start of the program hands the link over to this running client, as it does when
    // the desktop opens a "korvanta" link while the client runs.
    ::testing::AssertionResult handOver(const QString& link)
    {
        if (client.app().interprocessManager() == nullptr)
            return ::testing::AssertionFailure() << "the client does not serve the link channel";
        const QString key = QStringLiteral("%1_unique_memory_name_%2")
                                .arg(buildinfo::productName(), buildinfo::environment());
        // Another thread, as the later process would be: this one has to read the link meanwhile.
        std::future<InterprocessManager::HandOver> delivery = std::async(std::launch::async, [key, link] {
            InterprocessManager later(key);
            return later.handOver(link);
        });
        client.waitFor([&] { return delivery.wait_for(0ms) == std::future_status::ready; });
        const InterprocessManager::HandOver result = delivery.get();
        if (result == InterprocessManager::HandOver::Taken)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the link was not taken: " << int(result);
    }

    unsigned long windowId() { return static_cast<unsigned long>(client.window()->winId()); }

    // Another window takes the focus and the top of the stack, as when the user works elsewhere.
    ::testing::AssertionResult focusElsewhere()
    {
        if (!_other)
            _other = client.x().createWindowBelow(QRect(0, 0, 200, 200), Qt::darkGray);
        // Without a window manager the client gives itself the focus with the time of the last
        // event it saw, and the server ignores a focus change older than the last one: the
        // pointer goes over the main window as the user's would, so the client's time moves on.
        const auto focusOther = [&] {
            client.x().focusAndRaise(_other);
            client.x().movePointer(100, 100);
            const QPoint centre = client.window()->geometry().center();
            client.x().movePointer(centre.x(), centre.y());
        };
        // The client may still take the focus back once after the last step, as it does a moment
        // after leaving the mini window: the other window is focused again each second.
        focusOther();
        QElapsedTimer sinceFocus;
        sinceFocus.start();
        if (client.waitFor([&] {
                if (!client.window()->isActive())
                    return true;
                if (sinceFocus.elapsed() >= 1000) {
                    focusOther();
                    sinceFocus.restart();
                }
                return false;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the main window stays active";
    }

    ::testing::AssertionResult minimise()
    {
        client.window()->showMinimized();
        if (client.waitForEval(QStringLiteral("app.windowIsMinimized")))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window was not minimised";
    }

    // Restored, on top of the stack, holding the keyboard focus and active.
    ::testing::AssertionResult inFront()
    {
        const bool front = client.waitFor([&] {
            // Hidden windows (a closed pop-up, the mini window once restored) keep their place in
            // the stack: what counts is the top of what is shown.
            const QList<unsigned long> order = client.x().stackingOrder(true);
            return client.window()->visibility() != QWindow::Minimized
                && !(client.window()->windowStates() & Qt::WindowMinimized) && client.window()->isActive()
                && client.x().inputFocus() == windowId() && !order.isEmpty() && order.last() == windowId();
        });
        if (front)
            return ::testing::AssertionSuccess();
        const QList<unsigned long> order = client.x().stackingOrder(true);
        return ::testing::AssertionFailure()
            << "visibility " << int(client.window()->visibility()) << ", active "
            << client.window()->isActive() << ", focus " << client.x().inputFocus() << ", top "
            << (order.isEmpty() ? 0UL : order.last()) << " (window " << windowId() << ")";
    }

    unsigned long _other = 0;
};

// A quit link ends the client even in a room: the shutdown runs to its end and the platform sees
// the user go.
TEST_F(MainWindowStates, QuitLinkEndsTheClientInARoom)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    QSignalSpy commands(client.app().clientService(), &ClientService::commandUrlReceived);
    QSignalSpy completed(&client.app().shutdownHandler(), &ShutdownHandler::shutdownCompleted);
    client.logs().clear();
    const auto adaStreams = [&] {
        int open = 0;
        const QJsonArray streams = client.platformControl(QStringLiteral(R"({"cmd":"state"})"))
                                       .value(QStringLiteral("state"))
                                       .toObject()
                                       .value(QStringLiteral("streams"))
                                       .toArray();
        for (const QJsonValue& stream : streams) {
            const QJsonObject entry = stream.toObject();
            if (entry.value(QStringLiteral("user")).toString() == QLatin1String("user-ada")
                && entry.value(QStringLiteral("connected")).toBool())
                ++open;
        }
        return open;
    };
    ASSERT_EQ(adaStreams(), 1);

    ASSERT_TRUE(handOver(QStringLiteral("korvanta://cmd/quit")));
    ASSERT_TRUE(client.waitFor([&] { return completed.count() > 0; })) << "the shutdown did not complete";
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toString(), "quit");
    EXPECT_EQ(client.logs().withMessage("client shutdown initiated").size(), 1u);
    EXPECT_FALSE(client.app().clientService()->connected());
    EXPECT_TRUE(client.waitFor([&] { return adaStreams() == 0; })) << "the platform still has ada's stream";
    // The link ends the client at once, not through the window's close and its prompt.
    EXPECT_TRUE(
        client.logs()
            .withMessage("close rejected: user is still connected. prompting for room leave decision.")
            .empty());
}

// "launch" and "joinRoom" links bring the minimised window to the front, the join link also
// joins; so does losing the room's connection while minimised.
TEST_F(MainWindowStates, LinksAndDisconnectsBringTheMinimisedWindowToTheFront)
{
    ASSERT_TRUE(client.logInAsAda());
    const QString company = client.app().clientService()->companyId();
    ASSERT_FALSE(company.isEmpty());
    struct Row {
        const char* name;
        std::function<::testing::AssertionResult()> trigger;
    };
    const Row rows[] = {
        { "launch", [&] { return handOver(QStringLiteral("korvanta://cmd/launch")); } },
        { "joinRoom",
            [&] {
                return handOver(
                    QStringLiteral("korvanta://cmd/joinRoom?companyId=%1&roomId=demo-room").arg(company));
            } },
        { "disconnect",
            [&] {
                if (!client.waitForViewState(AppState::ViewState::Stage))
                    return ::testing::AssertionFailure() << "not in the room";
                const QJsonObject reply
                    = client.platformControl(QStringLiteral(R"({"cmd":"close","user":"user-ada"})"));
                if (!reply.value(QStringLiteral("ok")).toBool())
                    return ::testing::AssertionFailure() << "the stream was not closed";
                return ::testing::AssertionSuccess();
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(focusElsewhere());
        ASSERT_TRUE(minimise());
        ASSERT_TRUE(row.trigger());
        EXPECT_TRUE(inFront());
    }
    EXPECT_EQ(client.app().clientService()->roomId(), "demo-room");
}

// In a room, minimising shows the mini window when the feature and its setting are on and the room
// allows it; restoring hides it, and so does switching the persistent mini window off.
TEST_F(MainWindowStates, MinimisingTogglesTheMiniWindow)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.uiFeatureAccessManager.featureMiniWindowAvailable")));

    struct Row {
        const char* name;
        const char* prepare; // JavaScript run before minimising
        bool miniWindow;
    };
    const Row rows[] = {
        { "settings on", "app.settings.enableMiniWindowOnAppMinimize.reset()", true },
        { "not on minimising", "app.settings.enableMiniWindowOnAppMinimize.value = false", false },
        { "feature off", "app.settings.enableFeatureMiniWindow.value = false", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        client.eval(QString::fromLatin1(row.prepare));
        ASSERT_TRUE(minimise());
        EXPECT_EQ(client.eval(QStringLiteral("app.showMiniWindow")), QVariant(row.miniWindow));
        client.window()->showNormal();
        EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.windowIsMinimized")));
        EXPECT_EQ(client.eval(QStringLiteral("app.showMiniWindow")), QVariant(false));
        client.eval(QStringLiteral("app.settings.enableMiniWindowOnAppMinimize.reset(),"
                                   " app.settings.enableFeatureMiniWindow.reset()"));
    }

    // Switching the persistent mini window off ends mini window mode and restores the window.
    client.eval(QStringLiteral("app.settings.enablePersistentMiniWindow.value = true"));
    ASSERT_TRUE(minimise());
    ASSERT_EQ(client.eval(QStringLiteral("app.showMiniWindow")), QVariant(true));
    client.eval(QStringLiteral("app.settings.enablePersistentMiniWindow.value = false"));
    EXPECT_EQ(client.eval(QStringLiteral("app.showMiniWindow")), QVariant(false));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.windowIsMinimized")));
    client.eval(QStringLiteral("app.settings.enablePersistentMiniWindow.reset()"));

    // A room that disables the mini window keeps the window merely minimised.
    ASSERT_TRUE(
        client.platformControl(QStringLiteral(R"({"cmd":"options","room":"demo-room","features":[14]})"))
            .value(QStringLiteral("ok"))
            .toBool());
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.currentRoom && app.currentRoom.disableMiniWindow")));
    EXPECT_EQ(client.eval(QStringLiteral("app.uiFeatureAccessManager.featureMiniWindowAvailable")),
        QVariant(false));
    ASSERT_TRUE(minimise());
    EXPECT_EQ(client.eval(QStringLiteral("app.showMiniWindow")), QVariant(false));
    client.window()->showNormal();
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.windowIsMinimized")));
}

// Closing the minimised, unfocused window in a room restores it and asks the window manager for
// attention for four seconds.
TEST_F(MainWindowStates, CloseInARoomAsksForAttention)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.x().watchWindowManagerRequests();
    ASSERT_TRUE(focusElsewhere());
    client.eval(QStringLiteral("app.settings.enableMiniWindowOnAppMinimize.value = false"));
    ASSERT_TRUE(minimise());
    client.x().takeWindowManagerRequests();

    const auto attention = [&](long action) {
        return [this, action](const x11test::WindowManagerRequest& request) {
            return request.window == windowId() && request.type == QLatin1String("_NET_WM_STATE")
                && request.data.value(0) == action
                && request.atomNames.contains(QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION"));
        };
    };
    QList<x11test::WindowManagerRequest> requests;
    const auto requested = [&](const std::function<bool(const x11test::WindowManagerRequest&)>& match) {
        return client.waitFor([&] {
            requests.append(client.x().takeWindowManagerRequests());
            return std::any_of(requests.cbegin(), requests.cend(), match);
        });
    };

    client.window()->close();
    const auto closed = std::chrono::steady_clock::now();
    EXPECT_TRUE(requested(attention(1))) << "no demands-attention request";
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.windowIsMinimized")));
    EXPECT_TRUE(client.window()->isVisible());
    EXPECT_TRUE(client.app().clientService()->connected());

    EXPECT_TRUE(requested(attention(0))) << "the attention request stays";
    // Four seconds on a coarse timer, which may fire up to 5 % early.
    const auto held
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closed);
    EXPECT_GE(held.count(), 3800);
    client.eval(QStringLiteral("app.settings.enableMiniWindowOnAppMinimize.reset()"));
}

// Every setting the window binds onto a native object or a library singleton, flipped once: the
// target follows, and comes back with the setting's reset. Then the bindings on the view state.
TEST_F(MainWindowStates, GlobalBindingsFollowTheirSources)
{
    ASSERT_TRUE(client.logInAsAda());
    struct Row {
        const char* setting; // the Setting object
        const char* newValue; // JavaScript, `s` is the setting
        const char* target;
        const char* expected; // JavaScript after the flip
    };
    const Row rows[] = {
        { "app.settings.allowDownstreamCutOff", "!s.value", "App.featureManager.allowDownstreamCutOff",
            "s.value" },
        { "app.settings.macScreenShareWithAudio", "!s.value", "App.featureManager.macScreenShareWithAudio",
            "s.value" },
        { "app.settings.darkTheme", "true", "DesignTokens.darkTheme", "true" },
        { "app.settings.darkTheme", "true", "QuintelUtils.themeHasDarkBackground", "true" },
        { "app.settings.a11yTheme", "true", "DesignTokens.accessibleTheme", "true" },
        { "app.settings.a11yTheme", "true", "QuintelConfig.disableGradientEffects", "true" },
        { "app.settings.lightThemeVariant", "1", "DesignTokens.lightThemeVariant", "1" },
        { "app.settings.fontFamily", "'DejaVu Sans'", "SystemFont.fontFamilyOverride", "'DejaVu Sans'" },
        { "app.settings.fontScaleFactor", "1.35", "SystemFont.fontScaleFactor", "1.35" },
        { "app.settingsDev.showAFIInsight", "true", "QuintelDebug.loadAFIDebugger", "true" },
        { "app.settingsDev.debugLayoutBounds", "true", "QuintelDebug.debugLayoutBounds", "true" },
        { "app.settings.fullTabNavigation", "!s.value", "QuintelAccessibility.fullTabNavigation", "s.value" },
        { "app.settings.keyNavigationMap",
            "JSON.stringify([[87], [83], [65], [68], [16777220], [16777216], [16777301]])",
            "QuintelAccessibility.keyNavigationMap", "JSON.parse(s.value)" },
        { "app.settings.enableKeyboardShortcuts", "!s.value", "QuintelAccessibility.enableShortcuts",
            "s.value" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.setting) + " -> " + row.target);
        const QStringList seen
            = client
                  .eval(QStringLiteral("(function () { const s = %1; const read = function () {"
                                       " return JSON.stringify(%3) }; const before = read();"
                                       " s.value = %2; const flipped = read(); const expected ="
                                       " JSON.stringify(%4); s.reset(); return [before, flipped, expected,"
                                       " read()] })()")
                            .arg(QString::fromLatin1(row.setting), QString::fromLatin1(row.newValue),
                                QString::fromLatin1(row.target), QString::fromLatin1(row.expected)))
                  .toStringList();
        ASSERT_EQ(seen.size(), 4);
        EXPECT_NE(seen[1], seen[0]) << "the flip changed nothing";
        EXPECT_EQ(seen[1], seen[2]);
        EXPECT_EQ(seen[3], seen[0]) << "not back after the reset";
    }

    // The window shortcuts have no setting: the library has the user's sequences.
    EXPECT_EQ(client.eval(QStringLiteral("JSON.stringify(ShortcutGlobals.windowFullScreenToggleSequence)"
                                         " === JSON.stringify(UserShortcuts.windowFullScreenToggleSequence)"
                                         " && JSON.stringify(ShortcutGlobals.windowTopMostToggleSequence)"
                                         " === JSON.stringify(UserShortcuts.windowTopMostToggleSequence)")),
        QVariant(true));

    // The view state reaches the library, and a dark theme for the stage only waits for the stage.
    EXPECT_EQ(client.eval(QStringLiteral("QuintelViewState.state === AppState.Home")), QVariant(true));
    client.eval(
        QStringLiteral("app.settings.darkTheme.value = true, app.settings.darkStageOnly.value = true"));
    EXPECT_EQ(client.eval(QStringLiteral("DesignTokens.darkTheme")), QVariant(false));
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("QuintelViewState.state === AppState.Stage")));
    EXPECT_TRUE(
        client.waitForEval(QStringLiteral("DesignTokens.darkTheme && QuintelUtils.themeHasDarkBackground")));
    client.eval(QStringLiteral("app.settings.darkStageOnly.reset(), app.settings.darkTheme.reset()"));
    EXPECT_EQ(client.eval(QStringLiteral("DesignTokens.darkTheme")), QVariant(false));
}

} // namespace
