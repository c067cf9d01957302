// Copying files into a folder (local paths, file, data and web URLs) and the live file list with its
// proxy. Downloads come from a small HTTP server of the test on the main thread while the copy runs
// on the global pool, as the client runs it.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include "appmodels/file_list_model.h"
#include "appservices/file_network_operations.h"
#include "core/utils.h"
#include "log_capture.h"
#include "model_tester.h"
#include "spin_until.h"

namespace fno = fileNetworkOperations;

namespace {

// The 1x1 PNG every copy uses.
const QByteArray pngBytes = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

// Answers by path; "/stall" sends its headers and a few bytes, then nothing.
class WebServer : public QObject {
public:
    // Port 0 lets the system pick a free port, so parallel runs do not collide. url() reads the
    // chosen port back.
    WebServer()
    {
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // The path must bring its own leading slash, because it is appended directly after the port.
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path);
    }

private:
    // A request may arrive in pieces, so bytes are gathered per socket until the blank line that
    // ends the headers. Nothing is answered before that.
    void answer(QTcpSocket* socket)
    {
        _buffers[socket] += socket->readAll();
        if (!_buffers[socket].contains("\r\n\r\n")) {
            return;
        }
        // take() also removes the buffer, so no entry stays behind under the socket's address. The
        // second word of the request line is the path: "GET /big HTTP/1.1" gives "/big".
        const QByteArray path = _buffers.take(socket).split(' ').value(1);
        // Without a length, closing the connection is what ends the body, so the client cannot
        // know the size in advance.
        auto send = [socket](const QByteArray& type, const QByteArray& body, bool withLength = true) {
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nConnection: close\r\n";
            if (withLength) {
                head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            }
            socket->write(head + "\r\n" + body);
            // Closes only after the pending bytes are written, so the body is not cut off.
            socket->disconnectFromHost();
        };
        if (path == "/picture.png") {
            send("image/png", pngBytes);
        } else if (path == "/charset.png") {
            send("image/png; charset=binary", pngBytes);
        } else if (path == "/anim.gif") {
            send("image/gif", "GIF89a");
        } else if (path == "/big") {
            // Twice the 4096 bytes that the download test sets as its limit.
            send("image/png", QByteArray(8192, 'x'));
        } else if (path == "/big-nolength") {
            send("image/png", QByteArray(8192, 'x'), false);
        } else if (path == "/stall") {
            // Promises 1000 bytes, sends 3 and keeps the socket open. Neither an end nor an error
            // ever arrives, so only the client's own stall limit can finish this download.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000\r\n\r\nabc");
        } else {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    }

    QTcpServer _server;
    // Requests still incomplete, one entry per socket.
    QHash<QTcpSocket*, QByteArray> _buffers;
};

// Meant for the data folder, where copies are staged. In the target folder it would also match
// finished files, since their names can start with "tmp_" too.
QStringList tempFilesIn(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("tmp_*") }, QDir::Files);
}

// Fixture for copying into a backgrounds folder below the data folder. Failures are told apart by
// the last warning in the log, because the copy itself returns only true or false.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogCapture::instance().clear();
        dataFolder = utils::dataPath(QString());
        target = dataFolder + QStringLiteral("/backgrounds");
        // The data folder outlives a single test, so the target is removed to give exact file
        // counts. It is not created again here, which means a copy has to create it.
        QDir(target).removeRecursively();
        QDir().mkpath(dataFolder);
    }
    // The limits are not tied to a fixture object, so small ones left behind would carry over into
    // later tests.
    void TearDown() override { fno::setDownloadLimits({}); }

    // Runs the copy on the global pool while the main thread serves.
    bool copy(const QString& source, const fno::copyFileOptions& options)
    {
        // The lambda holds copies of source and options but reaches target through the fixture.
        // The fixture must therefore outlive the copy, which the wait below takes care of.
        QFuture<bool> result
            = QtConcurrent::run([=] { return fno::copyFileToPath(target, source, options); });
        // The test server lives on this thread. Calling result() straight away would block the
        // thread that has to answer the download, and both sides would wait.
        EXPECT_TRUE(spinUntil([&] { return result.isFinished(); }));
        return result.result();
    }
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
    // The usual options: no prefix, no overwriting and PNG as the one allowed type.
    fno::copyFileOptions png { false, false, QString(), { QStringLiteral("image/png") } };
};

TEST_F(Files, DataUrlsLandAsTypedFilesAndLeaveNoTemporaryFile)
{
    const QString dataUrl
        = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes.toBase64());
    ASSERT_TRUE(copy(dataUrl, png));
    const QStringList landed = QDir(target).entryList(QDir::Files);
    ASSERT_EQ(landed.size(), 1);
    // A data URL has no file name, so one is generated, and its extension comes from the declared
    // type.
    EXPECT_TRUE(landed.first().startsWith("tmp_data_"));
    EXPECT_TRUE(landed.first().endsWith(".png"));
    QFile file(QDir(target).filePath(landed.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pngBytes);

    // Each source is stopped by a particular check, and the message shows which. An empty payload
    // is treated like broken base64 and does not produce an empty file.
    const struct {
        QString source;
        std::string failure;
    } failures[] = {
        { QStringLiteral("data:image/gif;base64,R0lGODlh"), "the mime type is not in the allowed list" },
        { QStringLiteral("data:image/png,abc"), "invalid data url: missing ;base64" },
        { QStringLiteral("data:image/png;base64,***"), "invalid base64 data in data URL" },
        { QStringLiteral("data:image/png;base64,"), "invalid base64 data in data URL" },
        { QStringLiteral("ftp://example.com/a.png"), "invalid source file" },
        { dataFolder + QStringLiteral("/missing.png"), "invalid source file" },
    };
    for (const auto& c : failures) {
        EXPECT_FALSE(copy(c.source, png)) << c.source.toStdString();
        EXPECT_EQ(lastWarning(), c.failure) << c.source.toStdString();
    }
    // Checked after the success and all the failures, since an early return on any of them could
    // leave a staged file behind.
    EXPECT_TRUE(tempFilesIn(dataFolder).isEmpty());
}

TEST_F(Files, LocalFilesAreCopiedUnderTheirNameOrAHash)
{
    // Two dots on purpose: only the part after the last one is the extension, so the hashed name
    // is "my.photo" and not "my".
    const QString source = dataFolder + QStringLiteral("/my.photo.jpg");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four bytes of text that are not a JPEG image. The copy is accepted all the same, so the type
    // is taken from the file name.
    file.write("jpeg");
    file.close();
    fno::copyFileOptions jpeg { true, false, QStringLiteral("20240101_120000_"),
        { QStringLiteral("image/jpeg") } };
    // Prefix, then the first 8 hex digits of the MD5 of the base name, then the original
    // extension. The same source and prefix give the same name, which is why the second copy below
    // collides.
    const QString expected = QStringLiteral("20240101_120000_")
        + QString::fromLatin1(QCryptographicHash::hash("my.photo", QCryptographicHash::Md5).toHex().left(8))
        + QStringLiteral(".jpg");
    EXPECT_EQ(fno::targetFileName(QFileInfo(source), jpeg), expected);

    ASSERT_TRUE(copy(QUrl::fromLocalFile(source).toString(), jpeg));
    EXPECT_TRUE(QFile::exists(source));
    EXPECT_TRUE(QFile::exists(target + QLatin1Char('/') + expected));
    // A plain path leads to the same target name as the file URL before it, so the copy is refused
    // until overwriting is switched on.
    EXPECT_FALSE(copy(source, jpeg));
    EXPECT_EQ(lastWarning(), "file already exists");
    jpeg.overwriteExisting = true;
    EXPECT_TRUE(copy(source, jpeg));

    EXPECT_FALSE(copy(source, png));
    EXPECT_EQ(lastWarning(), "mime type is not allowed");
    // Called directly, because the helper always passes the fixture's target folder.
    EXPECT_FALSE(fno::copyFileToPath(QString(), source, jpeg));
    EXPECT_EQ(lastWarning(), "invalid target directory");

    // A filter pattern, a bare extension and one with a leading dot are all accepted. Unknown
    // input gives an empty string in both directions.
    EXPECT_EQ(fno::mimeTypeFromExtension("*.jpg"), "image/jpeg");
    EXPECT_EQ(fno::mimeTypeFromExtension("png"), "image/png");
    EXPECT_EQ(fno::mimeTypeFromExtension(".nosuchextension"), "");
    EXPECT_EQ(fno::extensionFromMimeType("image/png"), ".png");
    EXPECT_EQ(fno::extensionFromMimeType("no/such-type"), "");
}

// The first download runs under the default limits. The limits are then tightened so that small
// bodies are enough to reach them.
TEST_F(Files, DownloadsAreCheckedAndBounded)
{
    WebServer server;
    ASSERT_TRUE(copy(server.url("/picture.png"), png));
    const QStringList landed = QDir(target).entryList(QDir::Files);
    ASSERT_EQ(landed.size(), 1);
    EXPECT_TRUE(landed.first().startsWith("tmp_download_"));

    // Keeps the default stall time and lowers only the size limit, so slow answers cannot be the
    // cause of the failures below.
    fno::setDownloadLimits({ fno::DownloadLimits().stallTimeoutMs, 4096 });
    // The allowed types are compared with the whole header value, so "image/png; charset=binary"
    // does not pass as "image/png". The last two rows need the size limit both when the length is
    // announced and when it only shows as bytes arrive.
    const struct {
        const char* path;
        std::string failure;
    } failures[] = {
        { "/anim.gif", "the mime type is not in the allowed list" },
        { "/charset.png", "the mime type is not in the allowed list" },
        { "/missing.png", "download failed" },
        { "/big", "download too large" },
        { "/big-nolength", "download too large" },
    };
    for (const auto& c : failures) {
        LogCapture::instance().clear();
        EXPECT_FALSE(copy(server.url(c.path), png)) << c.path;
        EXPECT_EQ(lastWarning(), c.failure) << c.path;
    }
    // A server that stops sending ends the download once the interval passes without progress.
    fno::setDownloadLimits({ 200, 4096 });
    EXPECT_FALSE(copy(server.url("/stall"), png));
    EXPECT_EQ(lastWarning(), "download failed");
    // A 404 logs the same message, so the netError field is what identifies the stall. The log was
    // last cleared before "/big-nolength", which makes this the first record with that message.
    EXPECT_EQ(LogCapture::instance().withMessage("download failed").at(0).field("netError"), "no progress");

    EXPECT_TRUE(tempFilesIn(dataFolder).isEmpty());
    // Still only the picture from the start: no failed download reached the target folder.
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);
}

TEST_F(Files, TheListFollowsTheFolder)
{
    FileListModel model;
    // Watches the model through the whole test, so inserts and removals caused by the watcher are
    // checked as well.
    ModelTester tester(&model);
    QDir().mkpath(target);
    // The temporary objects create empty files and close them at once. The list goes by name, so
    // content does not matter.
    QFile(target + "/a.png").open(QIODevice::WriteOnly);
    QFile(target + "/notes.txt").open(QIODevice::WriteOnly);
    model.setPath("backgrounds");
    EXPECT_EQ(model.rowCount(), 0); // no name filter: nothing listed
    // Patterns are separated by ";;" and ignore case: "*.JPG" is what lets b.jpg in further down.
    // notes.txt matches neither pattern.
    model.setNameFilter("*.png;;*.JPG");
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(model.data(first).toString(), target + "/a.png");
    EXPECT_EQ(model.data(first, FileListModel::FileNameRole).toString(), "a.png");
    const QString prefixed = model.data(first, FileListModel::PrefixedFullPathRole).toString();
    EXPECT_EQ(QUrl(prefixed).toLocalFile(), target + "/a.png");
    EXPECT_TRUE(prefixed.startsWith("file:///"));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::UserRole + 10).isValid());

    // A file written behind the model's back: the watcher brings it in.
    QFile outside(target + "/b.jpg");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    ASSERT_TRUE(spinUntil([&] { return model.rowCount() == 2; }));

    // An asynchronous copy answers at once; the file arrives through the watcher.
    const QString dataUrl
        = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes.toBase64());
    EXPECT_TRUE(model.copyFileToPath(dataUrl, true, false, true, true));
    ASSERT_TRUE(spinUntil([&] { return model.rowCount() == 3; }));
    // The same data with other switches lands under a different name, so it adds a fourth row and
    // does not replace the third.
    EXPECT_TRUE(model.copyFileToPath(dataUrl, false, false, false, false));
    ASSERT_TRUE(spinUntil([&] { return model.rowCount() == 4; }));

    // notes.txt does exist on disk but is not listed, and only listed files can be deleted. A name
    // that leads out of the folder is refused with a message of its own.
    EXPECT_FALSE(model.deleteFile("notes.txt"));
    EXPECT_EQ(lastWarning(), "file not found in model");
    EXPECT_FALSE(model.deleteFile("../other/a.png"));
    EXPECT_EQ(lastWarning(), "cannot delete file outside of managed directory");
    EXPECT_TRUE(model.deleteFile("a.png"));
    // The row is gone as soon as deleteFile returns, without waiting for the watcher.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(QFile::exists(target + "/a.png"));

    FileListProxyModel proxy;
    proxy.setSourceModel(&model);
    // The filter matches part of the name and ignores case, so "B.J" finds b.jpg.
    proxy.setFilterString("B.J");
    EXPECT_EQ(proxy.size(), 1);
    proxy.setFilterString("");
    // Descending by name puts "tmp_data_..." first, then "b.jpg", then the name that starts with a
    // digit.
    proxy.setSortOrder(Qt::DescendingOrder);
    ASSERT_EQ(proxy.size(), 3);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        shown << proxy.data(proxy.index(row, 0), FileListModel::FileNameRole).toString();
    }
    EXPECT_EQ(shown[1], "b.jpg"); // between "tmp_data_..." and the time-stamped name
    EXPECT_TRUE(shown[0].startsWith("tmp_data_"));
    EXPECT_TRUE(shown[2].startsWith(QDate::currentDate().toString("yyyyMMdd_")) || shown[2].startsWith("20"));
}

TEST_F(Files, FoldersOutsideTheDataFolderAreRefused)
{
    // The sibling's path begins with the full text of the data folder's path, so a plain prefix
    // comparison would take it for a subfolder. cleanPath drops a trailing slash, which would
    // otherwise put "-other" inside the data folder.
    const QString sibling = QDir::cleanPath(dataFolder) + "-other";
    QDir().mkpath(sibling);
    // A real file that matches the filter, so an empty list can only come from the refusal.
    QFile(sibling + "/x.png").open(QIODevice::WriteOnly);
    const QString cases[]
        = { sibling, QStringLiteral("../") + QFileInfo(sibling).fileName(), QStringLiteral("/tmp") };
    // The folder is tried as an absolute path, as a relative path climbing out with "..", and as
    // an unrelated absolute path. A refused path leaves safePath empty, so listing and copying
    // both have nothing to work on.
    for (const QString& path : cases) {
        FileListModel model;
        model.setNameFilter("*.png");
        model.setPath(path);
        EXPECT_EQ(model.safePath(), "") << path.toStdString();
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_FALSE(model.copyFileToPath(sibling + "/x.png", false, false, false, false));
        EXPECT_EQ(lastWarning(), "invalid target directory");
    }
    // This folder lies outside the one that SetUp clears, so the test has to remove it itself.
    QDir(sibling).removeRecursively();
}

// Resources are compiled into the program and read-only, so the model may list them but must
// refuse to delete or add files.
TEST_F(Files, ResourceFoldersAreListedButNotChanged)
{
    FileListModel model;
    model.setNameFilter("*.qm");
    model.setPath("qrc:/");
    ASSERT_GE(model.rowCount(), 2);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        names << model.data(index, FileListModel::FileNameRole).toString();
        EXPECT_TRUE(model.data(index).toString().startsWith("qrc:/"));
        EXPECT_EQ(model.data(index, FileListModel::PrefixedFullPathRole), model.data(index));
    }
    EXPECT_TRUE(names.contains("korvanta-en.qm"));
    EXPECT_FALSE(model.deleteFile("korvanta-en.qm"));
    EXPECT_EQ(lastWarning(), "cannot delete file from resource paths");
    EXPECT_FALSE(model.copyFileToPath("/tmp/x.png", false, false, false, false));
    EXPECT_EQ(LogCapture::instance().withMessage("cannot copy to resource paths").size(), 1u);
}

} // namespace
