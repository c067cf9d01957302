// The country-code and tester-name lookups against a loopback HTTPS server with the local
// deployment's key, trusted through the process's trust store as in the client.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "appservices/web_lookups.h"
#include "base/certificates.h"
#include "https_test_server.h"
#include "log_capture.h"
#include "spin_until.h"

namespace {

// Runs the country-code and tester-name lookups as real HTTPS requests against a server that each
// test owns. SetUp points the process-wide lookup configuration at that server and TearDown puts
// the default back, so a test may change the configuration freely. A test first sets the reply,
// then switches the lookup on and spins until a signal arrives or busy() falls. It then checks the
// value, the captured log and the number of requests. The parsing test at the end calls the JSON
// helpers directly and needs neither server nor configuration.
class WebLookups : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certificates::installRootCertificates(); }
    void SetUp() override
    {
        // The log capture is one instance for the process. Tests expect exact record counts, so
        // records of earlier tests must go first.
        LogCapture::instance().clear();
        metrics::LookupConfig config;
        config.countryEndpoint = server.url("/json/");
        config.testerNamesEndpoint = server.url("/api/?nat=gb,us,ca,es&inc=name");
        metrics::setLookupConfig(config);
    }
    void TearDown() override { metrics::setLookupConfig(metrics::defaultLookupConfig()); }

    // Counts by path alone: the tester-name endpoint carries a query, yet its requests are looked
    // up as "/api/".
    qsizetype requestsOf(const QByteArray& path) const { return server.requests("GET", path).size(); }

    testhttps::HttpsTestServer server;
};

TEST_F(WebLookups, TheDeploymentPointsAtTheLocalWebListener)
{
    // Asks for the default and not for the current configuration, which SetUp has already pointed
    // at the test server.
    const metrics::LookupConfig config = metrics::defaultLookupConfig();
    EXPECT_EQ(config.countryEndpoint.host(), "127.0.0.1");
    EXPECT_EQ(config.countryEndpoint.scheme(), "https");
    EXPECT_EQ(config.countryEndpoint.path(), "/json/");
    EXPECT_EQ(config.testerNamesEndpoint.path(), "/api/");
    EXPECT_EQ(config.testerNamesEndpoint.query(), "nat=gb,us,ca,es&inc=name");
    EXPECT_EQ(config.stallTimeoutMs, 30000);
    // This is 1048576 bytes, the number that the oversized-reply error quotes further down.
    EXPECT_EQ(config.maxReplyBytes, 1024 * 1024);
}

TEST_F(WebLookups, ACountryCodeIsFetchedOnceAndLowerCased)
{
    server.serveFile("/json/", R"({"country_code":"DE"})");
    metrics::CountryCode country;
    QSignalSpy changed(&country, &metrics::CountryCode::countryCodeChanged);
    EXPECT_EQ(country.countryCode(), "xx");
    country.setEnabled(true);
    country.setEnabled(false);
    country.setEnabled(true); // busy: no second request
    ASSERT_TRUE(spinUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(country.countryCode(), "de");
    EXPECT_FALSE(country.busy());
    country.setEnabled(false);
    country.setEnabled(true); // found: never asked again
    // Gives a request that was started by mistake a chance to go out before the count is taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsOf("/json/"), 1);
}

TEST_F(WebLookups, AnEmptyObjectAnnouncesTheDefaultAgain)
{
    server.serveFile("/json/", "{}");
    metrics::CountryCode country;
    QSignalSpy changed(&country, &metrics::CountryCode::countryCodeChanged);
    country.setEnabled(true);
    // The signal is expected although the value stays "xx", so it reports a finished lookup and
    // not necessarily a different code.
    ASSERT_TRUE(spinUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(country.countryCode(), "xx");
    EXPECT_EQ(LogCapture::instance().withMessage("CountryCode JSON object is empty").size(), 1u);
}

TEST_F(WebLookups, ASilentOrHugeReplyEndsAsANetworkErrorAndTheNextSwitchOnAsksAgain)
{
    // Starts from the current configuration to keep the test server's addresses; the default would
    // send the request elsewhere.
    metrics::LookupConfig config = metrics::lookupConfig();
    config.stallTimeoutMs = 200;
    metrics::setLookupConfig(config);
    server.silence("/json/", 1);
    metrics::CountryCode country;
    country.setEnabled(true);
    // Waits for busy() to fall, since this test expects no new country code from a failed request.
    ASSERT_TRUE(spinUntil([&] { return !country.busy(); }));
    auto errors = LogCapture::instance().withMessage("network error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("netError"), "no progress");

    // Back to the long limit, so that the large reply fails for its size and not for a pause in
    // the transfer.
    config.stallTimeoutMs = 30000;
    metrics::setLookupConfig(config);
    // Twice the limit: 2097152 bytes against 1048576.
    server.serveFile("/json/", QByteArray(2 * 1024 * 1024, ' '));
    // The lookup is still enabled after the failure. It takes a switch off and on to start another
    // request.
    country.setEnabled(false);
    country.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return !country.busy(); }));
    errors = LogCapture::instance().withMessage("network error");
    // The log isn't cleared in between, so the stall is still record 0 and the size error is
    // record 1.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].field("netError"), "reply larger than 1048576 bytes");
    EXPECT_EQ(country.countryCode(), "xx");

    server.serveFile("/json/", R"({"country_code":"AT"})");
    QSignalSpy changed(&country, &metrics::CountryCode::countryCodeChanged);
    country.setEnabled(false);
    country.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(country.countryCode(), "at");
}

TEST_F(WebLookups, StatusOtherThan200IsReported)
{
    server.respond("/json/", 503);
    metrics::CountryCode country;
    country.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return !country.busy(); }));
    EXPECT_EQ(country.countryCode(), "xx");
    // Either message will do, but the failure must be reported once: 1 + 0 and 0 + 1 pass, while 1
    // + 1 would mean a double report.
    const auto records = LogCapture::instance().withMessage("network error").size()
        + LogCapture::instance().withMessage("http endpoint returned unexpected code").size();
    EXPECT_EQ(records, 1u);
}

TEST_F(WebLookups, TesterNamesComeFromTheFirstResult)
{
    server.serveFile("/api/", R"({"results":[{"name":{"first":"Ann","last":"Lee"}}]})");
    metrics::RandomTesterName tester;
    QSignalSpy changed(&tester, &metrics::RandomTesterName::nameChanged);
    tester.setEnabled(true);
    // No event loop has run yet, so this first change comes from within setEnabled: a random name
    // of 16 characters stands in until the reply arrives.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(tester.name().size(), 16);
    // Switching off during the request logs a message but doesn't cancel it; the reply still
    // replaces the name below.
    tester.setEnabled(false);
    EXPECT_EQ(
        LogCapture::instance().withMessage("There is an on-going request. Aborting name request.").size(),
        1u);
    ASSERT_TRUE(spinUntil([&] { return changed.size() == 2; }));
    EXPECT_EQ(tester.name(), "ann_lee");
    tester.setEnabled(true);
    EXPECT_EQ(
        LogCapture::instance().withMessage("A generated name already exists. Aborting name request.").size(),
        1u);
    EXPECT_EQ(requestsOf("/api/"), 1);
}

TEST_F(WebLookups, AnEmptyLastNameKeepsTheRandomName)
{
    server.serveFile("/api/", R"({"results":[{"name":{"first":"Ben","last":""}}]})");
    metrics::RandomTesterName tester;
    tester.setEnabled(true);
    // Taken before the event loop runs, so it is the random name and not something from the reply.
    const QString random = tester.name();
    ASSERT_TRUE(spinUntil([&] { return !tester.busy(); }));
    EXPECT_EQ(tester.name(), random);
}

TEST(WebLookupParsing, RepliesThatCannotBeUsedGiveEmptyResults)
{
    // Each body gets one step further than the one before: it parses, then is an object, then has
    // content, and fails at the missing key.
    const struct {
        QByteArray body;
        std::string warning;
    } cases[] = {
        { "not json", "CountryCode invalid json" },
        { "[1]", "CountryCode JSON doc is not valid" },
        { "{}", "CountryCode JSON object is empty" },
        { R"({"country":"DE"})", "CountryCode JSON object does not include Country Code" },
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the count of one belongs to this body alone.
        LogCapture::instance().clear();
        EXPECT_EQ(metrics::countryCodeHelper::getCountryCodeFromJSON(c.body), "");
        EXPECT_EQ(LogCapture::instance().withMessage(c.warning).size(), 1u) << c.warning;
    }
    // The key is there, but its value is a number and not a string; that too gives an empty code.
    EXPECT_EQ(metrics::countryCodeHelper::getCountryCodeFromJSON(R"({"country_code":7})"), "");

    // The last two rows share a warning: a "results" that is an object is reported like an empty
    // array.
    const struct {
        QByteArray body;
        std::string warning;
    } nameCases[] = {
        { "{", "Random user name invalid json" },
        { "[]", "Random user name JSON doc is not valid" },
        { "{}", "Random user name JSON object is empty" },
        { R"({"info":1})", "Random user name JSON object does not contain any results" },
        { R"({"results":[]})", "Random user name JSON array does not contain any user information" },
        { R"({"results":{}})", "Random user name JSON array does not contain any user information" },
    };
    for (const auto& c : nameCases) {
        LogCapture::instance().clear();
        EXPECT_EQ(
            metrics::randomTesterNameHelpers::getTesterNameFromJson(c.body), (QPair<QString, QString>()));
        EXPECT_EQ(LogCapture::instance().withMessage(c.warning).size(), 1u) << c.warning;
    }
}

} // namespace
