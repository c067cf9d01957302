#include "media/proxy_manager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "proxy_fakes.h"
#include "scoped_env.h"
#include "spin_until.h"

using proxytest::FakePortChecker;
using proxytest::FakeProxyTester;
using proxytest::MemoryPersistor;
using proxytest::TesterScript;

namespace {

QNetworkProxy httpProxy(const char* host, quint16 port, const char* user = "", const char* password = "")
{
    return QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromUtf8(host), port, QString::fromUtf8(user),
        QString::fromUtf8(password));
}

// A manager on fakes: the direct check's result, the proxies "the system" names and the tester's
// results are the test's.
class ProxyManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        LogCapture::instance().clear();
    }
    void TearDown() override { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }

    std::unique_ptr<ProxyManager> makeManager(ProxySettings settings = {})
    {
        ProxySettingsCallbacks callbacks;
        callbacks.portCheckerCreateFunc = [this](QObject* parent, PortCheckerDnsCache*) -> IPortChecker* {
            ++portChecks;
            return new FakePortChecker(directWorks, parent);
        };
        callbacks.systemProxyQueryFunc = [this](const QList<QUrl>& urls) {
            queriedUrls = urls;
            return systemProxies;
        };
        callbacks.proxyTesterCreateFunc
            = [this](QObject* parent) { return new FakeProxyTester(&script, parent); };
        callbacks.settingsLoadFunc = [settings] { return settings; };
        auto manager = std::make_unique<ProxyManager>(
            nullptr, [this](QObject* parent) { return new MemoryPersistor(&store, parent); }, callbacks, true,
            nullptr);
        QObject::connect(manager.get(), &ProxyManager::stateChanged,
            [this](ProxyManager::State state) { states.push_back(state); });
        return manager;
    }

    static bool settle(ProxyManager& manager)
    {
        return spinUntil([&] { return manager.state() == ProxyManager::Finished; });
    }

    bool directWorks = true;
    int portChecks = 0;
    QList<QNetworkProxy> systemProxies;
    QList<QUrl> queriedUrls;
    TesterScript script;
    QMap<QString, QString> store;
    std::vector<ProxyManager::State> states;
    ScopedEnv httpProxyVariable { "http_proxy", std::nullopt };
    ScopedEnv grpcProxyVariable { "grpc_proxy", std::nullopt };
};

TEST_F(ProxyManagerTest, AutoDetectTransitions)
{
    using S = ProxyManager;
    struct Case {
        const char* name;
        bool preferProxies;
        bool direct;
        QList<QNetworkProxy> found;
        std::deque<ProxyTester::Result> results;
        std::vector<ProxyManager::State> states;
        ProxyManager::StatusCode status;
        int testsRun;
    };
    const QNetworkProxy p = httpProxy("proxy.test", 3128);
    const std::vector<Case> cases {
        { "direct works", false, true, {}, {}, { S::PortChecker, S::Finished }, S::NoError, 0 },
        { "direct fails, a proxy works", false, false, { p }, { ProxyTester::SUCCESS },
            { S::PortChecker, S::FindProxy, S::Finished }, S::NoError, 1 },
        { "direct fails, nothing found", false, false, {}, {}, { S::PortChecker, S::FindProxy, S::Finished },
            S::Error, 0 },
        { "proxies first, none found", true, true, {}, {}, { S::FindProxy, S::PortChecker, S::Finished },
            S::NoError, 0 },
        { "proxies first, none found, direct fails", true, false, {}, {},
            { S::FindProxy, S::PortChecker, S::Finished }, S::Error, 0 },
        { "proxies first, duplicates both fail", true, true, { p, p }, {}, { S::FindProxy, S::Finished },
            S::Error, 2 },
        { "second candidate works", true, true, { p, httpProxy("other.test", 8080) },
            { ProxyTester::FAILURE, ProxyTester::SUCCESS }, { S::FindProxy, S::Finished }, S::NoError, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        directWorks = c.direct;
        systemProxies = c.found;
        script = TesterScript { c.results, {} };
        states.clear();
        LogCapture::instance().clear();
        auto manager
            = makeManager(ProxySettings { c.preferProxies, 0, QString(), ProxyManager::AutoDetectMode });
        manager->applyAutoDetect();
        ASSERT_TRUE(settle(*manager));
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(manager->statusCode(), c.status);
        EXPECT_EQ(script.tested.size(), c.testsRun);
        if (c.status == S::Error && c.testsRun > 0) {
            EXPECT_EQ(LogCapture::instance().withMessage("ran out of proxies to try").size(), 1u);
        }
    }
    // The query asks for the maker's site over both schemes.
    ASSERT_EQ(queriedUrls.size(), 2);
    EXPECT_EQ(queriedUrls[0].scheme(), "http");
    EXPECT_EQ(queriedUrls[1].scheme(), "https");
}

TEST_F(ProxyManagerTest, DirectSuccessTouchesNothingApplied)
{
    auto manager = makeManager();
    QSignalSpy changed(manager.get(), &ProxyManager::proxySettingsChanged);
    QSignalSpy progress(manager.get(), &ProxyManager::inProgressChanged);
    manager->applyAutoDetect();
    ASSERT_TRUE(settle(*manager));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(qEnvironmentVariableIsSet("http_proxy"));
    EXPECT_EQ(manager->appliedProxy().type(), QNetworkProxy::NoProxy);
    ASSERT_EQ(progress.size(), 2);
    EXPECT_TRUE(progress[0][0].toBool());
    EXPECT_FALSE(progress[1][0].toBool());
}

TEST_F(ProxyManagerTest, ApplyingAProxyWritesEverythingAndDirectUndoesIt)
{
    systemProxies = { httpProxy("proxy.test", 3128, "ann:x", "p@ss/w%rd") };
    directWorks = false;
    script.results = { ProxyTester::SUCCESS };
    auto manager = makeManager();
    QSignalSpy changed(manager.get(), &ProxyManager::proxySettingsChanged);
    QSignalSpy used(manager.get(), &ProxyManager::proxyUsedChanged);
    manager->applyAutoDetect();
    ASSERT_TRUE(settle(*manager));
    ASSERT_EQ(manager->statusCode(), ProxyManager::NoError);

    const QByteArray expected = "http://ann%3Ax:p%40ss%2Fw%25rd@proxy.test:3128";
    EXPECT_EQ(qgetenv("http_proxy"), expected);
    EXPECT_EQ(qgetenv("grpc_proxy"), expected);
    EXPECT_EQ(ProxyManager::effectivePort(8888), 443);
    EXPECT_TRUE(manager->proxyUsed());
    EXPECT_EQ(manager->proxyHost(), "proxy.test");
    EXPECT_EQ(manager->proxyPort(), 3128);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(used.size(), 1);
    EXPECT_EQ(store.value(QStringLiteral("korvanta-proxy://proxy.test:3128")), "ann:x:p@ss/w%rd");
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("proxy credentials hold '@'; gRPC channels will not use the proxy")
                  .size(),
        1u);
    // The URL a gRPC channel reads gives the same credentials back.
    const QUrl url(QString::fromLatin1(expected));
    EXPECT_EQ(url.userName(QUrl::FullyDecoded), "ann:x");
    EXPECT_EQ(url.password(QUrl::FullyDecoded), "p@ss/w%rd");
    // No record holds the password in any form.
    for (const CapturedRecord& record : LogCapture::instance().records()) {
        for (const std::string& secret : { std::string("p@ss/w%rd"), std::string("p%40ss"),
                 QByteArray("ann:x:p@ss/w%rd").toBase64().toStdString() }) {
            EXPECT_EQ(record.message.find(secret), std::string::npos) << record.message;
            for (const flog::field& f : record.fields) {
                EXPECT_EQ(f.value.find(secret), std::string::npos) << record.message << " " << f.key;
            }
        }
    }

    // A direct connection applied afterwards empties both variables and the port rule.
    directWorks = true;
    manager->applyNoProxy();
    ASSERT_TRUE(settle(*manager));
    EXPECT_EQ(manager->mode(), ProxyManager::NoProxyMode);
    EXPECT_EQ(qgetenv("http_proxy"), "");
    EXPECT_EQ(qgetenv("grpc_proxy"), "");
    EXPECT_EQ(ProxyManager::effectivePort(8888), 8888);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_FALSE(manager->proxyUsed());
}

TEST_F(ProxyManagerTest, AuthenticationLoop)
{
    // Nothing stored: the store's empty answer is tried, then the user is asked, and asked again
    // after every refusal, until they give up.
    systemProxies = { httpProxy("auth.test", 3128) };
    directWorks = false;
    script.results = { ProxyTester::AUTH_REQUIRED, ProxyTester::AUTH_REQUIRED, ProxyTester::AUTH_REQUIRED };
    auto manager = makeManager();
    QSignalSpy asked(manager.get(), &ProxyManager::askProxyCredentials);
    manager->applyAutoDetect();
    ASSERT_TRUE(spinUntil([&] { return asked.size() == 1; }));
    EXPECT_EQ(manager->state(), ProxyManager::ProxyAuth);
    EXPECT_EQ(asked[0][0].toString(), "auth.test");
    EXPECT_EQ(asked[0][1].toInt(), 3128);
    EXPECT_EQ(script.tested.size(), 2);

    manager->applyAuthInfo(QStringLiteral("wrong"), QStringLiteral("guess"));
    ASSERT_TRUE(spinUntil([&] { return asked.size() == 2; }));
    EXPECT_EQ(script.tested.last().user(), "wrong");

    manager->cancelAuthInfo();
    EXPECT_EQ(manager->state(), ProxyManager::Finished);
    EXPECT_EQ(manager->statusCode(), ProxyManager::Error);
    EXPECT_FALSE(qEnvironmentVariableIsSet("http_proxy"));

    // Right credentials end stored, under the proxy's key.
    script.results = { ProxyTester::AUTH_REQUIRED, ProxyTester::AUTH_REQUIRED, ProxyTester::SUCCESS };
    manager->applyAutoDetect();
    ASSERT_TRUE(spinUntil([&] { return asked.size() == 3; }));
    manager->applyAuthInfo(QStringLiteral("ann"), QStringLiteral("secret"));
    ASSERT_TRUE(settle(*manager));
    EXPECT_EQ(manager->statusCode(), ProxyManager::NoError);
    EXPECT_EQ(store.value(QStringLiteral("korvanta-proxy://auth.test:3128")), "ann:secret");

    // The next check takes them from the store without asking.
    script.results = { ProxyTester::AUTH_REQUIRED, ProxyTester::SUCCESS };
    script.tested.clear();
    manager->applyAutoDetect();
    ASSERT_TRUE(settle(*manager));
    EXPECT_EQ(asked.size(), 3);
    ASSERT_EQ(script.tested.size(), 2);
    EXPECT_EQ(script.tested[1].user(), "ann");
    EXPECT_EQ(script.tested[1].password(), "secret");
}

TEST_F(ProxyManagerTest, ManualProxy)
{
    store.insert(QStringLiteral("korvanta-proxy://manual"), QStringLiteral("mia:pw"));
    auto manager
        = makeManager(ProxySettings { false, 8080, QStringLiteral("manual.test"), ProxyManager::ManualMode });
    // The stored manual credentials are read at start.
    ASSERT_TRUE(spinUntil([&] { return manager->manualUsername() == "mia"; }));
    EXPECT_EQ(manager->manualPassword(), "pw");
    EXPECT_EQ(manager->mode(), ProxyManager::ManualMode);

    // Missing information: nothing starts, and the check cannot be repeated.
    for (const auto& [server, port] :
        { std::pair<QString, int> { QString(), 8080 }, { QStringLiteral("h"), 0 } }) {
        LogCapture::instance().clear();
        manager->applyManualProxy(server, port, QString(), QString());
        EXPECT_EQ(manager->state(), ProxyManager::Finished);
        EXPECT_EQ(manager->testingMode(), ProxyManager::ManualMode);
        EXPECT_FALSE(manager->canReapply());
        EXPECT_EQ(LogCapture::instance()
                      .withMessage("will not apply manual proxy because information is missing")
                      .size(),
            1u);
    }

    script.results = { ProxyTester::SUCCESS };
    manager->applyManualProxy(
        QStringLiteral("manual.test"), 3128, QStringLiteral("mia"), QStringLiteral("new"));
    EXPECT_TRUE(manager->canReapply());
    ASSERT_TRUE(settle(*manager));
    EXPECT_EQ(manager->manualPort(), 3128);
    EXPECT_EQ(manager->manualPassword(), "new");
    EXPECT_EQ(store.value(QStringLiteral("korvanta-proxy://manual")), "mia:new");
    EXPECT_EQ(qgetenv("http_proxy"), "http://mia:new@manual.test:3128");
    EXPECT_EQ(portChecks, 0);

    // A failing manual proxy ends in Error and leaves what is applied.
    script.results = { ProxyTester::FAILURE };
    manager->applyManualProxy(QStringLiteral("other.test"), 1, QString(), QString());
    ASSERT_TRUE(settle(*manager));
    EXPECT_EQ(manager->statusCode(), ProxyManager::Error);
    EXPECT_EQ(manager->proxyHost(), "manual.test");

    // Forced: applied unchecked.
    manager->forceApplyLastTestedSettings();
    ASSERT_TRUE(settle(*manager));
    EXPECT_EQ(manager->statusCode(), ProxyManager::NoError);
    EXPECT_EQ(manager->proxyHost(), "other.test");
}

TEST_F(ProxyManagerTest, ControlSlotsWhileRunning)
{
    directWorks = false;
    systemProxies = { httpProxy("slow.test", 1) };
    auto manager = makeManager();
    QSignalSpy status(manager.get(), &ProxyManager::statusCodeChanged);
    manager->applyAutoDetect();
    ASSERT_EQ(manager->state(), ProxyManager::PortChecker);

    manager->reapply();
    manager->applyNoProxy();
    EXPECT_EQ(
        LogCapture::instance().withMessage("ProxyManager will not reapply because it is in progress").size(),
        1u);
    EXPECT_EQ(LogCapture::instance().withMessage("invalid state on entering applyNoProxy").size(), 1u);
    manager->applyAuthInfo(QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_EQ(LogCapture::instance().withMessage("invalid state while in applyAuthInfo").size(), 1u);

    manager->revert();
    EXPECT_EQ(manager->state(), ProxyManager::Finished);
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status[0][0].value<ProxyManager::StatusCode>(), ProxyManager::Cancelled);
    EXPECT_EQ(status[1][0].value<ProxyManager::StatusCode>(), ProxyManager::NoError);
    EXPECT_EQ(manager->testingProxy().type(), QNetworkProxy::DefaultProxy);
    // The dropped checker's late result changes nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->state(), ProxyManager::Finished);
    EXPECT_EQ(manager->statusCode(), ProxyManager::NoError);
    EXPECT_FALSE(qEnvironmentVariableIsSet("http_proxy"));
}

TEST(ProxyManagerStatics, ModeNames)
{
    EXPECT_EQ(ProxyManager::proxyModeToString(ProxyManager::ManualMode), "Manual");
    EXPECT_EQ(ProxyManager::proxyModeToString(7), "unknown");
    EXPECT_EQ(ProxyManager::proxyModeFromString(QStringLiteral("NoProxy"), 0), ProxyManager::NoProxyMode);
    EXPECT_EQ(ProxyManager::proxyModeFromString(QStringLiteral("manual"), 0), ProxyManager::AutoDetectMode);
}

TEST(ProxyEnvironmentTest, AnswersLikeTheSystemConfiguration)
{
    struct Case {
        const char* name;
        ProxyEnvironment environment;
        const char* url;
        QString expectedHost; // empty: no proxy
    };
    const QString h = QStringLiteral("h.test:3128");
    const std::vector<Case> cases {
        { "http answers http", { h, QString(), QString() }, "http://www.x.test", QStringLiteral("h.test") },
        { "http answers https without https_proxy", { h, QString(), QString() }, "https://www.x.test",
            QStringLiteral("h.test") },
        { "https_proxy wins for https", { h, QStringLiteral("http://s.test:8080"), QString() },
            "https://www.x.test", QStringLiteral("s.test") },
        { "no_proxy suffix", { h, QString(), QStringLiteral("other.test, .x.test") }, "https://www.x.test",
            QString() },
        { "no_proxy star", { h, QString(), QStringLiteral("*") }, "http://www.x.test", QString() },
        { "no_proxy other host", { h, QString(), QStringLiteral("y.test") }, "http://www.x.test",
            QStringLiteral("h.test") },
        { "socks is not an HTTP proxy", { QStringLiteral("socks5://s.test:1080"), QString(), QString() },
            "http://www.x.test", QString() },
        { "nothing set", {}, "http://www.x.test", QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QNetworkProxy> proxies = c.environment.proxiesFor(QUrl(QString::fromLatin1(c.url)));
        if (c.expectedHost.isEmpty()) {
            EXPECT_TRUE(proxies.isEmpty());
        } else {
            ASSERT_EQ(proxies.size(), 1);
            EXPECT_EQ(proxies[0].type(), QNetworkProxy::HttpProxy);
            EXPECT_EQ(proxies[0].hostName(), c.expectedHost);
        }
    }
    // Credentials in the variable arrive decoded.
    const auto withUser = ProxyEnvironment { QStringLiteral("http://a%40b:c%3Ad@h.test:3128"), {},
        {} }.proxiesFor(QUrl(QStringLiteral("http://x.test")));
    ASSERT_EQ(withUser.size(), 1);
    EXPECT_EQ(withUser[0].user(), "a@b");
    EXPECT_EQ(withUser[0].password(), "c:d");
}

// The default discovery reads the environment as it was when the manager was built: the proxy it
// applies itself is never "found" again, and a user's own proxy survives a direct apply.
TEST_F(ProxyManagerTest, DiscoveryReadsTheStartUpEnvironment)
{
    ScopedEnv https("https_proxy", std::nullopt);
    ScopedEnv noProxy("no_proxy", std::nullopt);
    qputenv("http_proxy", "http://user-own.test:3128");
    ProxySettingsCallbacks callbacks;
    callbacks.portCheckerCreateFunc = [this](QObject* parent, PortCheckerDnsCache*) -> IPortChecker* {
        return new FakePortChecker(directWorks, parent);
    };
    callbacks.proxyTesterCreateFunc
        = [this](QObject* parent) { return new FakeProxyTester(&script, parent); };
    ProxyManager manager(nullptr, nullptr, callbacks, true, nullptr);

    // A manual proxy applied, then auto-detect with the direct check failing: the user's proxy is
    // the one found (twice: http and https), never the applied one.
    script.results = { ProxyTester::SUCCESS };
    manager.applyManualProxy(QStringLiteral("applied.test"), 8080, QStringLiteral("u"), QStringLiteral("p"));
    ASSERT_TRUE(settle(manager));
    ASSERT_EQ(qgetenv("http_proxy"), "http://u:p@applied.test:8080");
    directWorks = false;
    script = TesterScript { { ProxyTester::FAILURE, ProxyTester::FAILURE }, {} };
    manager.applyAutoDetect();
    ASSERT_TRUE(settle(manager));
    ASSERT_EQ(script.tested.size(), 2);
    for (const QNetworkProxy& tested : script.tested) {
        EXPECT_EQ(tested.hostName(), "user-own.test");
    }
}

} // namespace
