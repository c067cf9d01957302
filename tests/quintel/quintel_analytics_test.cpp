// Analytics against the loopback HTTPS fixture, and UserAgent's composition.

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSysInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

#include "analytics.h"
#include "https_test_server.h"
#include "log_capture.h"
#include "test_certificates.h"
#include "user_agent.h"

namespace {

using testhttps::HttpsTestServer;
using testhttps::RecordedRequest;

// Drives Analytics against a local HTTPS server and checks both ends: the requestCompleted and
// requestError signals, and the requests the server recorded. Trust in the server's certificate
// comes through the process-wide default SSL configuration, so the fixture changes that before it
// creates Analytics and puts it back afterwards. Requests run asynchronously: a test attaches its
// signal spies, tracks an event, waits for a total number of replies and only then reads the
// server's record. The UserAgent test needs no server and compares composed strings.
QSslCertificate localCa()
{
    QFile file(QString::fromUtf8(testcerts::caCertificatePath));
    // ASSERT_TRUE needs a void function, so a file that cannot be opened only records a failure
    // here and the caller goes on with a null certificate.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

// Every test gets its own server and an Analytics that is ready to send, so it changes only the
// setting it is about.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _plain = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusted = _plain;
        trusted.addCaCertificate(localCa());
        // Analytics is given no SSL settings of its own, so the default is how the local CA
        // reaches its requests.
        QSslConfiguration::setDefaultConfiguration(trusted);
        server = std::make_unique<HttpsTestServer>();
        server->respond("/api/event", 202, "ok");
        analytics = std::make_unique<Analytics>();
        analytics->setEnabled(true);
        analytics->setDomain(QStringLiteral("korvanta.test"));
        analytics->setApiEndpoint(server->url(QStringLiteral("/api/event")).toString());
    }

    void TearDown() override
    {
        // The client goes before the server, so no live Analytics sees its endpoint vanish.
        analytics.reset();
        server.reset();
        QSslConfiguration::setDefaultConfiguration(_plain);
    }

    // Waits for `count` finished requests (completed or failed).
    bool waitForReplies(QSignalSpy& completed, QSignalSpy& failed, int count)
    {
        // Gives up after 100 turns of at most 100 ms, about ten seconds. A turn wakes early only
        // for the spy it waits on: with one completion and no failure it waits on `failed`, so a
        // second completion is noticed when that turn ends.
        for (int i = 0; i < 100 && completed.size() + failed.size() < count; ++i) {
            (completed.size() <= failed.size() ? completed : failed).wait(100);
        }
        // `count` is the total since the spies were attached, so tests pass 1, 2, 3 as they go on.
        // Equality makes a surplus reply fail too, such as both signals for one request.
        return completed.size() + failed.size() == count;
    }

    QList<RecordedRequest> posts() const { return server->requests("POST", "/api/event"); }

    static QJsonObject bodyOf(const RecordedRequest& request)
    {
        // A body that is not a JSON object gives an empty object, so the comparisons fail on empty
        // strings.
        return QJsonDocument::fromJson(request.body).object();
    }

    std::unique_ptr<HttpsTestServer> server;
    std::unique_ptr<Analytics> analytics;

private:
    QSslConfiguration _plain;
};

// Two views in a row show the referrer chain: the first reports "/" and becomes "/SettingsView",
// which the second reports as its referrer.
TEST_F(AnalyticsTest, PageViewsPostIndentedJsonWithHeadersAndReferrers)
{
    QSignalSpy completed(analytics.get(), &Analytics::requestCompleted);
    QSignalSpy failed(analytics.get(), &Analytics::requestError);
    // Key "b" is also in the first call's properties and the call's value wins; "a" comes through
    // from the defaults.
    analytics->setDefaultProperties(
        { { QStringLiteral("a"), 1 }, { QStringLiteral("b"), QStringLiteral("default") } });
    analytics->trackPageView(
        QStringLiteral("SettingsView"), { { QStringLiteral("b"), QStringLiteral("call") } });
    analytics->trackPageView(QStringLiteral("SettingsView"), {}, QStringLiteral("Main/"));
    ASSERT_TRUE(waitForReplies(completed, failed, 2));
    // The message is evaluated only when the check fails, so failed[0] exists whenever it is read.
    ASSERT_EQ(failed.size(), 0) << failed[0][0].toString().toStdString();
    EXPECT_EQ(completed[0][0].toByteArray(), QByteArray("ok"));

    // The two requests may arrive in either order.
    QList<RecordedRequest> requests = posts();
    ASSERT_EQ(requests.size(), 2);
    if (bodyOf(requests[0]).value(QStringLiteral("url")).toString() != QStringLiteral("/SettingsView")) {
        requests.swapItemsAt(0, 1);
    }
    // Compared byte for byte, which also fixes the sorted keys, the four-space indentation and the
    // final newline.
    const QByteArray expected = "{\n"
                                "    \"domain\": \"korvanta.test\",\n"
                                "    \"name\": \"pageview\",\n"
                                "    \"props\": {\n"
                                "        \"a\": 1,\n"
                                "        \"b\": \"call\"\n"
                                "    },\n"
                                "    \"referrer\": \"/\",\n"
                                "    \"url\": \"/SettingsView\"\n"
                                "}\n";
    EXPECT_EQ(requests[0].body, expected);
    EXPECT_EQ(requests[0].header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(requests[0].header("user-agent"), analytics->userAgent()->userAgentString().toUtf8());
    // A plain UserAgent starts with "MyApp/", so this shows that Analytics sets its own
    // application name.
    EXPECT_TRUE(requests[0].header("user-agent").startsWith("korvanta/"));

    const QJsonObject second = bodyOf(requests[1]);
    EXPECT_EQ(second.value(QStringLiteral("referrer")).toString(), QStringLiteral("/SettingsView"));
    EXPECT_EQ(second.value(QStringLiteral("url")).toString(), QStringLiteral("/Main/SettingsView"));
    EXPECT_EQ(analytics->referrer(), QStringLiteral("/Main/SettingsView"));
}

TEST_F(AnalyticsTest, AppAndUsageEventsAndSwitches)
{
    QSignalSpy completed(analytics.get(), &Analytics::requestCompleted);
    QSignalSpy failed(analytics.get(), &Analytics::requestError);
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    // Usage events are off until switched on. The app event after it gives the wait something to
    // end on, and the name check below confirms that it is the one that arrived.
    analytics->trackUsageEvent(QStringLiteral("usage"));
    analytics->trackAppEvent(QStringLiteral("started"));
    ASSERT_TRUE(waitForReplies(completed, failed, 1));
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(bodyOf(posts()[0]).value(QStringLiteral("url")).toString(), QStringLiteral("/Event"));
    EXPECT_EQ(bodyOf(posts()[0]).value(QStringLiteral("name")).toString(), QStringLiteral("started"));
    EXPECT_TRUE(logs.records().empty()) << logs.dump();

    analytics->setAppUsageEventsEnabled(true);
    analytics->trackUsageEvent(QStringLiteral("usage"));
    ASSERT_TRUE(waitForReplies(completed, failed, 2));
    EXPECT_EQ(posts().size(), 2);

    // Disabled user agent: the request does not carry our text.
    analytics->userAgent()->setEnabled(false);
    analytics->trackAppEvent(QStringLiteral("quiet"));
    ASSERT_TRUE(waitForReplies(completed, failed, 3));
    // Each event was answered before the next was sent, so index 2 is surely the third one.
    EXPECT_NE(posts()[2].header("user-agent"), analytics->userAgent()->userAgentString().toUtf8());
}

// Goes through the ways a call ends without a request: no domain, no name, dry run and disabled.
// The server's record, read once at the end, covers them all.
TEST_F(AnalyticsTest, DroppedCallsAndDryRun)
{
    LogCapture& logs = LogCapture::instance();
    analytics->setDomain(QString());
    logs.clear();
    analytics->trackAppEvent(QStringLiteral("x"));
    EXPECT_TRUE(logs.records().empty()) << "silent without debug";
    analytics->setDebug(true);
    analytics->trackAppEvent(QStringLiteral("x"));
    analytics->trackAppEvent(QStringLiteral("y"));
    const auto warnings = logs.withMessage("[Analytics] apiEndpoint and domain must be set to track events");
    // The warning comes once per call, so two calls give two.
    ASSERT_EQ(warnings.size(), 2u) << logs.dump();
    EXPECT_EQ(warnings[0].level, flog::warning_level);
    // The call was trackAppEvent, yet the check sits in trackPageEvent, through which it passes.
    EXPECT_EQ(warnings[0].field("func"), "Analytics::trackPageEvent");

    analytics->setDomain(QStringLiteral("korvanta.test"));
    logs.clear();
    analytics->trackPageView(QString());
    EXPECT_EQ(logs.withMessage("[Analytics] no view name provided").size(), 1u);
    analytics->trackPageEvent(QString(), QStringLiteral("/x"));
    EXPECT_EQ(logs.withMessage("[Analytics] missing required parameters for tracking event").size(), 1u);

    // A dry run logs the event in place of sending it but still moves the referrer on, as a real
    // view would.
    analytics->setDryRun(true);
    logs.clear();
    analytics->trackPageView(QStringLiteral("DryView"));
    EXPECT_EQ(analytics->referrer(), QStringLiteral("/DryView"));
    const auto dry = logs.withMessage("[Analytics] would send [dryRun] event:");
    ASSERT_EQ(dry.size(), 1u) << logs.dump();
    // The logged JSON is compact, with no space after the colon, unlike the indented body of a
    // real request.
    EXPECT_NE(dry[0].field("jsonString").find("\"url\":\"/DryView\""), std::string::npos);

    analytics->setEnabled(false);
    analytics->setDryRun(false);
    analytics->trackPageView(QStringLiteral("Off"));
    // A view dropped while disabled must not become the referrer of a later one.
    EXPECT_EQ(analytics->referrer(), QStringLiteral("/DryView"));
    // Lets a request started by mistake get going before the server's record is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(AnalyticsTest, FailuresGiveOneRequestErrorWithDetails)
{
    QSignalSpy completed(analytics.get(), &Analytics::requestCompleted);
    QSignalSpy failed(analytics.get(), &Analytics::requestError);

    // The fixture registers no response for this path, so the server answers 404.
    analytics->setApiEndpoint(server->url(QStringLiteral("/missing")).toString());
    analytics->trackAppEvent(QStringLiteral("lost"));
    ASSERT_TRUE(waitForReplies(completed, failed, 1));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0][0].toString().startsWith(QStringLiteral("request failed with status: 404")))
        << failed[0][0].toString().toStdString();
    const QVariantMap details = failed[0][1].toMap();
    EXPECT_EQ(details.value(QStringLiteral("status")).toInt(), 404);
    EXPECT_EQ(details.value(QStringLiteral("statusText")).toString(), QStringLiteral("Not Found"));
    EXPECT_EQ(details.value(QStringLiteral("response")).toString(), QStringLiteral("not found"));
    EXPECT_TRUE(details.contains(QStringLiteral("errorCode")));
    EXPECT_TRUE(details.contains(QStringLiteral("errorString")));

    // A port nobody listens on.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free port. The inner block closes the probe before the
        // request, which would otherwise find a listener.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    analytics->setApiEndpoint(QStringLiteral("https://127.0.0.1:%1/api/event").arg(closedPort));
    analytics->trackAppEvent(QStringLiteral("refused"));
    ASSERT_TRUE(waitForReplies(completed, failed, 2));
    ASSERT_EQ(failed.size(), 2);
    // Without an HTTP answer there is no status code, and it is reported as 0.
    EXPECT_TRUE(failed[1][0].toString().startsWith(QStringLiteral("request failed with status: 0 (")));
    EXPECT_EQ(failed[1][1].toMap().value(QStringLiteral("status")).toInt(), 0);
    EXPECT_EQ(completed.size(), 0);
}

TEST_F(AnalyticsTest, UntrustedServerFails)
{
    QSslConfiguration plain = QSslConfiguration::defaultConfiguration();
    // Replaces the whole list, which drops the CA that SetUp added; TearDown restores the default.
    plain.setCaCertificates(QSslConfiguration::systemCaCertificates());
    QSslConfiguration::setDefaultConfiguration(plain);
    // Created after the change, because the fixture's own Analytics was set up while the CA was
    // trusted.
    Analytics fresh;
    fresh.setEnabled(true);
    fresh.setDomain(QStringLiteral("korvanta.test"));
    fresh.setApiEndpoint(server->url(QStringLiteral("/api/event")).toString());
    QSignalSpy completed(&fresh, &Analytics::requestCompleted);
    QSignalSpy failed(&fresh, &Analytics::requestError);
    fresh.trackAppEvent(QStringLiteral("untrusted"));
    ASSERT_TRUE(waitForReplies(completed, failed, 1));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(completed.size(), 0);
    EXPECT_TRUE(failed[0][0].toString().startsWith(QStringLiteral("request failed with status: 0 (")));
    EXPECT_TRUE(server->requests().isEmpty()) << "nothing reaches an untrusted server";
}

TEST(UserAgentTest, DefaultsSanitisingOverrideAndHash)
{
    UserAgent agent;
    const QString expected = QStringLiteral("MyApp/1.0.0 (Desktop; %1; %2)")
                                 .arg(QSysInfo::prettyProductName(), QLocale::system().name());
    EXPECT_EQ(agent.userAgentString(), expected);
    EXPECT_TRUE(agent.enabled());

    QSignalSpy changed(&agent, &UserAgent::appNameChanged);
    agent.setAppName(QStringLiteral("my app"));
    EXPECT_EQ(agent.appName(), QStringLiteral("my-app"));
    // "my app" and "my?app" both become "my-app", so the second call changes nothing and sends no
    // signal.
    agent.setAppName(QStringLiteral("my?app"));
    EXPECT_EQ(changed.size(), 1) << "the sanitised value is unchanged";
    agent.setPlatform(QStringLiteral("Linux (x86)"));
    // One dash for each replaced character: the space, "(" and ")" give three.
    EXPECT_EQ(agent.platform(), QStringLiteral("Linux--x86-"));
    agent.setVersion(QStringLiteral("9.22_8-rc.1"));
    EXPECT_EQ(agent.version(), QStringLiteral("9.22_8-rc.1"));
    agent.setCustomLanguage(QStringLiteral("Grüße"));
    // Characters are counted, not UTF-8 bytes: "ü" and "ß" give two dashes, not four.
    EXPECT_EQ(agent.customLanguage(), QStringLiteral("Gr--e"));

    agent.setUserAgentOverride(QStringLiteral("Override/1 (any)"));
    agent.setCustomString(QStringLiteral("custom"));
    // The override replaces the composed text and keeps its space and brackets unsanitised; the
    // custom string is still appended.
    EXPECT_EQ(agent.userAgentString(), QStringLiteral("Override/1 (any) [custom]"));

    agent.setIncludeInstanceHash(true);
    const QString hash = agent.instanceHash();
    EXPECT_EQ(agent.userAgentString(), QStringLiteral("Override/1 (any) [custom] #") + hash);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")).match(hash).hasMatch());
    agent.setCustomString(QStringLiteral("again"));
    // The hash belongs to the instance, not to the text: a new custom string keeps it, another
    // agent has a different one.
    EXPECT_EQ(agent.instanceHash(), hash);
    UserAgent other;
    EXPECT_NE(other.instanceHash(), hash);
}

} // namespace
