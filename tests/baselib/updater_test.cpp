/*
 * Runs the Updater against a local HTTPS server and checks which manifest item it picks, how it
 * downloads, resumes and verifies the setup, and how it starts the updater program. A test sets
 * the server's answers, calls start(), runs the event loop through waitFor() until a status is
 * reached, and then looks at the files on disk, the recorded requests and the log. The download
 * folder, the logger, the default TLS settings and the stall time-out are shared by the whole
 * process, so state left by one test can reach the next. Many tests are tables whose rows name the
 * log message that proves the intended path.
 */
#include <csignal>
#include <functional>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include "base/certificates.h"
#include "base/updater.h"
#include "core/buildinfo.h"
#include "core/utils.h"
#include "https_test_server.h"
#include "log_capture.h"

using Status = Updater::Status;
using testhttps::HttpsTestServer;

namespace {

// Bounds each wait, so a stuck updater shows up as a wrong status instead of a hanging run.
constexpr int waitLimitMs = 30000;

QString sha256Hex(const QByteArray& data)
{
    // toHex() writes small letters, and the updater compares digests letter by letter, so the same
    // digest in capitals does not match.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Bytes that differ at every position, so a misplaced part changes the digest.
QByteArray setupBytes(int size)
{
    // The generator starts from the same state each time, so the same size gives the same bytes,
    // and a shorter result is the beginning of a longer one. A test that needs two different
    // contents of one size has to shift or alter them.
    QByteArray bytes(size, Qt::Uninitialized);
    // Must not be zero: shifts and exclusive-ors of zero would give zero for the whole array.
    quint32 state = 2463534242u;
    for (int i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state & 0xff);
    }
    return bytes;
}

QJsonObject item(const QString& build, const QString& version, const QString& downloadUrl,
    const QString& sha256, const QString& os = QStringLiteral("linux"),
    const QString& env = QStringLiteral("production"))
{
    // The build is written as text because a JSON number counts as 0 and gets the item skipped.
    // The defaults for `os` and `env` are the values the program under test accepts, so a row only
    // names them to cause a mismatch.
    return QJsonObject { { "os", os }, { "env", env }, { "build", build }, { "sha256", sha256 },
        { "download_url", downloadUrl }, { "version", version } };
}

QByteArray manifest(const QJsonArray& items)
{
    // An empty list still gives a valid manifest, {"versions": []}, and the check then ends in
    // NoUpdateAvailable.
    return QJsonDocument(QJsonObject { { "versions", items } }).toJson();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // True only if all bytes were accepted; a file already there is emptied first.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that is missing or cannot be opened gives an empty result, the same as an empty file.
    // A comparison with non-empty content therefore fails when the file is absent.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test an empty download folder and a server of its own, and owns the updater under
// test together with the progress values it reported.
class UpdaterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certificates::initialize(); }

    void SetUp() override
    {
        _folder = Updater::downloadFolder();
        QDir(_folder).removeRecursively();
        // Removes a plain file or a link standing at the folder's path, which removeRecursively()
        // leaves in place.
        QFile::remove(_folder);
        _server = std::make_unique<HttpsTestServer>();
    }

    void TearDown() override
    {
        // The updater goes first, so that no request of it is still running when its server
        // disappears.
        _updater.reset();
        _server.reset();
    }

    std::unique_ptr<Updater>& start(
        const QList<QUrl>& urls, bool autoDownload, const QString& updaterPath = QString())
    {
        _progress.clear();
        // The new updater is constructed before the assignment destroys the old one, so for a
        // moment both exist.
        _updater = std::make_unique<Updater>(urls, updaterPath, autoDownload);
        // The connection has no receiver object and ends only with the updater. That is enough for
        // `this`, because TearDown destroys the updater while the fixture still exists.
        QObject::connect(_updater.get(), &Updater::downloadProgress,
            [this](int percent) { _progress.push_back(percent); });
        // Returned so that a test can attach a signal spy before the event loop runs and the first
        // answer is handled.
        return _updater;
    }

    // Runs the event loop until the status is one of `statuses` (or the time is up).
    Status waitFor(const std::set<Status>& statuses)
    {
        QElapsedTimer waited;
        waited.start();
        // Each round handles events for at most about 20 ms. When the time is up the current
        // status is returned, for instance Checking, so the caller's comparison fails.
        while (statuses.count(_updater->status()) == 0 && waited.elapsed() < waitLimitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return _updater->status();
    }

    Status waitForEnd()
    {
        // UpdateAvailable is the last status when automatic download is off; with it on, the check
        // goes on through Downloading, which is therefore not in the set.
        return waitFor(
            { Status::UpdateAvailable, Status::UpdateReady, Status::NoUpdateAvailable, Status::Failed });
    }

    // Serves a manifest naming one setup file at `setupPath` and the file itself.
    QUrl serveUpdate(
        const QByteArray& setupPath, const QByteArray& content, const QString& sha256 = QString())
    {
        // A null `sha256` stands for the real digest of `content`; an empty but non-null text
        // would be written as it is. The path also serves as the download address: it starts with
        // a slash, so it is resolved against the manifest's host.
        _server->serveFile(setupPath, content);
        _server->serveFile("/stable/linux/version.info",
            manifest({ item("317568", "9.22.9", QString::fromLatin1(setupPath),
                sha256.isNull() ? sha256Hex(content) : sha256) }));
        return _server->url("/stable/linux/version.info");
    }

    // A fresh start for one row of a table: cleared records, no download folder, a new server
    // with a manifest naming "/files/setup.bin" with `content`.
    QUrl freshUpdate(const QByteArray& content)
    {
        LogCapture::instance().clear();
        QDir(_folder).removeRecursively();
        // Routes, prepared failures and recorded requests go away with the old server, so the
        // request counts of a row start from zero. The address must be taken from the new server,
        // which is why it is returned.
        _server = std::make_unique<HttpsTestServer>();
        return serveUpdate("/files/setup.bin", content);
    }

    // Hidden files are listed too, so a leftover whose name starts with a dot is not missed.
    QStringList filesInFolder() const { return QDir(_folder).entryList(QDir::Files | QDir::Hidden); }

    QString _folder;
    std::unique_ptr<HttpsTestServer> _server;
    std::unique_ptr<Updater> _updater;
    std::vector<int> _progress;
};

TEST_F(UpdaterTest, ManifestSelection)
{
    // Any non-empty digest will do: automatic download is off in this test, so no file is compared
    // with it.
    const QString sha = QString(64, QLatin1Char('a'));
    // A row checks the log message besides the status, since many rows end in NoUpdateAvailable
    // for different reasons. The running program counts as build 317567. The first row lists
    // 317569 before 317568 and expects 9.22.9: the choice follows the order of the list, not the
    // higher build number.
    const struct {
        const char* name;
        QByteArray manifest;
        Status status;
        QString version;
        const char* record;
    } cases[] = {
        { "the last passing item wins, even after a higher build",
            manifest({ item("317569", "9.22.10", "a.bin", sha), item("317568", "9.22.9", "b.bin", sha) }),
            Status::UpdateAvailable, "9.22.9", "found a good version" },
        { "a lower build is taken like a higher one", manifest({ item("317000", "9.20.0", "old.bin", sha) }),
            Status::UpdateAvailable, "9.20.0", "found a good version" },
        { "the own build is skipped", manifest({ item("317567", "9.22.8", "same.bin", sha) }),
            Status::NoUpdateAvailable, "", "update skip item: buildNumbers are equal" },
        { "a build given as a JSON number counts as 0",
            R"({"versions":[{"os":"linux","env":"production","build":317568,"sha256":"aa","download_url":"a.bin","version":"9.22.9"}]})",
            Status::NoUpdateAvailable, "", "skipping item because 'build' is empty or 0" },
        { "a build that is not a number", manifest({ item("next", "9.22.9", "a.bin", sha) }),
            Status::NoUpdateAvailable, "", "skipping item because 'build' is empty or 0" },
        { "an entry that is not an object", R"({"versions":[1]})", Status::NoUpdateAvailable, "",
            "skipping item because 'os' is empty" },
        { "no versions at all", R"({"files":[]})", Status::NoUpdateAvailable, "", "no updates found" },
        { "another system", manifest({ item("317568", "9.22.9", "a.bin", sha, "win") }),
            Status::NoUpdateAvailable, "", "update skip item: os mismatch" },
        { "another system's other name", manifest({ item("317568", "9.22.9", "a.bin", sha, "windows") }),
            Status::NoUpdateAvailable, "", "update skip item: os mismatch" },
        { "the environment in other letters",
            manifest({ item("317568", "9.22.9", "a.bin", sha, "linux", "Production") }),
            Status::NoUpdateAvailable, "", "update skip item: environment mismatch" },
        { "no environment", manifest({ item("317568", "9.22.9", "a.bin", sha, "linux", "") }),
            Status::NoUpdateAvailable, "", "skipping item because 'env' is empty" },
        { "no digest", manifest({ item("317568", "9.22.9", "a.bin", "") }), Status::NoUpdateAvailable, "",
            "skipping item because 'sha256' is empty" },
        { "no download location", manifest({ item("317568", "9.22.9", "", sha) }), Status::NoUpdateAvailable,
            "", "skipping item because 'download_url' is empty" },
        { "broken JSON", "{\"versions\": [", Status::Failed, "", "failed to parse json update manifest" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        logs.clear();
        _server->serveFile("/stable/linux/version.info", c.manifest);
        // The spy is attached before waitForEnd() runs the loop, so it sees the single change from
        // checking to the final status.
        QSignalSpy changes(
            start({ _server->url("/stable/linux/version.info") }, false).get(), &Updater::updateInfoChanged);
        EXPECT_EQ(waitForEnd(), c.status);
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(changes.size(), 1);
        EXPECT_EQ(changes[0][1].toString(), c.version);
        EXPECT_TRUE(logs.find(c.record)) << c.record;
    }
}

TEST_F(UpdaterTest, ChosenItemsAreLogged)
{
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    const QString sha = QString(64, QLatin1Char('b'));
    _server->serveFile("/stable/linux/version.info",
        manifest({ item("317569", "9.22.10", "a.bin", sha), item("317568", "9.22.9", "b.bin", sha) }));
    start({ _server->url("/stable/linux/version.info") }, false);
    ASSERT_EQ(waitForEnd(), Status::UpdateAvailable);
    // Both items pass and each is logged when it is accepted. The second record has its own
    // version as `itemVersion` and the one chosen before it, 9.22.10, as `bestVersion`.
    const auto found = logs.withMessage("found a good version");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].field("itemVersion"), "9.22.9");
    EXPECT_EQ(found[1].field("bestVersion"), "9.22.10");
    EXPECT_EQ(found[1].field("buildNumber"), "317568");
    // The relative "b.bin" replaces the last part of the manifest's path, so
    // /stable/linux/version.info leads to /stable/linux/b.bin.
    EXPECT_EQ(found[1].field("url"), _server->url("/stable/linux/b.bin").toString().toStdString());
}

TEST_F(UpdaterTest, ManifestQueryIsReplaced)
{
    _server->serveFile("/stable/linux/version.info", manifest({}));
    // The query given here must not survive: the request carries only the updater's own version,
    // env and os, in that order.
    start({ _server->url("/stable/linux/version.info?channel=beta&version=1.0") }, false);
    ASSERT_EQ(waitForEnd(), Status::NoUpdateAvailable);
    const auto requests = _server->requests("GET", "/stable/linux/version.info");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].query,
        "version=" + buildinfo::version().toUtf8() + "&env=" + buildinfo::environment().toUtf8()
            + "&os=linux");
}

TEST_F(UpdaterTest, OnlyA404MovesToTheNextManifest)
{
    // In the row with the 500 the second manifest exists and would give an update, so a check that
    // wrongly went on would show both in the status and in the request count.
    const struct {
        const char* name;
        int firstStatus;
        bool secondExists;
        Status status;
        bool secondAsked;
        const char* record;
    } cases[] = {
        { "404 then a manifest", 404, true, Status::UpdateAvailable, true, "update GET failed with 404" },
        { "500 ends the check", 500, true, Status::Failed, false, "update GET of manifest failed" },
        { "404 everywhere", 404, false, Status::Failed, true,
            "no more urls left; failed to load any of them" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        logs.clear();
        // One server serves all rows here, so requests from earlier rows would spoil the count
        // below.
        _server->clearRequests();
        _server->respond("/testing/linux/version.info", c.firstStatus, "no");
        if (c.secondExists) {
            _server->serveFile("/stable/linux/version.info",
                manifest({ item("317568", "9.22.9", "a.bin", QString(64, 'c')) }));
        } else {
            // The rows before this one have set the route, and it would still answer.
            _server->removeRoute("/stable/linux/version.info");
        }
        start({ _server->url("/testing/linux/version.info"), _server->url("/stable/linux/version.info") },
            false);
        EXPECT_EQ(waitForEnd(), c.status);
        EXPECT_EQ(_server->requests("GET", "/stable/linux/version.info").size(), c.secondAsked ? 1 : 0);
        EXPECT_TRUE(logs.find(c.record)) << c.record;
    }
}

TEST_F(UpdaterTest, RelativeDownloadUrlFollowsTheRedirectedManifest)
{
    const QByteArray content = setupBytes(50000);
    _server->redirect("/stable/linux/version.info", "/moved/linux/version.info");
    // The setup is served only below /moved. Were its relative address resolved against the
    // address first asked for, the updater would look for /stable/linux/setup-9.22.9.bin and not
    // find it.
    _server->serveFile("/moved/linux/version.info",
        manifest({ item("317568", "9.22.9", "setup-9.22.9.bin", sha256Hex(content)) }));
    _server->serveFile("/moved/linux/setup-9.22.9.bin", content);
    QSignalSpy changes(
        start({ _server->url("/stable/linux/version.info") }, true).get(), &Updater::updateInfoChanged);
    ASSERT_EQ(waitForEnd(), Status::UpdateReady);

    EXPECT_EQ(_server->requests("GET", "/moved/linux/setup-9.22.9.bin").size(), 1);
    EXPECT_EQ(readFile(_folder + "/setup-9.22.9.bin"), content);
    // Exactly two changes are expected, Downloading and then UpdateReady, and both carry the
    // version.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0][0].value<Status>(), Status::Downloading);
    EXPECT_EQ(changes[0][1].toString(), "9.22.9");
    EXPECT_EQ(changes[1][0].value<Status>(), Status::UpdateReady);
    EXPECT_EQ(changes[1][1].toString(), "9.22.9");
    ASSERT_FALSE(_progress.empty());
    EXPECT_EQ(_progress.back(), 100);
}

TEST_F(UpdaterTest, FileOnDiskIsResumedVerifiedOrReplaced)
{
    const QByteArray content = setupBytes(100000);
    // Dropping the first of 100001 generated bytes leaves 100000 bytes that are the same sequence
    // shifted by one.
    const QByteArray older = setupBytes(100001).mid(1); // an earlier release: same size, other bytes
    // The partial file's name is derived from the digest, so a partial file of another release has
    // another name and is not taken for this one.
    const QString part = Updater::partFileName(sha256Hex(content));
    const QString olderPart = Updater::partFileName(sha256Hex(older));
    // Rows with a partial file of this release expect one HEAD, which tells the full size to
    // compare with. Rows with a file of another release expect none, because that file is deleted
    // first. With 40000 of 100000 bytes on disk the GET asks for "bytes=40000-"; a complete file
    // needs no GET at all.
    const struct {
        const char* name;
        QString onDiskName;
        QByteArray onDisk;
        bool headFails;
        bool rangesIgnored;
        int heads;
        int gets;
        QByteArray range; // of the GET; empty: none
        const char* record;
    } cases[] = {
        { "a shorter file of this release is resumed", part, content.left(40000), false, false, 1, 1,
            "bytes=40000-", "file exists, resuming download" },
        { "a full file of this release is verified without a GET", part, content, false, false, 1, 0, "",
            "file is already fully downloaded" },
        { "a longer file is replaced", part, content + "stale tail", false, false, 1, 1, "",
            "existing file is longer than the download, downloading it again" },
        { "without the size the file starts afresh", part, QByteArray("stale bytes of another setup"), true,
            false, 1, 1, "", "failed to retrieve the expected file size" },
        { "a server that ignores the range sends it all again", part, content.left(40000), false, true, 1, 1,
            "bytes=40000-", "server sent the whole file instead of the requested range" },
        { "an older release's shorter setup is not resumed", "setup.bin", older.left(40000), false, false, 0,
            1, "", "deleted an old setup file" },
        { "an older release's same-size setup is not taken as done", "setup.bin", older, false, false, 0, 1,
            "", "deleted an old setup file" },
        { "an older release's partial download is not resumed", olderPart, older.left(40000), false, false, 0,
            1, "", "deleted an old setup file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        const QUrl manifestUrl = freshUpdate(content);
        if (c.headFails) {
            _server->failHead("/files/setup.bin", 500);
        }
        if (c.rangesIgnored) {
            _server->ignoreRanges("/files/setup.bin");
        }
        ASSERT_TRUE(QDir().mkpath(_folder));
        // mkpath() leaves the mode to the umask; 0700 is the mode the updater gives the folder
        // itself.
        ASSERT_EQ(::chmod(QFile::encodeName(_folder).constData(), 0700), 0);
        ASSERT_TRUE(writeFile(_folder + "/" + c.onDiskName, c.onDisk));

        start({ manifestUrl }, true);
        ASSERT_EQ(waitForEnd(), Status::UpdateReady) << logs.dump();
        EXPECT_EQ(readFile(_folder + "/setup.bin"), content);
        EXPECT_EQ(filesInFolder(), QStringList { "setup.bin" }) << "the verified setup is the only file left";
        EXPECT_EQ(_server->requests("HEAD", "/files/setup.bin").size(), c.heads);
        const auto gets = _server->requests("GET", "/files/setup.bin");
        ASSERT_EQ(gets.size(), c.gets);
        if (c.gets > 0) {
            // header() is compared with an empty text where no range may be sent, so a needless
            // range header fails the row too.
            EXPECT_EQ(gets[0].header("range"), c.range);
            ASSERT_FALSE(_progress.empty());
            // Progress counts from the bytes already on disk.
            const int share = c.range.isEmpty() || c.rangesIgnored
                ? 0
                : static_cast<int>(c.onDisk.size() * 100 / content.size());
            // For a resumed file the share is 40000 * 100 / 100000 = 40, so the first report must
            // be at least 40. When the server sends everything again, the bytes on disk no longer
            // count and the share is 0.
            EXPECT_GE(_progress.front(), share);
            EXPECT_EQ(_progress.back(), 100);
        }
        EXPECT_TRUE(logs.find(c.record)) << c.record;
        // The row must reach its result with the first verification, not by failing one and
        // downloading again.
        EXPECT_FALSE(logs.find("sha256 signature of downloaded file is invalid"));
        if (!c.rangesIgnored) {
            EXPECT_FALSE(logs.find("server sent the whole file instead of the requested range"));
        }
    }
}

TEST_F(UpdaterTest, FailedDownloadsLeaveNoFileAndStalledRequestsEnd)
{
    const QByteArray content = setupBytes(20000);
    // The time-out belongs to the class and not to one updater, so setting it once covers all
    // rows. One second keeps the two silent rows short.
    Updater::setStallTimeoutForTesting(std::chrono::milliseconds(1000));
    // A stalled manifest request is final, while a stalled download is tried again and then
    // succeeds. The row with the 500s ends after the first try and five retries.
    const struct {
        const char* name;
        std::function<void()> prepare;
        Status status;
        const char* record;
    } cases[] = {
        { "a 404 on the setup", [&] { _server->respond("/files/setup.bin", 404, "no such setup"); },
            Status::Failed, "update file not found on server" },
        { "six 500s", [&] { _server->respond("/files/setup.bin", 500, "error page bytes"); }, Status::Failed,
            "network error occurred, max partial retry count reached" },
        { "a silent manifest server fails after the stall time-out",
            [&] { _server->silence("/stable/linux/version.info", 1); }, Status::Failed,
            "update GET of manifest failed" },
        { "a silent download is retried after the stall time-out",
            [&] { _server->silence("/files/setup.bin", 1); }, Status::UpdateReady,
            "network error occurred, retrying download" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        const QUrl manifestUrl = freshUpdate(content);
        // Has to come after freshUpdate(), which makes a new server: a failure prepared earlier
        // would be lost with the old one. The functions reach the server through the fixture, so
        // they act on the present one.
        c.prepare();
        start({ manifestUrl }, true);
        ASSERT_EQ(waitForEnd(), c.status) << logs.dump();
        EXPECT_TRUE(logs.find(c.record)) << logs.dump();
        if (c.status == Status::Failed) {
            // Neither the bytes of an error page nor an empty partial file may stay behind.
            EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(' ').toStdString();
        } else {
            EXPECT_EQ(readFile(_folder + "/setup.bin"), content);
        }
    }
    Updater::setStallTimeoutForTesting(std::chrono::milliseconds(0));
}

TEST_F(UpdaterTest, OnlyHttpsDownloadsAreTaken)
{
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    const QByteArray content = setupBytes(1000);
    _server->serveFile("/files/setup.bin", content);
    QUrl plain = _server->url("/files/setup.bin");
    // The path, the content and the digest are all right, so the scheme alone can be the reason
    // for leaving the item out.
    plain.setScheme("http");
    _server->serveFile("/stable/linux/version.info",
        manifest({ item("317568", "9.22.9", plain.toString(), sha256Hex(content)) }));
    start({ _server->url("/stable/linux/version.info") }, true);
    // The item is dropped during the selection, so the check ends without an update and not as a
    // failure.
    EXPECT_EQ(waitForEnd(), Status::NoUpdateAvailable);
    EXPECT_TRUE(logs.find("update skip item: download url is not https"));
    EXPECT_TRUE(_server->requests("GET", "/files/setup.bin").isEmpty());
}

TEST_F(UpdaterTest, DownloadErrorsAreRetriedFromTheBytesOnDisk)
{
    const QByteArray content = setupBytes(20000);
    // Each dropped answer leaves 1000 more bytes on disk. With five drops the requests start at 0,
    // 1000, 2000, 3000, 4000 and 5000, and the sixth brings the rest. With six drops the sixth
    // request fails as well and no retry is left. Both rows therefore show six GETs and five retry
    // records.
    const struct {
        const char* name;
        int drops;
        Status status;
    } cases[] = {
        { "five failures, then success", 5, Status::UpdateReady },
        { "the sixth failure ends the download", 6, Status::Failed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        const QUrl manifestUrl = freshUpdate(content);
        _server->dropAfter("/files/setup.bin", 1000, c.drops);

        start({ manifestUrl }, true);
        ASSERT_EQ(waitForEnd(), c.status);
        const auto gets = _server->requests("GET", "/files/setup.bin");
        ASSERT_EQ(gets.size(), 6);
        // Nothing is on disk at the first request, so it must ask for the whole file.
        EXPECT_EQ(gets[0].header("range"), "");
        for (int i = 1; i < gets.size(); ++i) {
            EXPECT_EQ(gets[i].header("range"), "bytes=" + QByteArray::number(i * 1000) + "-");
        }
        EXPECT_EQ(logs.withMessage("network error occurred, retrying download").size(), 5u);
        if (c.status == Status::UpdateReady) {
            EXPECT_EQ(readFile(_folder + "/setup.bin"), content);
        } else {
            EXPECT_TRUE(logs.find("network error occurred, max partial retry count reached"));
            EXPECT_TRUE(logs.find("download failed with error"));
            EXPECT_TRUE(filesInFolder().isEmpty()) << "the partial file was left";
        }
    }
}

TEST_F(UpdaterTest, DigestMismatchRemovesTheFile)
{
    const QByteArray content = setupBytes(30000);
    // The second digest has the right value in the wrong letters. The comparison is exact, so it
    // is refused just like the digest of another file.
    const struct {
        const char* name;
        QString expected;
    } cases[] = {
        { "another file's digest", sha256Hex(content + "x") },
        { "the right digest in capitals", sha256Hex(content).toUpper() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        logs.clear();
        start({ serveUpdate("/files/setup.bin", content, c.expected) }, true);
        ASSERT_EQ(waitForEnd(), Status::Failed);
        const auto record = logs.find("sha256 signature of downloaded file is invalid");
        ASSERT_TRUE(record);
        // The record holds the digest computed from the file and the one from the manifest
        // unchanged, so a mere difference in letters can be seen in the log.
        EXPECT_EQ(record->field("downloaded"), sha256Hex(content).toStdString());
        EXPECT_EQ(record->field("expected"), c.expected.toStdString());
        EXPECT_TRUE(record->hasField("obj"));
        EXPECT_TRUE(filesInFolder().isEmpty());
    }
}

TEST_F(UpdaterTest, UnpinnedServerFailsTheCheck)
{
    const QByteArray content = setupBytes(10000);
    const struct {
        const char* name;
        bool manifestUnpinned;
    } cases[] = {
        { "manifest server", true },
        { "download server", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        logs.clear();
        // Lives for one row only, so the row's updater has to be destroyed before the loop body
        // ends.
        HttpsTestServer unpinned(HttpsTestServer::Certificate::Second);
        unpinned.serveFile("/files/setup.bin", content);
        unpinned.serveFile("/stable/linux/version.info",
            manifest({ item(
                "317568", "9.22.9", unpinned.url("/files/setup.bin").toString(), sha256Hex(content)) }));
        // Both manifests name the setup on the unpinned server. In the first row the manifest
        // request already meets the wrong certificate; in the second the manifest comes from the
        // pinned server and only the download meets it.
        _server->serveFile("/stable/linux/version.info",
            manifest({ item(
                "317568", "9.22.9", unpinned.url("/files/setup.bin").toString(), sha256Hex(content)) }));
        const QUrl manifestUrl = c.manifestUnpinned ? unpinned.url("/stable/linux/version.info")
                                                    : _server->url("/stable/linux/version.info");
        start({ manifestUrl }, true);
        // UpdateReady is in the set so that a wrong success is reported at once and not after the
        // full wait.
        EXPECT_EQ(waitFor({ Status::Failed, Status::UpdateReady }), Status::Failed);
        const auto record = logs.find("certificate pin check failed in updater");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->field("serverName"), "127.0.0.1");
        EXPECT_TRUE(logs.find("certificate pinning check failed"));
        if (c.manifestUnpinned) {
            EXPECT_TRUE(logs.find("update GET of manifest failed"));
        }
        // Ends the updater before the file is looked at, so nothing can still be writing it, and
        // before `unpinned` is destroyed.
        _updater.reset();
        EXPECT_NE(readFile(_folder + "/setup.bin"), content);
    }
}

TEST_F(UpdaterTest, UntrustedCertificateFailsTheManifestRequest)
{
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    // The default configuration applies to the whole process, so the present one is kept to be put
    // back.
    const QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    QSslConfiguration systemOnly = trusted;
    // With only the system's authorities the test server's certificate has no trusted issuer, so
    // the TLS handshake fails before a request can be sent.
    systemOnly.setCaCertificates(QSslConfiguration::systemCaCertificates());
    QSslConfiguration::setDefaultConfiguration(systemOnly);

    _server->serveFile(
        "/stable/linux/version.info", manifest({ item("317568", "9.22.9", "a.bin", QString(64, 'd')) }));
    start({ _server->url("/stable/linux/version.info") }, true);
    EXPECT_EQ(waitForEnd(), Status::Failed);
    // Restored before the fatal assertion below, which could leave the function early and pass the
    // reduced list on to later tests.
    QSslConfiguration::setDefaultConfiguration(trusted);

    const auto record = logs.find("updater ssl error");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->field("errors").front(), '[');
    // More than two characters means that something stands between the brackets.
    EXPECT_GT(record->field("errors").size(), 2u);
    EXPECT_TRUE(logs.find("update GET of manifest failed"));
    EXPECT_TRUE(_server->requests().isEmpty()) << "a request reached the untrusted server";
}

TEST_F(UpdaterTest, ShortWriteStopsTheDownload)
{
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    const QByteArray content = setupBytes(200000);
    const QUrl manifestUrl = serveUpdate("/files/setup.bin", content);

    // A file-size limit makes the system refuse part of a write, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit returns an
    // error that the updater can handle.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered, so the process may raise it again without special rights.
    // The setup has 200000 bytes, so the download has to run into the limit of 30000.
    limited.rlim_cur = 30000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    start({ manifestUrl }, true);
    // Kept in a variable so that the limit is lifted before anything is asserted; it applies to
    // each file the process writes, not just to the setup.
    const Status status = waitForEnd();
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(status, Status::Failed);
    EXPECT_TRUE(logs.find("failed to write the setup file"));
    EXPECT_FALSE(logs.find("download finished"));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST(UpdaterFileName, OnlyAPlainNameIsLeft)
{
    // Only the part after the last slash or backslash is kept. In what remains, a leading dot and
    // characters such as a space, a question mark or a non-ASCII letter become underscores, one
    // for each, so the two letters in "Grüße.bin" give "Gr__e.bin". The names "." and ".." turn
    // into "_" and "__" and can no longer mean a folder, and an empty name becomes "setup".
    const struct {
        QString decoded;
        QString stored;
    } cases[] = {
        { "setup-9.22.9.bin", "setup-9.22.9.bin" },
        { "../../evil.bin", "evil.bin" },
        { "..\\..\\evil.bin", "evil.bin" },
        { "..", "__" },
        { ".", "_" },
        { "", "setup" },
        { ".profile", "_profile" },
        { "set up?.bin", "set_up_.bin" },
        { QStringLiteral("Grüße.bin"), "Gr__e.bin" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Updater::safeFileName(c.decoded), c.stored) << c.decoded.toStdString();
    }
}

TEST_F(UpdaterTest, EncodedSeparatorsCannotLeaveTheFolder)
{
    const QByteArray content = setupBytes(5000);
    // The folder above the download folder. The last two checks look there and one level higher,
    // two places to which "../" parts in a name could lead.
    const QString cacheRoot = QFileInfo(_folder).absolutePath();
    // %2F is a slash, %5C a backslash and %2e a dot. Encoded like this, the slashes do not
    // separate parts of the address; they become separators only when the file name is decoded.
    const char* locations[]
        = { "..%2F..%2F..%2Fevil.bin", "..%5C..%5C..%5Cevil.bin", "%2e%2e%2F%2e%2e%2Fevil.bin" };
    for (const char* location : locations) {
        SCOPED_TRACE(location);
        QDir(_folder).removeRecursively();
        const QUrl manifestUrl = _server->url("/stable/linux/version.info");
        // Resolved against the manifest's address as the updater does it, so the server has the
        // file under the path it will be asked for.
        const QUrl download = manifestUrl.resolved(QUrl(QString::fromLatin1(location)));
        _server->serveFile(download.path(QUrl::FullyEncoded).toLatin1(), content);
        _server->serveFile("/stable/linux/version.info",
            manifest({ item("317568", "9.22.9", QString::fromLatin1(location), sha256Hex(content)) }));
        start({ manifestUrl }, true);
        ASSERT_EQ(waitForEnd(), Status::UpdateReady);
        // The setup is stored under the last part of the decoded name, and nothing else lies
        // beside it.
        EXPECT_EQ(QDir(_folder).entryList(QDir::Files), QStringList { "evil.bin" });
        EXPECT_EQ(readFile(_folder + "/evil.bin"), content);
        EXPECT_FALSE(QFile::exists(cacheRoot + "/evil.bin"));
        EXPECT_FALSE(QFile::exists(QFileInfo(cacheRoot).absolutePath() + "/evil.bin"));
    }
}

TEST_F(UpdaterTest, DownloadFolderIsPrivate)
{
    const QByteArray content = setupBytes(5000);
    const QUrl manifestUrl = serveUpdate("/files/setup.bin", content);
    start({ manifestUrl }, true);
    ASSERT_EQ(waitForEnd(), Status::UpdateReady);
    struct stat info { };
    // lstat() does not follow links, so a link to a folder would fail the S_ISDIR check below.
    ASSERT_EQ(::lstat(QFile::encodeName(_folder).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(_folder + "/setup.bin").constData(), &info), 0);
    // 0077 covers the rights of the group and of others; the owner's rights are left open here.
    EXPECT_EQ(info.st_mode & 0077, 0u);

    // Our own folder left open to others is closed again and used.
    QDir(_folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(_folder));
    ASSERT_EQ(::chmod(QFile::encodeName(_folder).constData(), 0755), 0);
    start({ manifestUrl }, true);
    ASSERT_EQ(waitForEnd(), Status::UpdateReady);
    ASSERT_EQ(::lstat(QFile::encodeName(_folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const QString elsewhere = QFileInfo(_folder).absolutePath() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The rows depend on their order. The first leaves a link at the folder's path, and the second
    // takes it away with QFile::remove(), which removes the link and not its target, before it
    // makes a real folder.
    const struct {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        { "a link in the folder's place",
            [&] {
                // symlink() fails when the name is taken, so the real folder has to go first.
                QDir(_folder).removeRecursively();
                ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(_folder).constData());
            } },
        { "a link in the download file's place",
            [&] {
                QFile::remove(_folder);
                QDir().mkpath(_folder);
                ::chmod(QFile::encodeName(_folder).constData(), 0700);
                // The link made next has the name of the partial file, so an updater that followed
                // it would write over this text. The last check of the test reads it again.
                writeFile(elsewhere + "/target.bin", "keep me");
                ::symlink(QFile::encodeName(elsewhere + "/target.bin").constData(),
                    QFile::encodeName(_folder + "/" + Updater::partFileName(sha256Hex(content))).constData());
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        logs.clear();
        c.prepare();
        start({ manifestUrl }, true);
        EXPECT_EQ(waitForEnd(), Status::Failed);
        EXPECT_TRUE(logs.find("failed to open the downloaded file"));
        // Nothing may have been written through the link into the other folder.
        EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).filter("setup").isEmpty());
    }
    EXPECT_EQ(readFile(elsewhere + "/target.bin"), "keep me");
}

TEST_F(UpdaterTest, DoUpdateOutsideUpdateReadyDoesNothing)
{
    // There is no program at this path. A doUpdate() that went ahead would end in Failed, as in
    // MissingUpdaterFails, and so change the status in the first two rows.
    const QString updater
        = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + "/no-updater-here";
    const struct {
        const char* name;
        std::function<QUrl()> prepare;
        bool autoDownload;
        Status status;
    } cases[] = {
        { "update available", [&] { return serveUpdate("/files/setup.bin", setupBytes(100)); }, false,
            Status::UpdateAvailable },
        { "no update",
            [&] {
                _server->serveFile("/stable/linux/version.info", manifest({}));
                return _server->url("/stable/linux/version.info");
            },
            false, Status::NoUpdateAvailable },
        { "failed", [&] { return _server->url("/nothing/version.info"); }, true, Status::Failed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& logs = LogCapture::instance();
        logs.clear();
        start({ c.prepare() }, c.autoDownload, updater);
        ASSERT_EQ(waitForEnd(), c.status);
        // Attached only after the check has ended, so a change it records comes from the call
        // below.
        QSignalSpy changes(_updater.get(), &Updater::updateInfoChanged);
        _updater->doUpdate(QUrl("korvanta://cmd/joinRoom?roomId=r1"));
        // Lets changes that are queued for the event loop arrive before the spy is looked at.
        QCoreApplication::processEvents();
        EXPECT_EQ(_updater->status(), c.status);
        EXPECT_TRUE(changes.isEmpty());
        EXPECT_FALSE(logs.find("about to run the updater"));
    }
}

TEST_F(UpdaterTest, MissingUpdaterFails)
{
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    start({ serveUpdate("/files/setup.bin", setupBytes(100)) }, true, _folder + "/../no-updater-here");
    ASSERT_EQ(waitForEnd(), Status::UpdateReady);
    _updater->doUpdate(QUrl("korvanta://cmd/joinRoom?roomId=r1"));
    // Checked without running the event loop: the failure is set before doUpdate() returns.
    EXPECT_EQ(_updater->status(), Status::Failed);
    EXPECT_TRUE(logs.find("could not find the updater executable in the application path"));
}

TEST_F(UpdaterTest, StartsTheUpdaterWithTheClientsCommandLine)
{
    // The test program is started with "--url <old link> --keep <positional link>" (see the test's
    // registration).
    const QStringList own = QCoreApplication::arguments();
    // The program's own name is the first of the five arguments. With other arguments the expected
    // command line below could not match, so the test is skipped and not failed.
    if (own.size() != 5 || own[1] != "--url" || own[3] != "--keep") {
        GTEST_SKIP() << "run through ctest, which passes the client-like arguments";
    }
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString record = work.path() + "/arguments.txt";
    const QString fakeUpdater = work.path() + "/updater";
    // The script writes one argument per line to a ".part" file and renames it at the end. The
    // test waits for the final name and so does not read a half-written record.
    ASSERT_TRUE(writeFile(fakeUpdater,
        ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + ".part'\nmv '" + record
            + ".part' '" + record + "'\n")
            .toUtf8()));
    // A file made by writeFile() has no right to execute, and the script could not be started
    // without it.
    ASSERT_TRUE(QFile::setPermissions(
        fakeUpdater, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    LogCapture& logs = LogCapture::instance();
    logs.clear();
    // A setup named like the updater: the updater's copy must not overwrite it.
    const QByteArray setup = setupBytes(3000);
    start({ serveUpdate("/files/updater", setup) }, true, fakeUpdater);
    ASSERT_EQ(waitForEnd(), Status::UpdateReady);
    const QUrl link("korvanta://cmd/joinRoom?roomId=new&token=secret-value");
    _updater->doUpdate(link);
    EXPECT_EQ(_updater->status(), Status::Started);

    QElapsedTimer waited;
    waited.start();
    // Sleeping is enough, as the script runs in a process of its own and needs nothing from this
    // event loop.
    while (!QFile::exists(record) && waited.elapsed() < waitLimitMs) {
        QThread::msleep(20);
    }
    // The program path once; neither the old "--url" link nor the positional one comes back.
    const QString setupPath = _folder + "/updater";
    // The updater's own options come before "--". After it comes the command line for the client:
    // the program, the arguments that are kept, and the new link as a single "--url=" argument at
    // the end.
    const QStringList expected { "--setup=" + setupPath,
        "--launchid=" + QString::fromStdString(utils::launchId()), "--",
        QCoreApplication::applicationFilePath(), "--keep",
        "--url=korvanta://cmd/joinRoom?roomId=new&token=secret-value" };
    // The record ends with a line break, which would give an empty last element; SkipEmptyParts
    // drops it.
    EXPECT_EQ(QString::fromUtf8(readFile(record)).split('\n', Qt::SkipEmptyParts), expected);

    // The copy runs from its own private subfolder, the setup file only its owner may run.
    EXPECT_TRUE(QFile::exists(Updater::updaterCopyFolder() + "/updater"));
    EXPECT_EQ(readFile(setupPath), setup);
    // The mask picks three rights, and of these only the owner's right to execute may be set, so
    // the group and others cannot read the file.
    EXPECT_EQ(QFile::permissions(setupPath)
            & (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::ExeOwner);
    const auto launched = logs.find("launched updater process");
    ASSERT_TRUE(launched);
    // The updater receives the link with its token, as checked above, but the logged arguments
    // must not contain it.
    EXPECT_EQ(launched->field("args").find("secret-value"), std::string::npos) << launched->field("args");
    EXPECT_EQ(launched->field("args").find("positional-secret"), std::string::npos)
        << launched->field("args");
}

TEST_F(UpdaterTest, WorksAfterMovingToAWorkerThread)
{
    // The owner constructs it, with its first request already sent, and then moves it.
    const QByteArray content = setupBytes(20000);
    QThread worker;
    worker.start();
    // A plain pointer, because the object has to be destroyed on the worker thread and not by a
    // smart pointer here. It gets no parent, since Qt does not move an object that has one.
    auto* updater = new Updater({ serveUpdate("/files/setup.bin", content) }, QString(), true);
    QSignalSpy changes(updater, &Updater::updateInfoChanged);
    updater->moveToThread(&worker);

    QElapsedTimer waited;
    waited.start();
    // Reads the last recorded change instead of calling status(), since the updater now belongs to
    // another thread. Until the first change it counts as Checking.
    auto lastStatus
        = [&] { return changes.isEmpty() ? Status::Checking : changes.last()[0].value<Status>(); };
    while (lastStatus() != Status::UpdateReady && lastStatus() != Status::Failed
        && waited.elapsed() < waitLimitMs) {
        // Keeps this thread's own events going while the worker downloads.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(lastStatus(), Status::UpdateReady);
    // Asks for the deletion on the updater's own thread, because an object must not be deleted
    // here while the worker may be handling its events.
    QMetaObject::invokeMethod(updater, &QObject::deleteLater);
    worker.quit();
    // A QThread must not be destroyed while it runs. After the wait nothing on the worker can
    // still be writing the file that is read next.
    worker.wait();
    EXPECT_EQ(readFile(_folder + "/setup.bin"), content);
}

} // namespace
