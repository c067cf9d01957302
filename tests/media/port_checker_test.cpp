/*
 * Drives the port check end to end on loopback: SRV look-up, address look-up, then a pinned TLS
 * connection, with a scripted DNS responder and local listeners standing at the far end. The
 * fixture sets up the responder and the process-wide settings; the helpers start a check and spin
 * the event loop until it ends. Results are read from three places: the object's state and
 * signals, the journal of DNS queries and the captured log. Log and journal accumulate, so tests
 * clear them before a step whose records they count. The last two tests need neither DNS nor root.
 */
#include "media/port_checker.h"
#include "media/port_checker_dns_cache.h"
#include "media/port_checker_tasks.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "base/certificates.h"
#include "log_capture.h"
#include "network_check_fixture.h"
#include "spin_until.h"

using localplatform::DnsResponder;
using localplatform::DnsSrvRecord;
namespace dns = localplatform::dns;

namespace {

// One DNS query as the responder saw it. The outcome is held as a string of its own, so an entry
// does not depend on how long the callback's text lives.
struct JournalEntry {
    int server;
    QString name;
    quint16 type;
    std::string outcome;
};

// A responder on the test's name servers that knows both channels' SRV names, pointing at
// "localhost" on the listener's port, and localhost's IPv4 address.
class PortCheckerTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture object exists, and so before the listener member loads
    // its certificate.
    static void SetUpTestSuite() { certificates::initialize(); }

    void SetUp() override
    {
        // The skip returns from SetUp, and the test body is then not run; TearDown still is.
        if (!nettest::isRoot()) {
            GTEST_SKIP() << "the DNS responder needs port 53 on loopback, which only root may bind";
        }
        std::string error;
        // A failed start is fatal: without the responder, every later expectation would fail for
        // the wrong reason.
        ASSERT_TRUE(responder.start({ servers.primary, servers.fallback }, 53, &error)) << error;
        responder.setJournal([this](int server, const localplatform::DnsQuery& query, const char* outcome) {
            journal.push_back({ server, query.name, query.type, outcome });
        });
        // Process-wide, so this has to be in place before a test builds its checker, channel or
        // cache. Tests that need shorter times install a changed copy over it.
        setPortCheckSettingsForTesting(nettest::testSettings(servers));
        setTarget(realtimeSrv, "localhost", listener.port());
        setTarget(videoSrv, "localhost", listener.port());
        responder.setAddresses(QStringLiteral("localhost"), dns::typeA, { QHostAddress::LocalHost });
        PortChecker::setEnabled(true);
        // Comes last so that nothing logged during set-up is counted by a test.
        LogCapture::instance().clear();
    }

    // Drops the override again, since it would otherwise outlive the fixture and reach later tests
    // in the same process.
    void TearDown() override { setPortCheckSettingsForTesting(std::nullopt); }

    void setTarget(const QString& srvName, const char* host, quint16 port)
    {
        // Replaces the records held for the name, so a test can point it elsewhere half-way
        // through.
        responder.setSrvRecords(srvName, { DnsSrvRecord { QString::fromLatin1(host), port } });
    }

    // Runs a check to its end; its result.
    static bool runCheck(PortChecker& checker)
    {
        // Attached before start(), because a finish emitted from within start() would otherwise be
        // missed and the wait would run out.
        QSignalSpy finished(&checker, &PortChecker::finished);
        checker.start();
        EXPECT_TRUE(spinUntil([&] { return finished.size() == 1; }));
        // The size is tested again because a wait that ran out leaves no signal to index; such a
        // run counts as failed.
        return finished.size() == 1 && finished[0][0].toBool();
    }

    // Waits on the state, not on a signal, so a channel that is already done when start() returns
    // is seen as well. A state other than Passed, including one still at Checking after the wait,
    // gives false.
    static bool runChannel(PortCheckerChannel& channel)
    {
        channel.start();
        EXPECT_TRUE(spinUntil([&] { return channel.state() != PortCheckerChannel::Checking; }));
        return channel.state() == PortCheckerChannel::Passed;
    }

    // Counts by name alone, across record types and servers: an A and an AAAA query for localhost
    // make 2.
    int queriesFor(const QString& name) const
    {
        int count = 0;
        for (const JournalEntry& entry : journal) {
            count += entry.name == name ? 1 : 0;
        }
        return count;
    }

    // Records of this message logged by the check itself (the pin check logs one of its own).
    static size_t logged(const char* message)
    {
        size_t count = 0;
        for (const CapturedRecord& record : LogCapture::instance().withMessage(message)) {
            // rfind with position 0 matches only at the start of the field, so the name of any
            // class beginning with PortChecker counts, such as PortCheckerChannel.
            count += record.field("obj").rfind("PortChecker", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // The names without their final dot, as the responder and its journal use them. Tests that
    // build a channel directly put the dot back.
    const QString realtimeSrv = PortChecker::realtimeSrvName(true).chopped(1);
    const QString videoSrv = PortChecker::videoSrvName(true).chopped(1);
    nettest::NameServers servers { 11 };
    DnsResponder responder;
    nettest::TlsListener listener;
    std::vector<JournalEntry> journal;
};

TEST_F(PortCheckerTest, ChainPassesAndCachedRerunAsksNothing)
{
    PortCheckerDnsCache cache;
    PortChecker checker(true, &cache, nullptr);
    QSignalSpy running(&checker, &PortChecker::runningChanged);

    EXPECT_TRUE(runCheck(checker));
    EXPECT_EQ(checker.realtime()->state(), PortCheckerChannel::Passed);
    EXPECT_EQ(checker.video()->state(), PortCheckerChannel::Passed);
    EXPECT_FALSE(checker.error());
    // One change to running and one back to idle.
    EXPECT_EQ(running.size(), 2);
    EXPECT_GE(queriesFor(realtimeSrv), 1);
    EXPECT_GE(queriesFor(QStringLiteral("localhost")), 2); // A and AAAA
    const auto found = LogCapture::instance().withMessage("all tasks finished");
    // One record per channel. Both channels point at the same host and port, so the checks on the
    // first record hold whichever channel finished first.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].field("success"), QStringLiteral("[localhost:%1]").arg(listener.port()).toStdString());
    EXPECT_EQ(found[0].field("failed"), "[]");
    const auto srvFound = LogCapture::instance().withMessage("srv task found records");
    ASSERT_EQ(srvFound.size(), 2u);
    EXPECT_EQ(srvFound[0].field("resolver"), servers.primary.toString().toStdString());

    // A rerun before the cache's next tick: both look-ups answered from the cache.
    journal.clear();
    LogCapture::instance().clear();
    EXPECT_TRUE(runCheck(checker));
    // Stricter than counting by name: no query of any type reached either server.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(logged("srv task has cache, will skip DNS lookup"), 2u);
    EXPECT_EQ(logged("resolve task has cache, will skip DNS lookup"), 2u);

    // After the tick DNS is asked again.
    cache.clear();
    EXPECT_TRUE(runCheck(checker));
    // The journal was empty before this run, so whatever is counted here was asked after the
    // clear.
    EXPECT_GE(queriesFor(realtimeSrv), 1);
    EXPECT_GE(queriesFor(videoSrv), 1);
}

TEST_F(PortCheckerTest, CacheTimerEmptiesTheCache)
{
    PortCheckSettings settings = nettest::testSettings(servers);
    // So short that the wait below ends quickly. It is installed before the cache is built.
    settings.cacheClearIntervalMs = 1;
    setPortCheckSettingsForTesting(settings);
    PortCheckerDnsCache cache;
    cache.storeHostAddresses(QStringLiteral("h"), { QHostAddress::LocalHost });
    cache.storeHostAddresses(QStringLiteral("empty"), {});
    // Nothing between storing and reading runs the event loop, so even a 1 ms timer cannot fire
    // before these two checks.
    EXPECT_EQ(cache.hostAddresses(QStringLiteral("h")).size(), 1);
    // A stored empty list reads the same as a missing entry, which is why the wait below polls the
    // other name.
    EXPECT_TRUE(cache.hostAddresses(QStringLiteral("empty")).isEmpty());
    EXPECT_TRUE(spinUntil([&] { return cache.hostAddresses(QStringLiteral("h")).isEmpty(); }));
}

TEST_F(PortCheckerTest, SrvRetriesThroughFallbackNameServer)
{
    // The first name server fails the realtime name (servfail, nxdomain); the fallback answers.
    for (DnsResponder::Fault fault : { DnsResponder::Fault::ServFail, DnsResponder::Fault::NxDomain }) {
        responder.clearFaults();
        // Server 0 is the primary alone, so the fallback still answers from its records; -1, used
        // further down, means both servers.
        responder.setFault(realtimeSrv, dns::typeSrv, 0, fault);
        LogCapture::instance().clear();
        // No cache is passed, so the second round has to ask DNS again instead of reusing the
        // first round's answer.
        PortCheckerChannel channel(
            QStringLiteral("realtime"), realtimeSrv + QLatin1Char('.'), nullptr, nullptr);
        EXPECT_TRUE(runChannel(channel));
        // Exactly one record: the failure leads to a single retry.
        EXPECT_EQ(
            logged("local resolver failed to resolve srv records. retrying with fallback resolver"), 1u);
        const auto found = LogCapture::instance().withMessage("srv task found records");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].field("resolver"), servers.fallback.toString().toStdString());
    }

    // Both fail: the channel fails.
    responder.setFault(realtimeSrv, dns::typeSrv, -1, DnsResponder::Fault::ServFail);
    LogCapture::instance().clear();
    PortCheckerChannel channel(QStringLiteral("realtime"), realtimeSrv + QLatin1Char('.'), nullptr, nullptr);
    EXPECT_FALSE(runChannel(channel));
    EXPECT_EQ(logged("resolving srv name with fallback resolver failed"), 1u);
}

TEST_F(PortCheckerTest, LookupOutcomes)
{
    // One row per DNS situation. setUp changes only what differs from the defaults that the loop
    // restores first.
    struct Case {
        const char* name;
        std::function<void(DnsResponder&)> setUp;
        bool passes;
        const char* message; // logged once ("" for none)
        // A and AAAA are separate queries and are counted separately: both names not found gives
        // 2, only the A query failing gives 1. An answer without data, or with an invalid record,
        // gives 0.
        size_t warnings; // "domain name resolution failed for a query"
    };
    const QString host = QStringLiteral("localhost");
    const std::vector<Case> cases {
        { "A only (AAAA without data)", [](DnsResponder&) {}, true, "", 0 },
        { "AAAA only",
            [&](DnsResponder& r) {
                r.setAddresses(host, dns::typeA, {});
                r.setAddresses(host, dns::typeAaaa, { QHostAddress::LocalHostIPv6 });
                r.setFault(host, dns::typeA, -1, DnsResponder::Fault::NxDomain);
            },
            false, "", 1 }, // the listener is IPv4 only: the address is found, the connection fails
        { "both not found", [&](DnsResponder& r) { r.setFault(host, 0, -1, DnsResponder::Fault::NxDomain); },
            false, "resolving task failed because it found no records", 2 },
        { "invalid AAAA record beside A",
            [&](DnsResponder& r) { r.setFault(host, dns::typeAaaa, -1, DnsResponder::Fault::InvalidRecord); },
            true, "", 0 },
        { "SRV without records",
            [&](DnsResponder& r) {
                r.setSrvRecords(realtimeSrv, {});
                // The name keeps an A record, so it still exists and merely lacks SRV records.
                r.setAddresses(realtimeSrv, dns::typeA, { QHostAddress::LocalHost });
            },
            false, "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Defaults come back before the row's own set-up, which overrides them. Without this, the
        // AAAA address and the A fault of the second row would leak into the third.
        responder.clearFaults();
        setTarget(realtimeSrv, "localhost", listener.port());
        responder.setAddresses(host, dns::typeA, { QHostAddress::LocalHost });
        responder.setAddresses(host, dns::typeAaaa, {});
        c.setUp(responder);
        LogCapture::instance().clear();
        PortCheckerChannel channel(
            QStringLiteral("realtime"), realtimeSrv + QLatin1Char('.'), nullptr, nullptr);
        EXPECT_EQ(runChannel(channel), c.passes);
        if (*c.message) {
            EXPECT_EQ(logged(c.message), 1u);
        }
        EXPECT_EQ(logged("domain name resolution failed for a query"), c.warnings);
    }
}

TEST_F(PortCheckerTest, SilentNameServerTimesOut)
{
    PortCheckSettings settings = nettest::testSettings(servers);
    settings.srvTimeoutMs = 300;
    settings.resolveTimeoutMs = 300;
    setPortCheckSettingsForTesting(settings);
    // Longer than both 300 ms limits, so the time-outs are reached first.
    responder.setSilenceDelay(1000);

    // SRV: silent on both servers: the retry gets its own time-out, then the task fails.
    responder.setFault(realtimeSrv, dns::typeSrv, -1, DnsResponder::Fault::Silence);
    PortCheckerChannel srvChannel(
        QStringLiteral("realtime"), realtimeSrv + QLatin1Char('.'), nullptr, nullptr);
    EXPECT_FALSE(runChannel(srvChannel));
    // One record although two servers stayed silent: the first 300 ms lead to the retry, and after
    // about 600 ms in all the task gives up once.
    EXPECT_EQ(logged("srv task timed out"), 1u);

    // Address look-up silent.
    responder.clearFaults();
    responder.setFault(QStringLiteral("localhost"), 0, -1, DnsResponder::Fault::Silence);
    PortCheckerChannel resolveChannel(
        QStringLiteral("realtime"), realtimeSrv + QLatin1Char('.'), nullptr, nullptr);
    EXPECT_FALSE(runChannel(resolveChannel));
    // Type 0 silences A and AAAA alike, yet the time-out is logged once for the look-up.
    EXPECT_EQ(logged("resolve timed out"), 1u);
}

TEST_F(PortCheckerTest, GroupsPassOnceAndFailedLookupFailsChannel)
{
    // Two records for one host and port: one group, counted once.
    responder.setSrvRecords(realtimeSrv,
        { DnsSrvRecord { QStringLiteral("localhost"), listener.port() },
            DnsSrvRecord { QStringLiteral("localhost"), listener.port() } });
    PortCheckerChannel twice(QStringLiteral("realtime"), realtimeSrv + QLatin1Char('.'), nullptr, nullptr);
    EXPECT_TRUE(runChannel(twice));
    auto found = LogCapture::instance().withMessage("all tasks finished");
    // Fatal, because the next line indexes the first record.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].field("success"), QStringLiteral("[localhost:%1]").arg(listener.port()).toStdString());

    // Three addresses, only the last one listening: two failures, then the group passes.
    LogCapture::instance().clear();
    setTarget(realtimeSrv, "localhost", listener.port());
    responder.setAddresses(QStringLiteral("localhost"), dns::typeA,
        { QHostAddress(QStringLiteral("127.0.0.2")), QHostAddress(QStringLiteral("127.0.0.3")),
            QHostAddress::LocalHost });
    PortCheckerChannel multi(QStringLiteral("realtime"), realtimeSrv + QLatin1Char('.'), nullptr, nullptr);
    EXPECT_TRUE(runChannel(multi));
    EXPECT_EQ(logged("task failed"), 2u);

    // One target passes, the other's look-up fails: the channel fails at once.
    LogCapture::instance().clear();
    // Back to one address, so that the failure below can come only from the other target.
    responder.setAddresses(QStringLiteral("localhost"), dns::typeA, { QHostAddress::LocalHost });
    responder.setSrvRecords(realtimeSrv,
        { DnsSrvRecord { QStringLiteral("localhost"), listener.port() },
            DnsSrvRecord { QStringLiteral("missing.local.test"), listener.port() } });
    PortCheckerChannel mixed(QStringLiteral("realtime"), realtimeSrv + QLatin1Char('.'), nullptr, nullptr);
    EXPECT_FALSE(runChannel(mixed));
    EXPECT_EQ(logged("resolving task failed because it found no records"), 1u);

    // A finished channel refuses tasks.
    EXPECT_EQ(mixed.addResolveTask(QStringLiteral("localhost"), 1), nullptr);
    EXPECT_EQ(logged("cannot add any task now because the checks are finished"), 1u);
}

TEST_F(PortCheckerTest, OneFailedChannelFailsTheCheck)
{
    // The fault covers both servers, otherwise the fallback would rescue the channel.
    responder.setFault(videoSrv, dns::typeSrv, -1, DnsResponder::Fault::NxDomain);
    PortChecker checker(true, nullptr, nullptr);
    QSignalSpy error(&checker, &PortChecker::errorChanged);
    EXPECT_FALSE(runCheck(checker));
    EXPECT_TRUE(checker.error());
    // The channels are judged separately: one failure fails the whole check but leaves the other
    // channel's result alone.
    EXPECT_EQ(checker.realtime()->state(), PortCheckerChannel::Passed);
    EXPECT_EQ(checker.video()->state(), PortCheckerChannel::Failed);
    EXPECT_EQ(error.size(), 1);

    // Starting while running changes nothing; a rerun after the end starts clean.
    responder.clearFaults();
    // A new spy, so its count leaves out the finish of the first run.
    QSignalSpy finished(&checker, &PortChecker::finished);
    checker.start();
    checker.start();
    EXPECT_EQ(logged("cannot start again because channel tests are still running"), 1u);
    // The refused second start adds no finish of its own.
    ASSERT_TRUE(spinUntil([&] { return finished.size() == 1; }));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_FALSE(checker.error());
}

// Direct pinned TLS outcomes, one task each (no DNS involved).
TEST_F(PortCheckerTest, TlsOutcomes)
{
    PortCheckSettings settings = nettest::testSettings(servers);
    // Bounds the stalled handshake, which would otherwise wait for the default limit.
    settings.sslTimeoutMs = 300;
    setPortCheckSettingsForTesting(settings);
    nettest::TlsListener second(true);
    nettest::SilentListener silent;
    nettest::NeverAcceptingListener neverAccepting;
    struct Case {
        const char* name;
        QString host;
        quint16 port;
        bool passes;
        const char* message;
    };
    const std::vector<Case> cases {
        { "pinned", QStringLiteral("localhost"), listener.port(), true, "" },
        { "second key", QStringLiteral("localhost"), second.port(), false,
            "certificate pinning check failed" },
        { "name outside the certificate", QStringLiteral("elsewhere.test"), listener.port(), false,
            "failed to connect to vexocheck endpoint due to ssl problems" },
        { "refused", QStringLiteral("localhost"), nettest::refusedPort(), false,
            "failed to connect to vexocheck endpoint" },
        { "stalled handshake", QStringLiteral("localhost"), silent.port(), false,
            "socket connection timed out" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture::instance().clear();
        // The address is given directly and the host serves as the name to verify. That is how
        // elsewhere.test reaches the listener without a look-up and then fails on the certificate.
        PortCheckerSslTask task(QStringLiteral("%1:%2").arg(c.host).arg(c.port), c.host, c.port,
            QHostAddress::LocalHost, nullptr);
        QSignalSpy finished(&task, &PortCheckerSslTask::finished);
        task.perform();
        // Fatal, because the first signal is indexed next.
        ASSERT_TRUE(spinUntil([&] { return finished.size() >= 1; }));
        EXPECT_EQ(finished[0][0].toBool(), c.passes);
        if (*c.message) {
            EXPECT_EQ(logged(c.message), 1u);
        }
        // A task is good for one run: a second perform() throws instead of starting over.
        EXPECT_THROW(task.perform(), flog::exception);
        // Nothing late finishes it twice.
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.size(), 1);
    }
}

// Uses no fixture, so it also runs without root.
TEST(PortCheckerDisabledTest, PretendsSuccessInOrder)
{
    PortChecker checker(true, nullptr, nullptr);
    std::vector<std::string> order;
    QObject::connect(
        &checker, &PortChecker::runningChanged, [&](bool on) { order.push_back(on ? "running" : "idle"); });
    QObject::connect(
        &checker, &PortChecker::errorChanged, [&](bool e) { order.push_back(e ? "error" : "noerror"); });
    QObject::connect(
        &checker, &PortChecker::finished, [&](bool ok) { order.push_back(ok ? "passed" : "failed"); });
    LogCapture::instance().clear();
    PortChecker::setEnabled(false);
    EXPECT_EQ(LogCapture::instance().withMessage("PortChecker disabled").size(), 1u);
    checker.start();
    // The switch is process-wide and is turned back on before the results are compared.
    PortChecker::setEnabled(true);
    // No event loop runs in this test, so all three signals came from within start(). No error
    // signal is among them.
    EXPECT_EQ((std::vector<std::string> { "running", "idle", "passed" }), order);
    // The pretended success leaves the channels untouched.
    EXPECT_EQ(checker.realtime()->state(), PortCheckerChannel::NotStarted);
    EXPECT_EQ(LogCapture::instance().withMessage("PortChecker re-enabled").size(), 1u);
}

TEST(PortCheckerChannelTest, EmptySrvNamePassesAtOnce)
{
    PortCheckerChannel channel(QStringLiteral("video"), QString(), nullptr, nullptr);
    QSignalSpy states(&channel, &PortCheckerChannel::stateChanged);
    channel.start();
    // Both changes happen inside start(), with no event loop. Passing through Checking gives
    // observers the same sequence as a real run, and the exact count rules out a repeated Passed.
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0][0].value<PortCheckerChannel::State>(), PortCheckerChannel::Checking);
    EXPECT_EQ(states[1][0].value<PortCheckerChannel::State>(), PortCheckerChannel::Passed);
}

} // namespace
