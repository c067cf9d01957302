/*
 * Runs the proxy tester, the proxy manager and a gRPC channel through real tinyproxy processes,
 * one open and one that demands credentials. The fixture points the tester at a local TLS
 * listener; the tests then vary the proxy, the target or the clock and compare results, log
 * messages, environment variables and the CONNECTs in the proxy's log. The tester's target and
 * timing, the application proxy and the environment are shared by the whole process. They
 * therefore have to be set before a run starts and restored when the test ends.
 */
#include "media/proxy_manager.h"
#include "media/proxy_tester.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "base/certificates.h"
#include "log_capture.h"
#include "network_check_fixture.h"
#include "platform_fixture.h"
#include "proxy_fakes.h"
#include "scoped_env.h"
#include "service/grpc_helpers_common.h"
#include "spin_until.h"
#include "tinyproxy_fixture.h"

namespace {

const QString proxyUser = QStringLiteral("ann");
const QString proxyPassword = QStringLiteral("s3cret.pw");

class ProxyThroughTinyproxy : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the certificates are set up before a tester
    // checks a TLS peer.
    static void SetUpTestSuite() { certificates::initialize(); }

    void SetUp() override
    {
        // The members are constructed before SetUp runs, so both proxies have either come up or
        // given up by now. A skip here leaves out the test body, but TearDown still runs.
        if (!open.ready() || !guarded.ready()) {
            GTEST_SKIP() << "tinyproxy could not be started (install tinyproxy-bin)";
        }
        ProxyTester::setTargetForTesting(std::make_pair(QStringLiteral("localhost"), listener.port()));
        LogCapture::instance().clear();
    }
    void TearDown() override
    {
        // These overrides are static and would otherwise leak into the next test. The timing one
        // matters most: TimeOuts installs a clock that refers to a local variable of that test.
        ProxyTester::setTargetForTesting(std::nullopt);
        ProxyTester::setTimingForTesting(std::nullopt);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    // Uses a fresh tester for each call and blocks until its result arrives. A run that reports
    // nothing has already failed the expectation by the time FAILURE is returned as a filler
    // value.
    static ProxyTester::Result test(const QNetworkProxy& proxy)
    {
        ProxyTester tester;
        QSignalSpy finished(&tester, &ProxyTester::finished);
        tester.startTest(proxy);
        EXPECT_TRUE(spinUntil([&] { return finished.size() == 1; }));
        // One more turn of the event loop gives a wrongly repeated finished signal the chance to
        // show up before the count is checked again.
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.size(), 1);
        return finished.isEmpty() ? ProxyTester::FAILURE : finished[0][0].value<ProxyTester::Result>();
    }

    QNetworkProxy proxyAt(
        quint16 port, const QString& user = QString(), const QString& password = QString()) const
    {
        return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port, user, password);
    }

    // The test framework builds a new fixture object for each test, so listener, ports and proxy
    // logs are not shared between tests and CONNECT counts start from zero.
    nettest::TlsListener listener;
    nettest::Tinyproxy open;
    nettest::Tinyproxy guarded { proxyUser, proxyPassword };
};

TEST_F(ProxyThroughTinyproxy, TesterResults)
{
    // Stands in for a server whose key is not the expected one: the tunnel to it can be opened,
    // yet the result must be FAILURE.
    nettest::TlsListener second(true);
    struct Case {
        const char* name;
        QNetworkProxy proxy;
        quint16 target;
        ProxyTester::Result result;
    };
    const std::vector<Case> cases {
        { "open proxy, pinned target", proxyAt(open.port()), listener.port(), ProxyTester::SUCCESS },
        { "credentials demanded", proxyAt(guarded.port()), listener.port(), ProxyTester::AUTH_REQUIRED },
        // tinyproxy 1.11 answers wrong credentials with 401, not 407: a protocol error to Qt.
        { "wrong credentials", proxyAt(guarded.port(), proxyUser, QStringLiteral("nope")), listener.port(),
            ProxyTester::FAILURE },
        { "right credentials", proxyAt(guarded.port(), proxyUser, proxyPassword), listener.port(),
            ProxyTester::SUCCESS },
        { "second key", proxyAt(open.port()), second.port(), ProxyTester::FAILURE },
        { "dead target", proxyAt(open.port()), nettest::refusedPort(), ProxyTester::FAILURE },
        { "dead proxy", proxyAt(nettest::refusedPort()), listener.port(), ProxyTester::FAILURE },
    };
    // The target is set again for each case because three different ports are used, and the tester
    // takes it from static state rather than from an argument.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProxyTester::setTargetForTesting(std::make_pair(QStringLiteral("localhost"), c.target));
        EXPECT_EQ(test(c.proxy), c.result);
    }
    // The log was cleared in SetUp, so this counts over all seven cases. Four of them expect
    // FAILURE, but only the one with the second key may fail at the pin check; the others must
    // break off earlier.
    EXPECT_EQ(LogCapture::instance().withMessage("proxy tester failed certificate pin test").size(), 1u);
}

TEST_F(ProxyThroughTinyproxy, TimeOuts)
{
    nettest::SilentListener silent;
    qint64 elapsed = 5000;
    // The clock is injected and reads the local variable by reference, so the test moves time by
    // assignment. At 5000 it is well past the 1000 ms limit shown further down, and the first
    // firing of the timer counts as a real time-out.
    ProxyTester::setTimingForTesting(ProxyTester::Timing { 50, [&elapsed] { return elapsed; } });

    // The proxy never answers the CONNECT, or never accepts: a failure after the time-out.
    nettest::NeverAcceptingListener neverAccepting;
    ProxyTester::setTargetForTesting(std::make_pair(QStringLiteral("localhost"), listener.port()));
    for (const quint16 proxyPort : { silent.port(), neverAccepting.port() }) {
        // Clearing inside the loop makes the expected count of one apply to this proxy alone.
        LogCapture::instance().clear();
        EXPECT_EQ(test(proxyAt(proxyPort)), ProxyTester::FAILURE);
        EXPECT_EQ(LogCapture::instance().withMessage("connection test for proxy timed out").size(), 1u);
    }

    // The tunnel stands but the target never speaks TLS: one more time-out, then a failure.
    LogCapture::instance().clear();
    ProxyTester::setTargetForTesting(std::make_pair(QStringLiteral("localhost"), silent.port()));
    EXPECT_EQ(test(proxyAt(open.port())), ProxyTester::FAILURE);
    EXPECT_EQ(LogCapture::instance().withMessage("connection test for proxy timed out").size(), 1u);

    // A time-out 999 ms after the start is the timer firing early: it restarts; at 1000 ms it is real.
    LogCapture::instance().clear();
    // Has to be set before the test starts, or the first firing would still see 5000 and end the
    // run instead of restarting the timer.
    elapsed = 999;
    // The test() helper is no use here because it blocks until the result is in; this part has to
    // look at the tester between two firings.
    ProxyTester tester;
    QSignalSpy finished(&tester, &ProxyTester::finished);
    tester.startTest(proxyAt(silent.port()));
    ASSERT_TRUE(spinUntil([&] {
        return !LogCapture::instance()
                    .withMessage("applied workaround for bug 1113; restarting timer")
                    .empty();
    }));
    // The restart must be silent to the outside: the log shows it, but no result has been
    // reported.
    EXPECT_TRUE(finished.isEmpty());
    // The running tester sees this through the reference held by its clock, so its next firing is
    // accepted as the time-out.
    elapsed = 1000;
    ASSERT_TRUE(spinUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished[0][0].value<ProxyTester::Result>(), ProxyTester::FAILURE);
}

// The manager with its real tester: discovery from the environment, duplicate candidates each
// tested, and the authentication loop ending with the credentials stored and applied.
TEST_F(ProxyThroughTinyproxy, ManagerWithRealTester)
{
    // Proxy variables of the machine running the test would add candidates or exclusions of their
    // own, so http_proxy is left as the single source.
    ScopedEnv https("https_proxy", std::nullopt);
    ScopedEnv noProxy("no_proxy", std::nullopt);
    ScopedEnv grpcProxy("grpc_proxy", std::nullopt);
    // Plays the part of stored settings. Each persistor keeps a pointer to this map, so it is
    // declared before the managers and outlives them.
    QMap<QString, QString> store;
    ProxySettingsCallbacks callbacks;
    callbacks.portCheckerCreateFunc = [](QObject* parent, PortCheckerDnsCache*) -> IPortChecker* {
        return new proxytest::FakePortChecker(false, parent);
    };
    auto persistor = [&store](QObject* parent) { return new proxytest::MemoryPersistor(&store, parent); };

    // One proxy answers both URLs: two candidates, each tested against a target nobody listens on.
    {
        // The inner scope ends this manager before its environment variable, and both before the
        // second half sets http_proxy to the other proxy.
        ScopedEnv httpProxy("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(open.port()).toUtf8());
        ProxyManager manager(nullptr, persistor, callbacks, true, nullptr);
        // With a dead target both candidates must fail although the proxy itself works, so the
        // manager cannot stop at the first one.
        const quint16 dead = nettest::refusedPort();
        ProxyTester::setTargetForTesting(std::make_pair(QStringLiteral("localhost"), dead));
        manager.applyAutoDetect();
        ASSERT_TRUE(spinUntil([&] { return manager.state() == ProxyManager::Finished; }));
        EXPECT_EQ(manager.statusCode(), ProxyManager::Error);
        // Both candidates have the same address. Were duplicates merged, this would be 1 and the
        // proxy's log would show a single CONNECT.
        EXPECT_EQ(manager.proxiesFound(), 2);
        EXPECT_TRUE(
            spinUntil([&] { return open.connectsTo(QStringLiteral("localhost:%1").arg(dead)) == 2; }));
    }

    // A proxy that wants credentials: the empty store is tried, then the user is asked once.
    ScopedEnv httpProxy("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(guarded.port()).toUtf8());
    ProxyManager manager(nullptr, persistor, callbacks, true, nullptr);
    ProxyTester::setTargetForTesting(std::make_pair(QStringLiteral("localhost"), listener.port()));
    QSignalSpy asked(&manager, &ProxyManager::askProxyCredentials);
    // Answers the question from within the signal, as a user filling in the dialog would. With the
    // manager as context object the connection ends together with it.
    QObject::connect(&manager, &ProxyManager::askProxyCredentials, &manager,
        [&manager] { manager.applyAuthInfo(proxyUser, proxyPassword); });
    manager.applyAutoDetect();
    ASSERT_TRUE(spinUntil([&] { return manager.state() == ProxyManager::Finished; }));
    EXPECT_EQ(manager.statusCode(), ProxyManager::NoError);
    // One question is enough: the first run ends with credentials demanded, the slot supplies
    // them, and the repeated run succeeds. A second question would mean the answer had not been
    // used.
    EXPECT_EQ(asked.size(), 1);
    // The key holds just scheme, host and port, so credentials are found again by proxy address;
    // the value is user and password joined by a colon.
    EXPECT_EQ(store.value(QStringLiteral("korvanta-proxy://127.0.0.1:%1").arg(guarded.port())),
        proxyUser + QLatin1Char(':') + proxyPassword);
    // User and password go in with one two-argument call, so a percent sign in the user name could
    // not be taken for the next placeholder. The port then fills the third place.
    const QByteArray expected = QStringLiteral("http://%1:%2@127.0.0.1:%3")
                                    .arg(proxyUser, proxyPassword)
                                    .arg(guarded.port())
                                    .toUtf8();
    EXPECT_EQ(qgetenv("http_proxy"), expected);
    EXPECT_EQ(qgetenv("grpc_proxy"), expected);
    // Shows that the application proxy was set along with the environment: without it the
    // requested 8888 would come back unchanged.
    EXPECT_EQ(ProxyManager::effectivePort(8888), 443);

    // Direct connections applied afterwards (forced): both variables empty.
    manager.applyNoProxy(true);
    ASSERT_TRUE(spinUntil([&] { return manager.state() == ProxyManager::Finished; }));
    // qgetenv returns an empty array for an unset variable as well, so this holds whether the
    // variable was emptied or removed.
    EXPECT_EQ(qgetenv("http_proxy"), "");
    EXPECT_EQ(qgetenv("grpc_proxy"), "");
}

// What gRPC makes of a manual apply: a channel from the client's helper reaches the platform
// through the applied proxy with the entered credentials, although the user's own https_proxy is
// dead.
TEST_F(ProxyThroughTinyproxy, GrpcChannelsReachThePlatformThroughTheAppliedProxy)
{
    // The in-process platform clears the proxy variables; the ones below come after it.
    testplatform::Platform platform;
    ASSERT_TRUE(platform.started) << platform.startError;
    // gRPC looks at grpc_proxy before https_proxy and at http_proxy last. The dead https_proxy
    // therefore proves that the manager's grpc_proxy is the one in effect; with http_proxy alone
    // the call would go to the dead port.
    ScopedEnv https(
        "https_proxy", QStringLiteral("http://127.0.0.1:%1").arg(nettest::refusedPort()).toUtf8());
    ScopedEnv http("http_proxy", std::nullopt);
    ScopedEnv grpcProxy("grpc_proxy", std::nullopt);
    ScopedEnv noProxy("no_proxy", std::nullopt);
    ScopedEnv noGrpcProxy("no_grpc_proxy", std::nullopt);
    ProxySettingsCallbacks callbacks;
    callbacks.portCheckerCreateFunc = [](QObject* parent, PortCheckerDnsCache*) -> IPortChecker* {
        return new proxytest::FakePortChecker(false, parent);
    };
    ProxyManager manager(nullptr, nullptr, callbacks, true, nullptr);
    // The manager tests the proxy before it reports success, and that test goes to the TLS
    // listener chosen in SetUp, not to the platform.
    manager.applyManualProxy(QStringLiteral("127.0.0.1"), guarded.port(), proxyUser, proxyPassword);
    ASSERT_TRUE(spinUntil([&] { return manager.state() == ProxyManager::Finished; }));
    ASSERT_EQ(manager.statusCode(), ProxyManager::NoError);

    // Created after the apply has finished, because gRPC reads the proxy variables when a channel
    // is made; an earlier channel would not pick them up.
    const GrpcSharedChannel channel = platform.channel();
    // Catching the exception turns a failed call into an ordinary test failure, so the CONNECT
    // check and the reset to direct connections below still run.
    try {
        const auto reply = companyService::GetVanityDomainRPC(channel, QStringLiteral("demo-company")).reply;
        EXPECT_EQ(reply.domain(), "demo.korvanta.example");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the call failed: " << e.what();
    }
    const QString target = QStringLiteral("127.0.0.1:%1").arg(platform.server.port());
    // The tester's own CONNECT named localhost and the listener's port, so it does not match this
    // target and the count is that of the gRPC channel alone.
    EXPECT_TRUE(spinUntil([&] { return guarded.connectsTo(target) == 1; }))
        << "one CONNECT to " << target.toStdString();

    manager.applyNoProxy(true);
    ASSERT_TRUE(spinUntil([&] { return manager.state() == ProxyManager::Finished; }));
}

} // namespace
