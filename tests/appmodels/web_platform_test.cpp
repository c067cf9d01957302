// The country-code and tester-name look-ups and the downloads of dropped web URLs against the
// local platform's web listener in process (the demo scenario, a fresh platform per test), trusted
// through the process's trust store as in the client: the answers, bad replies, a key outside the
// local CA, stalls and oversized replies set through the platform's control.

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include "appservices/file_network_operations.h"
#include "appservices/web_lookups.h"
#include "base/certificates.h"
#include "core/utils.h"
#include "local_platform.h"
#include "log_capture.h"
#include "platform_control.h"
#include "spin_until.h"
#include "test_certificates.h"
#include "user_stream_server.h"

namespace fno = fileNetworkOperations;

namespace {

// A failed read is recorded but doesn't stop the test, and the caller goes on with whatever text
// there is.
std::string readText(const char* path)
{
    std::string text;
    EXPECT_TRUE(localplatform::readFile(path, &text)) << path;
    return text;
}

// A local platform whose web listener runs with the given key.
struct WebPlatform {
    // The user-stream listener runs with the normal server pair in any case, and the given pair
    // goes to the web listener alone. The web listener isn't tried if the first start fails, so
    // error describes the step that failed. A constructor can't use ASSERT, so a failure is
    // recorded here and kept in started.
    WebPlatform(const char* certificate, const char* key)
    {
        std::string error;
        started = streams.start(0, readText(testcerts::serverCertificatePath),
                      readText(testcerts::serverKeyPath), &error)
            && streams.startWeb(0, readText(certificate), readText(key), &error);
        EXPECT_TRUE(started) << error;
    }
    ~WebPlatform() { streams.stop(); }

    // The listeners start on port 0, which leaves the choice to the system, so the real port is
    // asked for each time.
    QUrl url(const QString& pathAndQuery) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(streams.webPort()).arg(pathAndQuery));
    }
    void control(const char* line)
    {
        const QJsonObject reply
            = QJsonDocument::fromJson(QByteArray::fromStdString(platformControl.handleLine(line))).object();
        // The streamed part is evaluated just when the check fails. It then sends the line a
        // second time to show the reply, so a command may have been applied twice after a failure.
        EXPECT_EQ(reply.value("ok"), true) << line << " " << platformControl.handleLine(line);
    }
    // Requests for a path so far.
    int requests(const QString& path) const
    {
        int n = 0;
        for (const std::string& line : platform.journal()) {
            // Compares the whole path. The journal keeps the query apart: requests to the
            // tester-name endpoint, which has one, are counted under "/api/".
            if (QJsonDocument::fromJson(QByteArray::fromStdString(line)).object().value("path") == path) {
                ++n;
            }
        }
        return n;
    }

    // The stream server refers to the platform, and the control to both, so this order of
    // declaration matters.
    localplatform::LocalPlatform platform { localplatform::demoScenario() };
    localplatform::UserStreamServer streams { platform, "127.0.0.1:1" };
    localplatform::PlatformControl platformControl { platform, streams, std::string(), std::string() };
    bool started = false;
};

class PlatformLookups : public ::testing::Test {
protected:
    // Runs once per suite, before the first listener is contacted. PlatformDownloads inherits it.
    static void SetUpTestSuite() { certificates::installRootCertificates(); }
    void SetUp() override
    {
        LogCapture::instance().clear();
        pointAt(web);
    }
    // The look-up configuration belongs to the process. Restoring it keeps later tests from asking
    // a listener that has stopped.
    void TearDown() override { metrics::setLookupConfig(metrics::defaultLookupConfig()); }

    // The default of 30 seconds keeps the stall timer out of the way, and a test about stalls
    // passes a short value instead.
    static void pointAt(const WebPlatform& platform, int stallMs = 30000)
    {
        metrics::LookupConfig config;
        config.countryEndpoint = platform.url("/json/");
        config.testerNamesEndpoint = platform.url("/api/?nat=gb,us,ca,es&inc=name");
        config.stallTimeoutMs = stallMs;
        metrics::setLookupConfig(config);
    }

    WebPlatform web { testcerts::serverCertificatePath, testcerts::serverKeyPath };
};

TEST_F(PlatformLookups, TheCountryIsAskedOnceAndAnEmptyObjectGivesTheDefault)
{
    metrics::CountryCode country;
    QSignalSpy changed(&country, &metrics::CountryCode::countryCodeChanged);
    country.setEnabled(true);
    country.setEnabled(false);
    country.setEnabled(true); // still busy: no second request
    ASSERT_TRUE(spinUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(country.countryCode(), "de");
    country.setEnabled(false);
    country.setEnabled(true); // found: never asked again
    // Lets posted work run, so an unwanted second request has a chance to show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(web.requests("/json/"), 1);

    web.control(R"({"cmd":"webReply","path":"/json/","contentType":"application/json","body":"{}"})");
    metrics::CountryCode unknown;
    QSignalSpy announced(&unknown, &metrics::CountryCode::countryCodeChanged);
    unknown.setEnabled(true);
    // The change is announced even though an empty object gives nothing but the default "xx", so a
    // listener learns that the look-up is over.
    ASSERT_TRUE(spinUntil([&] { return announced.size() == 1; }));
    EXPECT_EQ(unknown.countryCode(), "xx");
    EXPECT_FALSE(unknown.busy());
    EXPECT_EQ(LogCapture::instance().withMessage("CountryCode JSON object is empty").size(), 1u);
}

TEST_F(PlatformLookups, TesterNamesComeFromTheServiceOrStayRandom)
{
    metrics::RandomTesterName ann;
    QSignalSpy named(&ann, &metrics::RandomTesterName::nameChanged);
    ann.setEnabled(true);
    // Switching on sets a random name of 16 characters at once, with a first signal. The service's
    // answer replaces it later with a second one.
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(ann.name().size(), 16);
    // Switching off doesn't cancel the request: it logs the message, and the answer still arrives
    // below.
    ann.setEnabled(false); // while the request runs
    EXPECT_EQ(
        LogCapture::instance().withMessage("There is an on-going request. Aborting name request.").size(),
        1u);
    ASSERT_TRUE(spinUntil([&] { return named.size() == 2; }));
    EXPECT_EQ(ann.name(), "ann_lee");
    ann.setEnabled(true);
    EXPECT_EQ(
        LogCapture::instance().withMessage("A generated name already exists. Aborting name request.").size(),
        1u);

    // The second person of the demo has no last name: the random name stays.
    metrics::RandomTesterName ben;
    ben.setEnabled(true);
    // Read right after switching on, when the random name is already set and the reply can't have
    // been handled yet.
    const QString random = ben.name();
    ASSERT_TRUE(spinUntil([&] { return !ben.busy(); }));
    EXPECT_EQ(ben.name(), random);
    // One request for ann and one for ben. Switching ann on again added none.
    EXPECT_EQ(web.requests("/api/"), 2);
}

TEST_F(PlatformLookups, AKeyOutsideTheTrustedRootsIsAnSslError)
{
    // The second platform runs beside the fixture's own, and both look-ups are pointed at it
    // before they are switched on.
    WebPlatform selfSigned(testcerts::selfSignedCertificatePath, testcerts::selfSignedKeyPath);
    pointAt(selfSigned);
    metrics::CountryCode country;
    metrics::RandomTesterName tester;
    country.setEnabled(true);
    tester.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return !country.busy() && !tester.busy(); }));
    // The two look-ups word the message differently: capitals for the country, small letters for
    // the tester name. Messages are matched whole, so the plain "network error" below counts 2,
    // one per look-up, and doesn't take in these two.
    const auto countryErrors = LogCapture::instance().withMessage("SSL network error");
    ASSERT_EQ(countryErrors.size(), 1u);
    EXPECT_EQ(countryErrors[0].field("error").front(), '[');
    const auto testerErrors = LogCapture::instance().withMessage("ssl network error");
    ASSERT_EQ(testerErrors.size(), 1u);
    EXPECT_FALSE(testerErrors[0].field("errors").empty());
    EXPECT_EQ(LogCapture::instance().withMessage("network error").size(), 2u);
    EXPECT_EQ(country.countryCode(), "xx");
    EXPECT_EQ(tester.name().size(), 16);
    // The handshake fails before a request is sent, so the journal stays empty for this path.
    EXPECT_EQ(selfSigned.requests("/json/"), 0);
}

TEST_F(PlatformLookups, AStallAndAnOversizedReplyClearBusyAndTheNextSwitchOnAsksAgain)
{
    // 200 ms instead of 30 seconds, so the stall ends quickly. The listener stops after 4 bytes,
    // once.
    pointAt(web, 200);
    web.control(R"({"cmd":"webStall","path":"/json/","afterBytes":4,"times":1})");
    metrics::CountryCode country;
    country.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return !country.busy(); }));
    auto errors = LogCapture::instance().withMessage("network error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("netError"), "no progress");

    // Back to the long interval, so that the large reply fails by its size and not by time. Its
    // 2097152 bytes are twice the limit of 1048576.
    pointAt(web);
    web.control(
        R"({"cmd":"webReply","path":"/json/","contentType":"application/json","bytes":2097152,"times":1})");
    // A failed look-up clears busy but stays switched on. Only a change from off to on asks again,
    // hence the pair of calls.
    country.setEnabled(false);
    country.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return !country.busy(); }));
    errors = LogCapture::instance().withMessage("network error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].field("netError"), "reply larger than 1048576 bytes");
    EXPECT_EQ(country.countryCode(), "xx");

    // Attached after both failures, so the one signal it waits for belongs to the good answer.
    QSignalSpy changed(&country, &metrics::CountryCode::countryCodeChanged);
    country.setEnabled(false);
    country.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(country.countryCode(), "de");
    // The stalled, the oversized and the good reply make 3 requests.
    EXPECT_EQ(web.requests("/json/"), 3);
}

QStringList tempFilesIn(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("tmp_*") }, QDir::Files);
}

class PlatformDownloads : public PlatformLookups {
protected:
    // The base goes first, as it clears the log and sets the look-ups. The target is removed and
    // not made again, so the copy has to create it, and the files counted later all stem from this
    // test.
    void SetUp() override
    {
        PlatformLookups::SetUp();
        dataFolder = utils::dataPath(QString());
        target = dataFolder + QStringLiteral("/backgrounds");
        QDir(target).removeRecursively();
        QDir().mkpath(dataFolder);
    }
    // The limits are process-wide too. Empty braces bring back their defaults.
    void TearDown() override
    {
        fno::setDownloadLimits({});
        PlatformLookups::TearDown();
    }

    // Runs the copy on the global pool while the main thread keeps the platform's sockets going.
    bool copy(const QUrl& url)
    {
        // The capture copies url but reaches target and png through the fixture's pointer, so the
        // fixture must outlive the copy. result() waits for the end of the run before copy()
        // returns.
        QFuture<bool> result
            = QtConcurrent::run([=] { return fno::copyFileToPath(target, url.toString(), png); });
        EXPECT_TRUE(spinUntil([&] { return result.isFinished(); }));
        return result.result();
    }
    // Searches from the newest record back, because a failing copy may log other levels after its
    // warning. The placeholder makes a missing warning readable in the comparison.
    std::string lastWarning()
    {
        const auto records = LogCapture::instance().records();
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (it->level == flog::warning_level) {
                return it->message;
            }
        }
        return "<none>";
    }

    QString dataFolder;
    QString target;
    fno::copyFileOptions png { false, false, QString(), { QStringLiteral("image/png") } };
};

TEST_F(PlatformDownloads, FilesFromTheWebListenerAreCheckedAndBounded)
{
    ASSERT_TRUE(copy(web.url("/files/demo-background.png")));
    const QStringList landed = QDir(target).entryList(QDir::Files);
    // Exactly one file: the finished picture under its temporary-style name, which keeps the
    // extension.
    ASSERT_EQ(landed.size(), 1);
    EXPECT_TRUE(landed.first().startsWith("tmp_download_"));
    EXPECT_TRUE(landed.first().endsWith(".png"));
    EXPECT_EQ(QImage(QDir(target).filePath(landed.first())).size(), QSize(1280, 720));

    // The allowed list holds "image/png", and the type is compared with its parameters, so the
    // added charset is enough for a refusal.
    web.control(
        R"({"cmd":"webReply","path":"/files/charset.png","contentType":"image/png; charset=utf-8","base64":"iVBORw0KGgo="})");
    // 41943040 bytes are 40 MiB, over the limit of 33554432, which is 32 MiB. The next reply has
    // the same size but announces no length, so there the excess shows up while the data arrives.
    web.control(R"({"cmd":"webReply","path":"/files/huge.png","contentType":"image/png","bytes":41943040})");
    web.control(
        R"({"cmd":"webReply","path":"/files/huge-nolength.png","contentType":"image/png","bytes":41943040,"noLength":true})");
    const struct {
        const char* path;
        std::string failure;
    } failures[] = {
        { "/files/notes.txt", "the mime type is not in the allowed list" },
        { "/files/charset.png", "the mime type is not in the allowed list" },
        { "/files/missing.png", "download failed" },
        { "/files/huge.png", "download too large" },
        { "/files/huge-nolength.png", "download too large" },
    };
    for (const auto& c : failures) {
        // Cleared for each case, so the last warning and the record at index 0 belong to this
        // download and not to the one before.
        LogCapture::instance().clear();
        EXPECT_FALSE(copy(web.url(QString::fromLatin1(c.path)))) << c.path;
        EXPECT_EQ(lastWarning(), c.failure) << c.path;
        if (c.failure == "download too large") {
            EXPECT_EQ(LogCapture::instance().withMessage(c.failure).at(0).field("limit"), "33554432")
                << c.path;
        }
    }

    // A listener that stops sending ends the download once the interval passes without progress.
    fno::setDownloadLimits({ 200, fno::DownloadLimits().maxBytes });
    // The limits set above shorten the interval to 200 ms and keep the default size, so after 1000
    // bytes the download can end by the stall alone.
    web.control(R"({"cmd":"webStall","path":"/files/demo-background.png","afterBytes":1000,"times":1})");
    LogCapture::instance().clear();
    EXPECT_FALSE(copy(web.url("/files/demo-background.png")));
    EXPECT_EQ(lastWarning(), "download failed");
    EXPECT_EQ(LogCapture::instance().withMessage("download failed").at(0).field("netError"), "no progress");

    // None of the six failed downloads may leave a partial file in the data folder or a new one in
    // the target, which still holds the first picture alone.
    EXPECT_TRUE(tempFilesIn(dataFolder).isEmpty());
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);
}

} // namespace
