/*
 * Turns a source text into a checked local file and places it in a target folder. copyFileToPath
 * sorts the source by its form: data: URLs are decoded and http(s) URLs downloaded into a
 * temporary file, and other texts are taken as a local file. Both kinds then pass the same checks
 * on extension, MIME type and target, after which the temporary file is renamed or the local one
 * copied. Parsing and downloading raise flog::exception on failure, which copyFileToPath logs and
 * turns into false. A download blocks its thread in a nested event loop and takes its limits from
 * two shared atomics when it starts.
 */
#include "appservices/file_network_operations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <atomic>
#include <optional>

#include "core/flog.h"
#include "core/utils.h"

namespace fileNetworkOperations {
namespace {

std::atomic<int> stallTimeoutMs { DownloadLimits().stallTimeoutMs };
std::atomic<qint64> maxBytes { DownloadLimits().maxBytes };

std::unique_ptr<QTemporaryFile> openTempFile(const QString& nameTemplate, const QString& extension)
{
    // The constructor only stores the template and open() creates the file, so the folder can be
    // made in between. The extension stands after the XXXXXX and is kept in the final name;
    // copyFileToPath later derives the MIME type from it.
    auto file = std::make_unique<QTemporaryFile>(
        QDir(utils::dataPath(QString())).filePath(nameTemplate + extension));
    QDir().mkpath(utils::dataPath(QString()));
    if (!file->open()) {
        return nullptr;
    }
    return file;
}

// One download on the calling thread. Failures are kept and raised once the event loop is left.
class Download {
public:
    Download(const QUrl& url, const QStringList& allowedMimeTypes)
        : _url(url)
        , _allowed(allowedMimeTypes)
        , _limit(maxBytes.load())
    {
    }

    // Returns the open file, or throws. The handlers below run inside Qt's event loop, through
    // which exceptions must not travel, so they store a failure and abort the reply instead of
    // throwing.
    std::unique_ptr<QTemporaryFile> run()
    {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(_url));
        QEventLoop loop;
        QTimer stall;
        stall.setSingleShot(true);
        stall.setInterval(stallTimeoutMs.load());
        QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
            // The failure is stored before abort(), which ends the reply with an error of its own.
            // fail() keeps the first failure, so the stall is reported and not the cancellation.
            fail(FLOG_EXCEPTION("download failed")
                << flog::field("netError", "no progress") << flog::field("url", _url));
            reply->abort();
        });
        // Headers and data both restart the timer, so it bounds the gap between two signs of
        // progress and not the whole download: with 30000 ms, a body arriving in pieces every 20
        // seconds may take minutes.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
            stall.start();
            onMetaData(reply);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            stall.start();
            onData(reply);
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        stall.start();
        // If the reply had finished already, its quit() would have come before exec() and been
        // lost.
        if (!reply->isFinished()) {
            loop.exec();
        }
        stall.stop();
        if (!_failure && reply->error() != QNetworkReply::NoError) {
            fail(FLOG_EXCEPTION("download failed")
                << flog::field("netError", reply->errorString()) << flog::field("url", _url));
        }
        // Picks up bytes still buffered after the last readyRead. It also opens the file for a
        // successful reply with an empty body, so a file still missing afterwards means that no
        // 2xx status was seen.
        if (!_failure) {
            onData(reply);
            if (!_failure && !_file) {
                fail(FLOG_EXCEPTION("download failed")
                    << flog::field("netError", "no content") << flog::field("url", _url));
            }
        }
        delete reply;
        if (_failure) {
            // Destroying the QTemporaryFile also removes the partial download from disk.
            _file.reset();
            throw *_failure;
        }
        // Buffered bytes are handed to the system here at the latest, so a full disk can show up
        // now even though each write() succeeded.
        if (!_file->flush()) {
            throw FLOG_EXCEPTION("failed to write image data")
                << flog::field("url", _url) << flog::field("size", _written);
        }
        return std::move(_file);
    }

private:
    void fail(flog::exception&& failure)
    {
        if (!_failure) {
            _failure.emplace(std::move(failure));
        }
    }

    void onMetaData(QNetworkReply* reply)
    {
        // Called for metaDataChanged and again from onData, so it must do nothing once the reply
        // is accepted (a file exists) or refused.
        if (_failure || _file) {
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300) {
            return; // not known yet, or the reply ends in an error
        }
        // An announced length spares the transfer of an oversized body. The header can be absent
        // or wrong, so onData counts the real bytes as well. The limit itself is allowed: by
        // default 33554432 bytes pass and 33554433 do not.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > _limit) {
            tooLarge(reply);
            return;
        }
        // The whole header value must equal a list entry, parameters included.
        const QString contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
        if (!_allowed.contains(contentType)) {
            fail(FLOG_EXCEPTION("the mime type is not in the allowed list")
                << flog::field("contentType", contentType) << flog::field("url", _url));
            reply->abort();
            return;
        }
        const QString extension = extensionFromMimeType(contentType);
        if (extension.isEmpty()) {
            fail(FLOG_EXCEPTION("invalid file type")
                << flog::field("url", _url) << flog::field("extension", extension)
                << flog::field("contentType", contentType));
            reply->abort();
            return;
        }
        _file = openTempFile(QStringLiteral("tmp_download_XXXXXX"), extension);
        if (!_file) {
            fail(FLOG_EXCEPTION("failed to create temporary file") << flog::field("url",
                     _url) << flog::field("filename", QStringLiteral("tmp_download_XXXXXX") + extension));
            reply->abort();
        }
    }

    void onData(QNetworkReply* reply)
    {
        if (_failure) {
            return;
        }
        // Data is stored only after the headers were accepted; if onMetaData leaves no file, the
        // chunk stays unread.
        if (!_file) {
            onMetaData(reply);
            if (!_file) {
                return;
            }
        }
        const QByteArray chunk = reply->readAll();
        // Tested before writing, so the file never grows past the limit: with 33554000 bytes
        // written, a chunk of 1000 would make 33555000, above 33554432, and none of it is stored.
        if (_written + chunk.size() > _limit) {
            tooLarge(reply);
            return;
        }
        if (_file->write(chunk) != chunk.size()) {
            fail(FLOG_EXCEPTION("failed to write image data")
                << flog::field("url", _url) << flog::field("size", _written + chunk.size()));
            reply->abort();
            return;
        }
        _written += chunk.size();
    }

    void tooLarge(QNetworkReply* reply)
    {
        fail(
            FLOG_EXCEPTION("download too large") << flog::field("url", _url) << flog::field("limit", _limit));
        reply->abort();
    }

    const QUrl _url;
    const QStringList _allowed;
    // Copied at construction, so setDownloadLimits does not change a download in progress.
    const qint64 _limit;
    std::unique_ptr<QTemporaryFile> _file;
    qint64 _written = 0;
    std::optional<flog::exception> _failure;
};

} // namespace

DownloadLimits downloadLimits()
{
    return { stallTimeoutMs.load(), maxBytes.load() };
}

void setDownloadLimits(const DownloadLimits& limits)
{
    stallTimeoutMs = limits.stallTimeoutMs;
    maxBytes = limits.maxBytes;
}

DataUrl parseDataUrl(const QString& dataUrl)
{
    static const QString scheme = QStringLiteral("data:");
    static const QString marker = QStringLiteral(";base64,");
    if (!dataUrl.startsWith(scheme)) {
        throw FLOG_EXCEPTION("invalid data url: missing data:");
    }
    // For "data:image/png;base64,QUJD" the marker is found at 14, so the type is the 9 characters
    // from 5, "image/png", and the payload starts at 14 + 8 = 22 and decodes to "ABC". Parameters
    // ahead of the marker stay part of the type.
    const qsizetype markerAt = dataUrl.indexOf(marker, scheme.size());
    if (markerAt < 0) {
        throw FLOG_EXCEPTION("invalid data url: missing ;base64");
    }
    DataUrl parsed;
    parsed.mimeType = dataUrl.mid(scheme.size(), markerAt - scheme.size());
    // Without AbortOnBase64DecodingErrors Qt skips invalid characters and returns damaged bytes as
    // a success.
    const auto decoded = QByteArray::fromBase64Encoding(dataUrl.mid(markerAt + marker.size()).toLatin1(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        throw FLOG_EXCEPTION("invalid base64 data in data URL");
    }
    parsed.bytes = decoded.decoded;
    return parsed;
}

std::unique_ptr<QTemporaryFile> createTempFileFromDataUrl(
    const QString& dataUrl, const QStringList& allowedMimeTypes)
{
    FLOG_DEBUG << "creating temp file from data url";
    const DataUrl parsed = parseDataUrl(dataUrl);
    if (!allowedMimeTypes.contains(parsed.mimeType)) {
        throw FLOG_EXCEPTION("the mime type is not in the allowed list")
            << flog::field("mimeType", parsed.mimeType);
    }
    const QString extension = extensionFromMimeType(parsed.mimeType);
    if (extension.isEmpty()) {
        throw FLOG_EXCEPTION("unknown data type") << flog::field("mimeType", parsed.mimeType);
    }
    // The data URL's text is not logged: it is the whole file.
    const QString shortUrl = dataUrl.left(40);
    auto file = openTempFile(QStringLiteral("tmp_data_XXXXXX"), extension);
    if (!file) {
        throw FLOG_EXCEPTION("failed to create temporary file")
            << flog::field("dataUrl", shortUrl) << flog::field("extension", extension);
    }
    // The flush makes the bytes visible to anyone opening the file by name and brings out late
    // write errors.
    if (file->write(parsed.bytes) != parsed.bytes.size() || !file->flush()) {
        throw FLOG_EXCEPTION("failed to write image data")
            << flog::field("dataUrl", shortUrl) << flog::field("size", parsed.bytes.size());
    }
    return file;
}

std::unique_ptr<QTemporaryFile> createTempFileFromHttpUrl(
    const QUrl& url, const QStringList& allowedMimeTypes)
{
    FLOG_DEBUG << "creating temp file from URL contents" << flog::field("url", url);
    return Download(url, allowedMimeTypes).run();
}

// Accepts "png" and ".png" alike. The lookup uses the made-up name "*.png" and MatchExtension, so
// no file is read. An unknown extension gives Qt's default type, which is returned as an empty
// string.
QString mimeTypeFromExtension(QString extension)
{
    if (!extension.startsWith(QLatin1Char('.'))) {
        extension.prepend(QLatin1Char('.'));
    }
    const QMimeDatabase database;
    const QMimeType type
        = database.mimeTypeForFile(QStringLiteral("*") + extension, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

QString extensionFromMimeType(const QString& mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    // Callers treat the empty result as an unsupported type.
    if (!type.isValid() || type.isDefault() || type.preferredSuffix().isEmpty()) {
        return {};
    }
    return QStringLiteral(".") + type.preferredSuffix();
}

QString targetFileName(const QFileInfo& source, const copyFileOptions& options)
{
    if (!options.hashName) {
        return options.prefix + source.fileName();
    }
    // Hashes the name, not the content: "photo.v2.png" gives the prefix, the first 8 hex digits of
    // the MD5 of "photo.v2", then ".png". Equal base names and suffixes from different folders
    // therefore get the same target name.
    const QByteArray digest
        = QCryptographicHash::hash(source.completeBaseName().toUtf8(), QCryptographicHash::Md5).toHex();
    return options.prefix + QString::fromLatin1(digest.left(8)) + QLatin1Char('.') + source.suffix();
}

bool copyFileToPath(const QString& targetDir, QString source, copyFileOptions options)
{
    std::unique_ptr<QTemporaryFile> temporary;
    try {
        if (source.startsWith(QStringLiteral("data:"))) {
            temporary = createTempFileFromDataUrl(source, options.allowedMimeTypes);
        } else {
            const QUrl url(source, QUrl::TolerantMode);
            if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) {
                temporary = createTempFileFromHttpUrl(url, options.allowedMimeTypes);
            }
        }
        QString localPath = temporary ? temporary->fileName() : source;
        if (localPath.startsWith(QStringLiteral("file://"))) {
            localPath = QUrl(localPath, QUrl::TolerantMode).toLocalFile();
        }

        const QFileInfo local(localPath);
        if (!local.exists() || !local.isFile()) {
            throw FLOG_EXCEPTION("invalid source file") << flog::field("localPath", localPath);
        }
        // The type is judged by the extension alone. Temporary files pass through here too, with
        // the extension chosen from their declared MIME type.
        const QString mimeType = mimeTypeFromExtension(local.suffix());
        if (mimeType.isEmpty()) {
            throw FLOG_EXCEPTION("file type not supported: unknown mime from ext")
                << flog::field("localPath", localPath) << flog::field("extension", local.suffix());
        }
        if (!options.allowedMimeTypes.contains(mimeType)) {
            throw FLOG_EXCEPTION("mime type is not allowed")
                << flog::field("localPath", localPath) << flog::field("mimeType", mimeType)
                << flog::field("allowed", options.allowedMimeTypes);
        }
        // The target is touched only after the source has passed its checks, so a rejected source
        // creates no folder.
        if (targetDir.isEmpty()) {
            throw FLOG_EXCEPTION("invalid target directory")
                << flog::field("localPath", localPath) << flog::field("targetDir", targetDir);
        }
        if (!QDir().mkpath(targetDir)) {
            throw FLOG_EXCEPTION("failed to create target directory")
                << flog::field("localPath", localPath) << flog::field("targetDir", targetDir);
        }
        // For data: and http(s) sources the name is built from the temporary file's random name,
        // not from the URL.
        const QString targetPath = QDir(targetDir).absoluteFilePath(targetFileName(local, options));
        if (QFileInfo::exists(targetPath)) {
            if (!options.overwriteExisting) {
                throw FLOG_EXCEPTION("file already exists")
                    << flog::field("localPath", localPath) << flog::field("targetPath", targetPath);
            }
            // QFile::copy refuses to overwrite, so an existing target has to be gone first.
            if (!QFile::remove(targetPath)) {
                throw FLOG_EXCEPTION("could not replace existing file")
                    << flog::field("localPath", localPath) << flog::field("targetPath", targetPath);
            }
        }
        if (temporary) {
            temporary->close();
            // The moved file stays; the temporary object would otherwise delete it under its new name.
            temporary->setAutoRemove(false);
            if (!temporary->rename(targetPath)) {
                // The file still has its temporary name, so automatic removal is switched back on
                // to clean it up on return.
                temporary->setAutoRemove(true);
                throw FLOG_EXCEPTION("file rename operation failed")
                    << flog::field("localPath", localPath) << flog::field("targetPath", targetPath);
            }
        } else if (!QFile::copy(localPath, targetPath)) {
            throw FLOG_EXCEPTION("file copy operation failed")
                << flog::field("localPath", localPath) << flog::field("targetPath", targetPath);
        }
        FLOG_INFO << "file copied successfully" << flog::field("localPath", localPath)
                  << flog::field("targetPath", targetPath);
        return true;
    } catch (flog::exception& e) {
        FLOG_WARNING << e;
    } catch (const std::exception& e) {
        FLOG_WARNING << "file copy failed" << flog::field("error", e.what());
    }
    return false;
}

} // namespace fileNetworkOperations
