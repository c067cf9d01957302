// The network error view on the real client with its port check on: the client starts while the
// local platform (its API, user streams, media relay and name service) is stopped, so both
// channels of the check fail and the view shows; once the platform runs, "Try again" checks again
// and the client goes on to the log-in. With a system proxy that wants credentials (tinyproxy with
// basic authentication, started before the client), the check goes on through the proxy.

#include <set>
#include <string>

#include <unistd.h>

#include <QNetworkProxy>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <gtest/gtest.h>

#include "app.h"
#include "app_state.h"
#include "app_state_page_views.h"
#include "http_proxy_fixture.h"
#include "log_capture.h"
#include "media/port_checker.h"
#include "media/proxy_manager.h"
#include "media/proxy_tester.h"
#include "test_client.h"

namespace {

using testclient::TestClient;

QQuickItem* inView(QQuickItem* view, const char* objectName)
{
    return view ? view->findChild<QQuickItem*>(QString::fromLatin1(objectName)) : nullptr;
}

// The item once it shows; null when it does not.
QQuickItem* shownView(TestClient& client, const char* objectName)
{
    QQuickItem* view = nullptr;
    client.waitFor([&] {
        view = client.item(QString::fromLatin1(objectName));
        return view && view->isVisible();
    });
    return view && view->isVisible() ? view : nullptr;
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

// The analytics' dry run logs the page views it would send.
[[maybe_unused]] ::testing::Environment* const dryRunAnalytics
    = ::testing::AddGlobalTestEnvironment(new DryRunAnalytics);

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

    QQuickItem* view = shownView(client, "networkErrorView");
    ASSERT_NE(view, nullptr);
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
    EXPECT_TRUE(client.waitFor(
        [&] { return client.announcements().contains(QStringLiteral("A network error has occurred.")); }));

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
    EXPECT_NE(shownView(client, "loginView"), nullptr);

    // The check ran while the error view stayed; it then passed both channels.
    ASSERT_EQ(titles.size(), 2) << titles.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(titles[0], "Your connection is being tested");
    EXPECT_EQ(busy, (QList<bool> { true, false }));
    EXPECT_EQ(statuses, (QList<ProxyManager::StatusCode> { ProxyManager::NoError, ProxyManager::NoError }));
    EXPECT_EQ(views, (QList<AppState::ViewState> { AppState::ViewState::Login }));
    EXPECT_EQ(states, (QList<AppState::State> { AppState::StateUpdateCheck, AppState::StateLogin }));
    // The error view appeared once, its second check included.
    EXPECT_TRUE(
        appStatePageViewsFrom(0, { QStringLiteral("NetworkErrorView"), QStringLiteral("LoginView") }));
    EXPECT_EQ(passedChannels(),
        (std::set<std::string> { "PortCheckerChannel[realtime]", "PortCheckerChannel[video]" }));
}

// --- Through a system proxy that wants credentials ---

constexpr const char proxyUser[] = "korvanta-proxy-user";
constexpr const char proxyPassword[] = "proxy-secret-3141";

// The proxy variables the client reads at its start: for the proxy suite tinyproxy on a free
// loopback port with basic authentication (the proxy test's target is then the platform's web
// listener, on a free port of its own); for the others none.
class SystemProxy : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The held platform leaves the machine's own proxy variables in place until it starts,
        // after the client took them: without this proxy, none at all.
        for (const char* name : { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "no_proxy",
                 "NO_PROXY", "all_proxy", "ALL_PROXY", "grpc_proxy" })
            qunsetenv(name);
        if (!testclient::runsSuite("NetworkErrorProxy"))
            return;
        webPort = testclient::freeLoopbackPort();
        ASSERT_NE(webPort, 0);
        KORVANTA_START_HTTP_PROXY_OR_SKIP(tinyproxy, proxyUser, proxyPassword);

        const QByteArray url = tinyproxy.url().toUtf8();
        qputenv("http_proxy", url);
        qputenv("https_proxy", url);
        qputenv("KORVANTA_TEST_WEB_PORT", QByteArray::number(webPort));
        ProxyTester::setTargetForTesting(std::make_pair(QStringLiteral("localhost"), webPort));
    }

    void TearDown() override
    {
        ProxyTester::setTargetForTesting(std::nullopt);
        tinyproxy.stop();
    }

    testclient::HttpProxyFixture tinyproxy;
    quint16 webPort = 0;
};

SystemProxy* const systemProxy = [] {
    auto* environment = new SystemProxy;
    ::testing::AddGlobalTestEnvironment(environment);
    return environment;
}();

class NetworkErrorProxy : public ClientTest { };

TEST_F(NetworkErrorProxy, CredentialsAskedThenTheCheckPassesThroughTheProxy)
{
    AppState* state = client.app().appState();
    ProxyManager* proxy = client.app().proxyManager();
    ASSERT_NE(proxy, nullptr);

    // The direct check fails and the proxy of the environment wants credentials. Cancelling the
    // request (as the credentials popup does) ends the check.
    ASSERT_TRUE(client.waitFor([&] { return proxy->state() == ProxyManager::ProxyAuth; }));
    EXPECT_EQ(proxy->testingProxy().hostName(), "127.0.0.1");
    EXPECT_EQ(proxy->testingProxy().port(), systemProxy->tinyproxy.port());
    EXPECT_EQ(state->viewState(), AppState::ViewState::NetworkCheck);
    proxy->cancelAuthInfo();
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::NetworkError));
    EXPECT_EQ(proxy->portChecker(), nullptr);

    QQuickItem* view = shownView(client, "networkErrorView");
    ASSERT_NE(view, nullptr);
    QQuickItem* title = inView(view, "appStateErrorTitle");
    QQuickItem* description = inView(view, "appStateErrorDescription");
    QQuickItem* tryAgain = inView(view, "appStateErrorPrimaryButton");
    QQuickItem* results = inView(view, "networkErrorPortCheckerResults");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(description, nullptr);
    ASSERT_NE(tryAgain, nullptr);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(textOf(title), "Proxy problems detected");
    EXPECT_EQ(textOf(description),
        "Please verify that your proxy configuration meets korvanta network requirements.");
    EXPECT_FALSE(results->isVisible());

    // "Try again": the proxy wants credentials again while the error view shows; none are stored,
    // so the test without them is refused too and the user is asked.
    bool asked = false;
    QObject listener; // its connection ends with it, before `asked`
    QObject::connect(proxy, &ProxyManager::askProxyCredentials, &listener, [&asked] { asked = true; });
    client.click(tryAgain);
    ASSERT_TRUE(client.waitFor([&] { return asked; }));
    EXPECT_EQ(proxy->state(), ProxyManager::ProxyAuth);
    EXPECT_EQ(textOf(title), "Proxy authentication required");
    EXPECT_EQ(textOf(description), "The proxy that you are using is requesting authorization credentials.");
    EXPECT_TRUE(tryAgain->property("busy").toBool());
    EXPECT_FALSE(results->isVisible());
    EXPECT_EQ(state->viewState(), AppState::ViewState::NetworkError);

    // The right credentials once the platform runs: the test through the proxy passes, the proxy
    // is applied with them and the client goes on to the log-in.
    ASSERT_TRUE(client.startPlatform());
    proxy->applyAuthInfo(QString::fromLatin1(proxyUser), QString::fromLatin1(proxyPassword));
    ASSERT_TRUE(client.waitForViewState(AppState::ViewState::Login));
    EXPECT_TRUE(proxy->proxyUsed());
    EXPECT_EQ(proxy->proxyHost(), "127.0.0.1");
    EXPECT_EQ(proxy->proxyPort(), systemProxy->tinyproxy.port());
    EXPECT_EQ(QNetworkProxy::applicationProxy().user(), proxyUser);
    EXPECT_TRUE(systemProxy->tinyproxy.log().contains(
        QStringLiteral("CONNECT localhost:%1").arg(systemProxy->webPort)))
        << systemProxy->tinyproxy.log().toStdString();

    // One appearance of the error view through its texts of proxy and credentials.
    EXPECT_TRUE(
        appStatePageViewsFrom(0, { QStringLiteral("NetworkErrorView"), QStringLiteral("LoginView") }));
    // The proxy password is in no record of the client.
    EXPECT_FALSE(client.logs().mentions(proxyPassword));
}

} // namespace
