// The web listener's update routes: the manifest for any channel in the asking client's
// environment, the setup file behind it with the digest the manifest names, the paced download,
// the control's faults on these paths, and the scenario key's checks.

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <gtest/gtest.h>

#include "https_request.h"
#include "local_platform.h"
#include "platform_control.h"
#include "scenario.h"
#include "test_certificates.h"
#include "user_stream_server.h"

namespace {

// Checks the way a client updates itself: it asks for a manifest, follows the address in it to the
// setup file and compares the digest. Each test picks its scenario and passes it to start, which
// builds platform, server and control and opens the web listener; requests before that have no
// server to go to. Manifest and download come from the same running platform, so the tests can
// hold one against the other. The last test needs no server and checks the parser's messages for
// the update key.
std::string readText(const char* path)
{
    std::string text;
    EXPECT_TRUE(localplatform::readFile(path, &text)) << path;
    return text;
}

// The demo scenario with an update added: build 900001, version 99.1.0 and a setup file of 50000
// bytes. Tests that do not measure time pass a rate of 0.
localplatform::Scenario withUpdate(int bytesPerSecond)
{
    localplatform::Scenario scenario = localplatform::demoScenario();
    scenario.update = localplatform::UpdateEntry { 900001, "99.1.0", 50000, bytesPerSecond };
    return scenario;
}

// toHex writes lower-case digits and the tests compare text, so the manifest has to give its
// digest in lower case as well.
QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

class WebUpdateRoutes : public ::testing::Test {
protected:
    // Called by each test in place of SetUp, because the scenario differs. The server is built on
    // the platform and the control on both, hence the order. A failed assertion in here ends only
    // this function, not the test that called it.
    void start(localplatform::Scenario scenario)
    {
        platform = std::make_unique<localplatform::LocalPlatform>(std::move(scenario));
        streams = std::make_unique<localplatform::UserStreamServer>(*platform, "127.0.0.1:1");
        control = std::make_unique<localplatform::PlatformControl>(
            *platform, *streams, std::string(), std::string());
        std::string error;
        ASSERT_TRUE(streams->start(0, cert, key, &error)) << error;
        ASSERT_TRUE(streams->startWeb(0, cert, key, &error)) << error;
    }
    void TearDown() override
    {
        // A test that ended before start built the server has nothing to stop.
        if (streams) {
            streams->stop();
        }
    }

    int port() const { return streams->webPort(); }

    testweb::HttpAnswer get(const QByteArray& target) { return testweb::request(port(), "GET", target); }

    // Fetches a manifest and returns the single entry of its versions. The checks are not fatal:
    // with an empty or unreadable list, at(0) gives an undefined value and the caller gets an
    // empty object, so its comparisons fail without a crash.
    QJsonObject manifestItem(const QByteArray& target)
    {
        const testweb::HttpAnswer answer = get(target);
        EXPECT_EQ(answer.status, 200) << target.toStdString();
        const QJsonArray versions = QJsonDocument::fromJson(answer.body).object().value("versions").toArray();
        EXPECT_EQ(versions.size(), 1) << answer.body.toStdString();
        return versions.at(0).toObject();
    }

    const std::string cert = readText(testcerts::serverCertificatePath);
    const std::string key = readText(testcerts::serverKeyPath);
    // Destroyed from the last to the first, so the control and the server go before the platform
    // they refer to.
    std::unique_ptr<localplatform::LocalPlatform> platform;
    std::unique_ptr<localplatform::UserStreamServer> streams;
    std::unique_ptr<localplatform::PlatformControl> control;
};

TEST_F(WebUpdateRoutes, TheManifestOfAnyChannelPointsAtTheSetupWithItsDigest)
{
    start(withUpdate(0));
    // The channel is whatever stands before /linux/, even two segments as in testing/special. A
    // request that names no environment gets production.
    const struct {
        QByteArray target;
        QString env;
    } rows[] = {
        { "/stable/linux/version.info?version=1.0&env=staging-beta&os=linux", "staging-beta" },
        { "/beta/linux/version.info?env=production", "production" },
        { "/testing/special/linux/version.info", "production" },
        // An environment that is no plain word is not echoed.
        { "/stable/linux/version.info?env=%3Cscript%3E", "production" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        const QJsonObject item = manifestItem(row.target);
        EXPECT_EQ(item.value("os").toString(), "linux");
        EXPECT_EQ(item.value("env").toString(), row.env);
        // The build is a number in the scenario but a string in the manifest; toString would
        // return an empty string for a JSON number.
        EXPECT_EQ(item.value("build").toString(), "900001");
        EXPECT_EQ(item.value("version").toString(), "99.1.0");
        const QUrl url(item.value("download_url").toString());
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.host(), "127.0.0.1");
        // The port is picked by the system at start, so the manifest has to build its address from
        // the port actually in use.
        EXPECT_EQ(url.port(), port());

        const testweb::HttpAnswer setup = get(url.path().toUtf8());
        EXPECT_EQ(setup.status, 200);
        EXPECT_EQ(setup.body.size(), 50000);
        EXPECT_EQ(sha256(setup.body), item.value("sha256").toString().toLatin1());
    }
    // The first path has no channel before /linux/, the second asks for another system, and the
    // third names a file under /updates/ that is not the setup.
    for (const char* target :
        { "/linux/version.info", "/stable/windows/version.info", "/updates/other.bin" }) {
        EXPECT_EQ(get(target).status, 404) << target;
    }
}

TEST_F(WebUpdateRoutes, WithoutTheKeyNothingIsOffered)
{
    start(localplatform::demoScenario());
    for (const char* target : { "/stable/linux/version.info", "/updates/korvanta-setup-900001.bin" }) {
        EXPECT_EQ(get(target).status, 404) << target;
    }
}

TEST_F(WebUpdateRoutes, ThePacedSetupArrivesWholeNoSoonerThanTheRateAllows)
{
    // 50000 bytes at 100000 per second: half a second at least.
    start(withUpdate(100000));
    const QJsonObject item = manifestItem("/stable/linux/version.info");
    const QUrl url(item.value("download_url").toString());
    // Started after the manifest was read, so only the download is timed. The TLS handshake is
    // included, but it can only make the time longer.
    QElapsedTimer clock;
    clock.start();
    const testweb::HttpAnswer setup = get(url.path().toUtf8());
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(setup.status, 200);
    EXPECT_EQ(setup.body.size(), 50000);
    EXPECT_EQ(sha256(setup.body), item.value("sha256").toString().toLatin1());
    // The 500 ms worked out above, less 50 ms of tolerance. There is no upper limit, so a slow
    // machine does not fail the test.
    EXPECT_GE(elapsed, 450);
}

TEST_F(WebUpdateRoutes, TheControlsFaultsApplyToTheSetup)
{
    start(withUpdate(0));
    const QJsonObject item = manifestItem("/stable/linux/version.info");
    // The control is given a bare path, without scheme, host or port, so the path is cut out of
    // the manifest's address and used for the requests too.
    const QByteArray path = QUrl(item.value("download_url").toString()).path().toUtf8();
    // Other bytes under the same name: the digest no longer matches.
    control->handleLine(
        R"({"cmd":"webReply","path":")" + path.toStdString() + R"(","body":"tampered","times":1})");
    const testweb::HttpAnswer replaced = get(path);
    EXPECT_EQ(replaced.status, 200);
    EXPECT_EQ(replaced.body, "tampered");
    EXPECT_NE(sha256(replaced.body), item.value("sha256").toString().toLatin1());
    // The replacement was for one request; the second download brings the real file, which again
    // matches the manifest read at the start.
    EXPECT_EQ(sha256(get(path).body), item.value("sha256").toString().toLatin1());
}

TEST(WebUpdateScenario, TheKeyIsChecked)
{
    // A missing build gets the same message as 0, but a build given as the string "5" is refused
    // for its type. The \n in a version is a JSON escape for a real line break, which is not
    // printable. bytesPerSecond may be left out.
    const struct {
        const char* json;
        const char* error; // empty: accepted
    } rows[] = {
        { R"({"update":{"build":5,"version":"2.0","sizeBytes":10,"bytesPerSecond":100}})", "" },
        { R"({"update":{"build":5,"version":"2.0","sizeBytes":10}})", "" },
        { R"({"update":{"version":"2.0","sizeBytes":10}})", "update.build: expected a build number above 0" },
        { R"({"update":{"build":0,"version":"2.0","sizeBytes":10}})",
            "update.build: expected a build number above 0" },
        { R"({"update":{"build":5,"sizeBytes":10}})", "update.version: expected printable ASCII" },
        { R"({"update":{"build":5,"version":"2.0\n","sizeBytes":10}})",
            "update.version: expected printable ASCII" },
        { R"({"update":{"build":5,"version":"2.0"}})", "update.sizeBytes: expected 1 to 67108864" },
        { R"({"update":{"build":5,"version":"2.0","sizeBytes":67108865}})",
            "update.sizeBytes: expected 1 to 67108864" },
        { R"({"update":{"build":5,"version":"2.0","sizeBytes":10,"bytesPerSecond":-1}})",
            "update.bytesPerSecond: must not be negative" },
        { R"({"update":{"build":5,"version":"2.0","sizeBytes":10,"env":"dev"}})", "update.env: unknown key" },
        { R"({"update":{"build":"5","version":"2.0","sizeBytes":10}})",
            "update.build: expected a whole number" },
        { R"({"update":true})", "update: expected an object" },
    };
    for (const auto& row : rows) {
        std::string error;
        const auto scenario = localplatform::parseScenario(row.json, &error);
        EXPECT_EQ(scenario.has_value(), *row.error == '\0') << row.json;
        EXPECT_EQ(error, row.error) << row.json;
        // The expectations above let the loop go on after a failure, so the scenario is tested
        // again before it is dereferenced.
        if (scenario && *row.error == '\0') {
            ASSERT_TRUE(scenario->update.has_value()) << row.json;
            // Both accepted rows use build 5 and 10 bytes, so one pair of checks serves them; a
            // new accepted row must keep these values.
            EXPECT_EQ(scenario->update->build, 5);
            EXPECT_EQ(scenario->update->sizeBytes, 10u);
        }
    }
}

} // namespace
