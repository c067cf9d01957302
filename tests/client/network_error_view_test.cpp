// The network error view on the real client with its port check on: the client starts while the
// local platform (its API, user streams, media relay and name service) is stopped, so both
// channels of the check fail and the view shows; once the platform runs, "Try again" checks again
// and the client goes on to the log-in.

#include <set>
#include <string>

#include <unistd.h>

#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <gtest/gtest.h>

#include "app.h"
#include "app_state.h"
#include "log_capture.h"
#include "media/port_checker.h"
#include "media/proxy_manager.h"
#include "test_client.h"

namespace {

using testclient::TestClient;

QQuickItem* inView(QQuickItem* view, const char* objectName)
{
    return view ? view->findChild<QQuickItem*>(QString::fromLatin1(objectName)) : nullptr;
}

QString textOf(QQuickItem* item, const char* property = "text")
{
    return item ? item->property(property).toString() : QStringLiteral("<missing>");
}

// The channels whose every group passed, by the port check's records.
std::set<std::string> passedChannels()
{
    std::set<std::string> passed;
    for (const CapturedRecord& record : LogCapture::instance().withMessage("all tasks finished")) {
        if (record.field("failed") == "[]")
            passed.insert(record.field("obj"));
    }
    return passed;
}

struct ChannelRow {
    const char* objectName;
    const char* name;
    PortCheckerChannel* (PortChecker::*channel)();
};

const ChannelRow channelRows[] = {
    { "networkErrorPortCheckRealtime", "Realtime channel", &PortChecker::realtime },
    { "networkErrorPortCheckVideo", "Video channel", &PortChecker::video },
};

class NetworkErrorView : public ClientTest { };

TEST_F(NetworkErrorView, PlatformStoppedThenTryAgainReachesTheLogIn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the platform's name service needs port 53, which only root may bind";
    AppState* state = client.app().appState();
    ProxyManager* proxy = client.app().proxyManager();
    ASSERT_NE(proxy, nullptr);

    // Nothing answers: the check fails and the client stays in its network check state.
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::NetworkError));
    EXPECT_EQ(state->state(), AppState::StateNetworkCheck);
    EXPECT_FALSE(proxy->inProgress());
    EXPECT_EQ(proxy->statusCode(), ProxyManager::Error);
    ASSERT_NE(proxy->portChecker(), nullptr);
    EXPECT_TRUE(passedChannels().empty());

    QQuickItem* view = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        view = client.item(QStringLiteral("networkErrorView"));
        return view && view->isVisible();
    }));
    QQuickItem* title = inView(view, "appStateErrorTitle");
    QQuickItem* tryAgain = inView(view, "appStateErrorPrimaryButton");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(tryAgain, nullptr);
    EXPECT_EQ(textOf(title), "Network problems detected");
    EXPECT_EQ(textOf(inView(view, "appStateErrorDescription")),
        "Please verify that your network configuration meets the korvanta network requirements.");
    EXPECT_EQ(textOf(tryAgain), "Try again");
    EXPECT_FALSE(tryAgain->property("busy").toBool());
    EXPECT_EQ(textOf(inView(view, "appStateErrorSecondaryButton")), "Open network settings");
    EXPECT_EQ(textOf(inView(view, "networkErrorConnectAnyway"), "linkText"), "Try to connect anyway");

    QQuickItem* results = inView(view, "networkErrorPortCheckerResults");
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isVisible());
    for (const ChannelRow& row : channelRows) {
        SCOPED_TRACE(row.objectName);
        QQuickItem* channel = inView(view, row.objectName);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(textOf(inView(channel, "portCheckerText")), row.name);
        EXPECT_EQ(channel->property("state").toInt(), int(PortCheckerChannel::Failed));
        EXPECT_EQ((proxy->portChecker()->*row.channel)()->state(), PortCheckerChannel::Failed);
        EXPECT_FALSE(channel->property("busy").toBool());
    }

    // What the view and the state machine go through from the press on; the recorder's
    // connections end with it, before the lists they write to.
    QStringList titles;
    QList<bool> busy;
    QList<ProxyManager::StatusCode> statuses;
    QList<AppState::State> states;
    QList<AppState::ViewState> views;
    QObject recorder;
    const QPointer<QQuickItem> shownTitle = title;
    const QPointer<QQuickItem> button = tryAgain;
    QObject::connect(proxy, &ProxyManager::inProgressChanged, &recorder, [&](bool) {
        titles.append(textOf(shownTitle));
        busy.append(button && button->property("busy").toBool());
        statuses.append(proxy->statusCode());
    });
    QObject::connect(state, &AppState::stateChanged, &recorder, [&](AppState::State s) { states.append(s); });
    QObject::connect(
        state, &AppState::viewStateChanged, &recorder, [&](AppState::ViewState v) { views.append(v); });

    ASSERT_TRUE(client.startPlatform());
    client.click(tryAgain);

    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    EXPECT_EQ(state->state(), AppState::StateLogin);
    EXPECT_TRUE(client.waitFor([&] {
        QQuickItem* login = client.item(QStringLiteral("loginView"));
        return login && login->isVisible();
    }));

    // The check ran while the error view stayed; it then passed both channels.
    ASSERT_EQ(titles.size(), 2) << titles.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(titles[0], "Your connection is being tested");
    EXPECT_EQ(busy, (QList<bool> { true, false }));
    EXPECT_EQ(statuses, (QList<ProxyManager::StatusCode> { ProxyManager::NoError, ProxyManager::NoError }));
    EXPECT_EQ(views, (QList<AppState::ViewState> { AppState::ViewState::Login }));
    EXPECT_EQ(states, (QList<AppState::State> { AppState::StateUpdateCheck, AppState::StateLogin }));
    EXPECT_EQ(passedChannels(),
        (std::set<std::string> { "PortCheckerChannel[realtime]", "PortCheckerChannel[video]" }));
}

} // namespace
