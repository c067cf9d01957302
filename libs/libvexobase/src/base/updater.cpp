/*
 * Looks for an update in a list of manifests, downloads the chosen setup file, checks its digest
 * and starts the updater with it. The constructor starts the check, and the later steps run as
 * slots of network replies, which find their reply through sender(). While a download runs,
 * `_file` and `_hash` must describe the same bytes, so they are filled and reset together.
 * setState() announces each change; the way to a launch leads from Downloading through
 * UpdateReady, which doUpdate() requires, to Started.
 */
#include "base/updater.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

#include "base/certpin.h"
#include "base/private_folder.h"
#include "core/buildinfo.h"
#include "core/console.h"
#include "core/errno_text.h"
#include "core/flog.h"
#include "core/utils.h"

namespace {

// Pause before a broken download is asked for again, so a failing server is not called in a tight
// loop.
constexpr int retryDelayMs = 1000;
// Set on a reply once its answer to the range request has been judged. It sits on the reply and
// not on the Updater, so each new request is judged afresh.
const char* const rangeCheckedProperty = "korvantaRangeChecked";

// 0 means that the regular `stallTimeout` applies. The constructor reads it once, so a change
// affects only objects made afterwards.
std::atomic<std::int64_t> stallTimeoutForTesting { 0 };

QString masked(const QString& path)
{
    return utils::anonymizePath(path);
}

bool isSafeNameCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
        || c == QLatin1Char('-') || c == QLatin1Char('+');
}

// Gives 0 when no HTTP answer arrived, for example after a failed connection, so such a reply
// counts neither as a success nor as a 404.
int httpStatus(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

Updater::Updater(const QList<QUrl>& urls, const QString& updaterPath, bool autoDownload, QObject* parent)
    : QObject(parent)
    , _networkAccessManager(new QNetworkAccessManager(this))
    , _autoDownload(autoDownload)
    , _urls(urls)
    , _updaterPath(updaterPath)
{
    // A server that accepts and then never answers would otherwise leave the check running for
    // ever (and the start-up waiting on it); the abort takes the usual failure and retry paths.
    const std::int64_t forTesting = stallTimeoutForTesting.load();
    // Measures time without any transfer, not the total time, so a slow download that keeps moving
    // is not cut off. It must be set before the first request below.
    _networkAccessManager->setTransferTimeout(
        static_cast<int>(forTesting > 0 ? forTesting : static_cast<std::int64_t>(stallTimeout.count())));
    // The answer comes through the event loop, after the constructor has returned, so the creator
    // can still connect its slots.
    checkNextUrl();
}

void Updater::setStallTimeoutForTesting(std::chrono::milliseconds timeout)
{
    stallTimeoutForTesting.store(timeout.count());
}

// The network manager and the open setup file are children of this object and go with it.
Updater::~Updater() = default;

// An empty result is refused by privatefolder::ensure(), so a download without a folder ends as
// Failed and not in the root folder.
QString Updater::downloadFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) {
        return {}; // no home folder: nowhere to keep a download
    }
    return cache + QLatin1Char('/') + buildinfo::productName() + QStringLiteral("/updates");
}

// The digest is text from the manifest, so it is cleaned before it becomes part of a path. The
// same digest gives the same name again, which is how a later run finds its partial file.
QString Updater::partFileName(const QString& sha256)
{
    return safeFileName(sha256) + QStringLiteral(".part");
}

// safeFileName() never returns a name with a leading dot, so a downloaded file cannot collide with
// this folder.
QString Updater::updaterCopyFolder()
{
    return downloadFolder() + QStringLiteral("/.updater");
}

QString Updater::safeFileName(const QString& decodedName)
{
    // Only the last part of a path counts, whichever separator the server put in.
    QString name = decodedName.mid(decodedName.lastIndexOf(QLatin1Char('/')) + 1);
    // With no separator lastIndexOf() gives -1, and the cut at 0 keeps the whole name. As an
    // example, a/b\..my setup.run shrinks to "b\..my setup.run", then to "..my setup.run"; the
    // space becomes "_" and the leading dots too, which gives "__my_setup.run".
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    for (QChar& c : name) {
        if (!isSafeNameCharacter(c)) {
            c = QLatin1Char('_');
        }
    }
    // No hidden files, no "." or "..".
    for (qsizetype i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i) {
        name[i] = QLatin1Char('_');
    }
    // A path that ends in a separator leaves nothing after the cuts.
    if (name.isEmpty()) {
        return QStringLiteral("setup");
    }
    // The name is plain ASCII by now, so 200 characters are 200 bytes, and ".part" still fits
    // below the usual limit of 255 bytes for a file name.
    return name.left(200);
}

void Updater::setState(Status status, const QString& version)
{
    // Several failure paths can report the same result; only the first one reaches the listeners.
    if (status == _status && version == _version) {
        return;
    }
    _status = status;
    _version = version;
    // Emitted last, so a slot that runs at once finds the new values already in place.
    emit updateInfoChanged(status, version);
}

// --- Manifest ---------------------------------------------------------------------------------

void Updater::checkNextUrl()
{
    // Each call uses up one URL, so the chain of calls after 404 answers ends here at the latest.
    if (_urls.isEmpty()) {
        FLOG_DEBUG << "no more urls left; failed to load any of them" << flog::objField(this);
        setState(Status::Failed);
        return;
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), buildinfo::version());
    query.addQueryItem(QStringLiteral("env"), buildinfo::environment());
    query.addQueryItem(QStringLiteral("os"), utils::osName());
    QUrl url = _urls.takeFirst();
    // Replaces any query the configured URL had.
    url.setQuery(query);
    checkVersionInfo(url);
}

void Updater::checkVersionInfo(const QUrl& url)
{
    FLOG_DEBUG << "performing GET on update url" << flog::objField(this) << flog::field("url", url);
    QNetworkReply* reply = _networkAccessManager->get(QNetworkRequest(url));
    // `encrypted` comes after the TLS handshake and before the answer is delivered, so a wrong
    // certificate stops the request before its content is used.
    connect(reply, &QNetworkReply::encrypted, this, &Updater::checkCertificate);
    connect(reply, &QNetworkReply::finished, this, &Updater::versionInfoFetchFinished);
    // Only reported: nothing tells the reply to ignore the errors, so it still fails and ends in
    // the slot for `finished`.
    connect(reply, &QNetworkReply::sslErrors, this, &Updater::reportSslErrors);
}

void Updater::versionInfoFetchFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply == nullptr) {
        return;
    }
    // Not deleted directly: the reply is still emitting its signal and is read below. Deletion
    // waits until control is back in the event loop.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        // Only a missing manifest moves on to the next URL; any other error ends the check, even
        // when URLs are left.
        if (httpStatus(reply) == 404) {
            FLOG_WARNING << "update GET failed with 404" << flog::objField(this)
                         << flog::field("url", reply->url());
            checkNextUrl();
            return;
        }
        FLOG_WARNING << "update GET of manifest failed" << flog::objField(this)
                     << flog::field("error", reply->error())
                     << flog::field("errorDesc", reply->errorString());
        setState(Status::Failed);
        return;
    }
    // The exception must not travel up into Qt's signal delivery, so it becomes a log record and a
    // Failed state here.
    try {
        evaluateManifest(reply);
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e);
        setState(Status::Failed);
    }
}

// Expects an object with an array "versions". When that array is missing or empty the loop does
// not run and the result is NoUpdateAvailable, not an error; only text that is no JSON throws.
void Updater::evaluateManifest(QNetworkReply* reply)
{
    FLOG_INFO << "checking for versions" << flog::objField(this) << flog::field("url", reply->url());
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        throw FLOG_OBJ_EXCEPTION(this, "failed to parse json update manifest")
            << flog::field("error", parseError.errorString());
    }

    const QString ownOs = utils::osName();
    const QString ownEnv = buildinfo::environment();
    const int ownBuild = buildinfo::buildNumber();
    QUrl chosenUrl;
    QString chosenVersion;
    QString chosenSha256;
    for (const QJsonValue& entry : document.object().value(QStringLiteral("versions")).toArray()) {
        const QJsonObject item = entry.toObject();
        const QString os = item.value(QStringLiteral("os")).toString();
        const QString env = item.value(QStringLiteral("env")).toString();
        // The build has to be a JSON string: "120" gives 120, while the bare number 120 gives an
        // empty text, then 0, and the item is skipped below. Text that is no number ends the same
        // way.
        const int build = item.value(QStringLiteral("build")).toString().toInt();
        const QString sha256 = item.value(QStringLiteral("sha256")).toString();
        const QString downloadUrl = item.value(QStringLiteral("download_url")).toString();
        const QString version = item.value(QStringLiteral("version")).toString();
        const QUrl manifestUrl = reply->url();
        if (os.isEmpty()) {
            FLOG_ERROR << "skipping item because 'os' is empty" << flog::objField(this)
                       << flog::field("url", manifestUrl);
            continue;
        }
        if (env.isEmpty()) {
            FLOG_ERROR << "skipping item because 'env' is empty" << flog::objField(this)
                       << flog::field("url", manifestUrl);
            continue;
        }
        if (build == 0) {
            FLOG_ERROR << "skipping item because 'build' is empty or 0" << flog::objField(this)
                       << flog::field("url", manifestUrl);
            continue;
        }
        if (sha256.isEmpty()) {
            FLOG_ERROR << "skipping item because 'sha256' is empty" << flog::objField(this)
                       << flog::field("url", manifestUrl);
            continue;
        }
        if (downloadUrl.isEmpty()) {
            FLOG_ERROR << "skipping item because 'download_url' is empty" << flog::objField(this)
                       << flog::field("url", manifestUrl);
            continue;
        }
        if (!utils::isSameOs(ownOs, os)) {
            FLOG_DEBUG << "update skip item: os mismatch" << flog::objField(this) << flog::field("os", ownOs)
                       << flog::field("updateOS", os);
            continue;
        }
        if (env != ownEnv) {
            FLOG_DEBUG << "update skip item: environment mismatch" << flog::objField(this)
                       << flog::field("env", ownEnv) << flog::field("updateEnv", env);
            continue;
        }
        // Only the running build itself is ruled out; both higher and lower ones go on.
        if (build == ownBuild) {
            FLOG_DEBUG << "update skip item: buildNumbers are equal" << flog::objField(this)
                       << flog::field("currentBuild", ownBuild) << flog::field("itemBuild", build);
            continue;
        }
        // The last passing item wins, lower builds included: switching to another channel relies
        // on the manifest naming the build to install, whichever way it goes.
        const QUrl url = manifestUrl.resolved(QUrl(downloadUrl));
        // Tested after resolving, so a relative download_url, which takes the scheme and host of
        // the manifest, is judged by the scheme it will really use.
        if (url.scheme() != QLatin1String("https")) {
            // The digest comes from the same manifest; only a pinned TLS server may hand out setups.
            FLOG_DEBUG << "update skip item: download url is not https" << flog::objField(this)
                       << flog::field("url", url);
            continue;
        }
        FLOG_DEBUG << "found a good version" << flog::objField(this) << flog::field("itemVersion", version)
                   << flog::field("url", url) << flog::field("bestVersion", chosenVersion)
                   << flog::field("buildNumber", build);
        // The three values always change together, so the digest belongs to the file that is
        // downloaded.
        chosenUrl = url;
        chosenVersion = version;
        chosenSha256 = sha256;
    }

    // A default QUrl is invalid, so this means that no item passed.
    if (!chosenUrl.isValid()) {
        FLOG_DEBUG << "no updates found" << flog::objField(this);
        setState(Status::NoUpdateAvailable);
        return;
    }
    if (_autoDownload) {
        startDownload(chosenUrl, chosenVersion, chosenSha256);
    } else {
        // Only announces the version; the URL and digest found here are not kept.
        setState(Status::UpdateAvailable, chosenVersion);
    }
}

void Updater::checkCertificate()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply == nullptr) {
        return;
    }
    const QString serverName = reply->request().url().host(QUrl::FullyDecoded);
    FLOG_DEBUG << "checking certificate pinning" << flog::objField(this)
               << flog::field("serverName", serverName);
    // Pinning comes on top of the normal TLS check: a certificate that the system accepts is still
    // refused when its pin does not match.
    if (!certpin::checkCertificatePinning(reply->sslConfiguration().peerCertificate())) {
        FLOG_ERROR << "certificate pin check failed in updater" << flog::objField(this)
                   << flog::field("serverName", serverName);
        setState(Status::Failed);
        // Makes the reply finish with an error, which the other slots connected to it then handle.
        reply->abort();
    }
}

// Changes no state; it exists so that the log names the reason, which the later network error
// tells only in general terms.
void Updater::reportSslErrors(QList<QSslError> sslErrors)
{
    QStringList texts;
    for (const QSslError& error : sslErrors) {
        texts.append(error.errorString());
    }
    FLOG_ERROR << "updater ssl error" << flog::objField(this)
               << flog::field(
                      "errors", QStringLiteral("[") + texts.join(QLatin1Char(',')) + QStringLiteral("]"));
}

// --- Download ---------------------------------------------------------------------------------

QString Updater::openSetupFile(const QString& path, bool* existed)
{
    // Returns an empty text and sets `_file` on success, else returns the reason and leaves
    // `_file` as it was. The file is opened twice: `fd` serves the checks, and the QFile does the
    // later work.
    const QByteArray native = QFile::encodeName(path);
    // No symbolic links and nothing but a regular file of this user is ever opened.
    int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    *existed = fd >= 0;
    // O_EXCL makes creation fail when something took the name since the first try, so an unknown
    // file is never mistaken for a new one. An existing file counts as `existed` even when it is
    // empty.
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    if (fd < 0) {
        return utils::errnoText(errno);
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return QStringLiteral("not a regular file of this user");
    }
    // QFile keeps its name only when it opens the file itself; it must be the file checked above.
    auto* file = new QFile(path, this);
    // Unbuffered, so a failed write shows at once and not later at a flush.
    const bool opened = file->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    struct stat opened_info { };
    // Device and inode together identify a file. `fd` is still open during the comparison, so the
    // inode cannot have been freed and given to another file meanwhile.
    const bool same = opened && ::fstat(file->handle(), &opened_info) == 0
        && opened_info.st_dev == info.st_dev && opened_info.st_ino == info.st_ino;
    ::close(fd);
    if (!same) {
        // The error text is taken before the QFile that holds it is deleted.
        const QString problem
            = opened ? QStringLiteral("the file changed while it was opened") : file->errorString();
        delete file;
        return problem;
    }
    _file = file;
    return {};
}

void Updater::startDownload(const QUrl& url, const QString& version, const QString& sha256)
{
    // Everything left from an earlier download is cleared first, so that a failure below leaves no
    // open file and no half-filled digest.
    _url = url;
    _expectedSha256 = sha256;
    _downloadedBytes = 0;
    delete _file;
    _file = nullptr;
    _hash.reset();

    const QString folder = downloadFolder();
    // Written under a name bound to the expected digest: a file of an earlier release (same
    // setup name, other content) is never resumed or taken as complete.
    const QString path = folder + QLatin1Char('/') + partFileName(sha256);
    // The fully decoded name turns an encoded slash into a real one, which safeFileName() then
    // cuts at.
    _finalSetupPath = folder + QLatin1Char('/') + safeFileName(url.fileName(QUrl::FullyDecoded));
    bool existed = false;
    // Must succeed before anything in the folder is deleted or opened.
    QString problem = privatefolder::ensure(folder);
    if (problem.isEmpty()) {
        // Only the partial file of this digest stays; a setup that an earlier run finished has
        // another name and goes as well.
        deleteOtherSetupFiles(folder, partFileName(sha256));
        problem = openSetupFile(path, &existed);
    }
    if (!problem.isEmpty()) {
        FLOG_ERROR << "failed to open the downloaded file" << flog::objField(this)
                   << flog::field("filename", masked(path)) << flog::field("reason", problem);
        setState(Status::Failed);
        return;
    }
    setState(Status::Downloading, version);
    // A new file has nothing to compare with the server, so the size request is skipped.
    if (!existed) {
        resumeDownload();
        return;
    }

    _downloadedBytes = _file->size();
    FLOG_DEBUG << "file exists, resuming download" << flog::objField(this)
               << flog::field("downloadedBytes", QString::number(_downloadedBytes));
    // Reads the file from its start to its end, so the digest covers the bytes on disk and new
    // data can simply be added to it.
    _hash.addData(_file);
    // New data must go behind the old.
    _file->seek(_file->size());
    QNetworkRequest request(_url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // HEAD returns the headers without the content; only the length is wanted, to tell a partial
    // file from a complete or a stale one.
    QNetworkReply* reply = _networkAccessManager->head(request);
    connect(reply, &QNetworkReply::finished, this, &Updater::expectedFileSizeRetrieved);
}

void Updater::expectedFileSizeRetrieved()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply == nullptr) {
        return;
    }
    reply->deleteLater();
    // -1 stands for a size that is not known: the request failed, or the header is missing or no
    // number.
    qint64 expectedSize = -1;
    if (reply->error() == QNetworkReply::NoError) {
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok) {
            expectedSize = length;
        }
    }
    FLOG_DEBUG << "expected file size retrieved" << flog::objField(this)
               << flog::field("expectedFileSize", QString::number(expectedSize));
    // The reply may arrive after the setup file was dropped.
    if (_file == nullptr) {
        return;
    }
    if (expectedSize < 0) {
        FLOG_ERROR << "failed to retrieve the expected file size" << flog::objField(this)
                   << flog::field("url", _url) << flog::field("error", reply->errorString());
        // Without the size nothing says the bytes on disk belong to this download.
        restartFromScratch();
        resumeDownload();
        return;
    }
    // With 1000 bytes expected, 300 on disk are continued, 1200 are thrown away, and exactly 1000
    // go straight to the digest check.
    if (_downloadedBytes < expectedSize) {
        resumeDownload();
        return;
    }
    if (_downloadedBytes > expectedSize) {
        // Longer than the download: a stale file of the same name, not a part of this one.
        FLOG_WARNING << "existing file is longer than the download, downloading it again"
                     << flog::objField(this) << flog::field("filename", masked(_file->fileName()))
                     << flog::field("downloadedBytes", QString::number(_downloadedBytes))
                     << flog::field("expectedFileSize", QString::number(expectedSize));
        restartFromScratch();
        resumeDownload();
        return;
    }
    FLOG_INFO << "file is already fully downloaded" << flog::objField(this)
              << flog::field("filename", masked(_file->fileName()));
    // The size alone proves nothing about the content; finishDownload() still compares the digest.
    // The reply passed on is the one for the size, known here to have no error.
    finishDownload(reply);
}

// File, write position, digest and offset go back together; if one kept its old value, the digest
// would no longer fit the file. Needs an open `_file`.
void Updater::restartFromScratch()
{
    _file->resize(0);
    // resize() does not move the position; without the seek the next write would leave a gap of
    // zero bytes at the front.
    _file->seek(0);
    _hash.reset();
    _downloadedBytes = 0;
}

void Updater::resumeDownload()
{
    QNetworkRequest request(_url);
    // Offsets count from 0: with 300 bytes on disk "bytes=300-" asks for the rest from the 301st
    // byte on. With none the header is left out and the whole file is requested.
    if (_downloadedBytes > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(_downloadedBytes) + "-");
    }
    // A retry makes a new reply, so the slots are connected anew each time. `errorOccurred` comes
    // before `finished`, which lets handleNetworkError() take over a failed reply first.
    QNetworkReply* reply = _networkAccessManager->get(request);
    connect(reply, &QNetworkReply::encrypted, this, &Updater::checkCertificate);
    connect(reply, &QNetworkReply::readyRead, this, &Updater::downloadedData);
    connect(reply, &QNetworkReply::downloadProgress, this, &Updater::updateDownloadProgress);
    connect(reply, &QNetworkReply::finished, this, &Updater::downloadFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &Updater::handleNetworkError);
}

void Updater::downloadedData()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply == nullptr) {
        return;
    }
    const int status = httpStatus(reply);
    if (_file == nullptr || (status != 200 && status != 206)) {
        // An error page is not part of the setup file.
        reply->readAll();
        return;
    }
    // Judged only at the first data of a reply. Later blocks of a full answer find a file that is
    // no longer empty, and without the mark each would wipe what came before.
    if (!reply->property(rangeCheckedProperty).toBool()) {
        reply->setProperty(rangeCheckedProperty, true);
        // 206 continues the file where it stops. 200 means that the server starts again at byte 0,
        // and appending that would put the beginning behind the old part.
        if (status == 200 && _file->size() > 0) {
            FLOG_WARNING << "server sent the whole file instead of the requested range"
                         << flog::objField(this) << flog::field("url", _url);
            restartFromScratch();
        }
    }
    const QByteArray data = reply->readAll();
    const qint64 written = _file->write(data);
    // A short write, as on a full disk, leaves a file that no longer matches the stream, so the
    // download ends instead of going on.
    if (written != data.size()) {
        FLOG_ERROR << "failed to write the setup file" << flog::objField(this)
                   << flog::field("filename", masked(_file->fileName()))
                   << flog::field("bytes", QString::number(data.size()))
                   << flog::field("written", QString::number(written))
                   << flog::field("error", _file->errorString());
        abandonDownload(reply);
        return;
    }
    // Only bytes that are on disk in full count towards the digest.
    _hash.addData(data);
}

void Updater::abandonDownload(QNetworkReply* reply)
{
    // Must come before abort(), whose error signal would otherwise reach handleNetworkError() and
    // schedule a retry.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
    dropSetupFile();
    setState(Status::Failed);
}

void Updater::updateDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    int percent = 0;
    // Qt counts only the current reply, while `_downloadedBytes` is the offset at which that reply
    // began. With 300 bytes on disk, 700 to come and 200 received, (200 + 300) / (700 + 300) gives
    // 50. An unknown total arrives as -1 and is reported as 0 percent.
    if (bytesTotal >= 1 && bytesTotal + _downloadedBytes >= 1) {
        percent = static_cast<int>(static_cast<double>(bytesReceived + _downloadedBytes)
            / static_cast<double>(bytesTotal + _downloadedBytes) * 100.0);
    }
    FLOG_DEBUG << "download progress" << flog::objField(this) << flog::field("percent", percent);
    emit downloadProgress(percent);
}

void Updater::handleNetworkError(QNetworkReply::NetworkError code)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply == nullptr) {
        return;
    }
    reply->deleteLater();
    // Every branch ends the download here, not on `finished`: the reply may be gone before that
    // arrives.
    disconnect(reply, &QNetworkReply::finished, this, &Updater::downloadFinished);
    // A retry cannot help when the file is not there, so this case does not use up the count.
    if (code == QNetworkReply::ContentNotFoundError) {
        FLOG_ERROR << "update file not found on server" << flog::objField(this);
        // Failed means done: no partial file is left behind for the owner to find.
        dropSetupFile();
        setState(Status::Failed);
        return;
    }
    // Compares the number this retry would have: with a maximum of 3, the errors at counts 0, 1
    // and 2 are retried and the fourth one gives up.
    if (_partialRetryCount + 1 > maxPartialRetries) {
        FLOG_ERROR << "network error occurred, max partial retry count reached" << flog::objField(this)
                   << flog::field("error", code);
        // The reply carries an error, so this takes the failure path there: the file is dropped
        // and the state becomes Failed.
        finishDownload(reply);
        return;
    }
    FLOG_WARNING << "network error occurred, retrying download" << flog::objField(this)
                 << flog::field("error", code) << flog::field("partialRetryCount", _partialRetryCount);
    ++_partialRetryCount;
    // Taken from the file and not from the progress signal, because only written bytes are in the
    // digest and may be skipped by the next range.
    _downloadedBytes = _file != nullptr ? _file->size() : 0;
    // Bound to this object, so the timer does nothing once the Updater is gone.
    QTimer::singleShot(retryDelayMs, this, &Updater::resumeDownload);
}

// Reached by replies without a network error; for the others handleNetworkError() has already cut
// this connection.
void Updater::downloadFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply == nullptr) {
        return;
    }
    finishDownload(reply);
}

// The single end of a download, good or bad. Each failed step throws, so the file is removed and
// Failed is set in one place; a setup that fails the digest is therefore not resumed by the next
// run.
void Updater::finishDownload(QNetworkReply* reply)
{
    reply->deleteLater();
    try {
        if (_file == nullptr) {
            throw FLOG_OBJ_EXCEPTION(this, "download failed due to setup file not written on disk");
        }
        _file->close();
        if (reply->error() != QNetworkReply::NoError) {
            throw FLOG_OBJ_EXCEPTION(this, "download failed with error")
                << flog::field("error", reply->error()) << flog::field("desc", reply->errorString())
                << flog::field("url", _url);
        }
        const QString digest = QString::fromLatin1(_hash.result().toHex());
        // toHex() writes lower-case letters and the comparison is exact, so the manifest must give
        // its digest in lower case.
        if (digest != _expectedSha256) {
            throw FLOG_OBJ_EXCEPTION(this, "sha256 signature of downloaded file is invalid")
                << flog::field("downloaded", digest) << flog::field("expected", _expectedSha256);
        }
        // rename() within one folder swaps the name in one step and replaces an older file there,
        // which QFile::rename() would refuse. Until then the final name never holds content whose
        // digest was not checked.
        if (::rename(QFile::encodeName(_file->fileName()).constData(),
                QFile::encodeName(_finalSetupPath).constData())
            != 0) {
            throw FLOG_OBJ_EXCEPTION(this, "failed to rename the verified setup file")
                << flog::field("from", masked(_file->fileName()))
                << flog::field("to", masked(_finalSetupPath))
                << flog::field("error", utils::errnoText(errno));
        }
        // Keeps the object in step with the disk, so a later dropSetupFile() removes the renamed
        // file. Allowed only while the file is closed.
        _file->setFileName(_finalSetupPath);
        FLOG_DEBUG << "download finished" << flog::objField(this)
                   << flog::field("setupFilename", masked(_file->fileName()));
        // Set before the state, because a slot of the signal may call doUpdate() at once and that
        // reads `_setupPath`.
        _setupPath = _file->fileName();
        setState(Status::UpdateReady, _version);
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e);
        dropSetupFile();
        setState(Status::Failed);
    }
}

void Updater::deleteOtherSetupFiles(const QString& folder, const QString& keep)
{
    // Files only: the updater's copy has a subfolder of its own.
    QDir dir(folder);
    // Hidden and System bring in names with a leading dot, broken links and special files, which a
    // plain listing leaves out. The list is complete before the first deletion.
    for (const QString& name :
        dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name == keep) {
            continue;
        }
        // An old file that cannot be deleted is only logged; the new download does not depend on
        // it.
        if (!dir.remove(name)) {
            FLOG_WARNING << "failed to delete an old setup file" << flog::objField(this)
                         << flog::field("filename", masked(dir.filePath(name)));
            continue;
        }
        FLOG_DEBUG << "deleted an old setup file" << flog::objField(this)
                   << flog::field("filename", masked(dir.filePath(name)));
    }
}

void Updater::dropSetupFile()
{
    if (_file == nullptr) {
        return;
    }
    // Closes the file and deletes it under the name it has now, which is the partial or the final
    // one.
    _file->remove();
    delete _file;
    _file = nullptr;
}

// --- Starting the updater ----------------------------------------------------------------------

void Updater::doUpdate(QUrl url)
{
    // Calls in any other state are ignored, so a second call after a successful start does not
    // launch the updater twice.
    if (_status != Status::UpdateReady) {
        return;
    }
    runUpdater(_setupPath, url);
}

// Runs a private copy of the updater, so the installed file is not the one in use while the setup
// works. Each step that fails sets Failed and stops, before any process is started.
void Updater::runUpdater(const QString& setupPath, const QUrl& url)
{
    FLOG_DEBUG << "about to run the updater" << flog::objField(this)
               << flog::field("updaterExePath", masked(_updaterPath));
    if (!QFileInfo::exists(_updaterPath)) {
        FLOG_ERROR << "could not find the updater executable in the application path" << flog::objField(this)
                   << flog::field("updaterPath", masked(_updaterPath));
        setState(Status::Failed);
        return;
    }
    // In a subfolder of its own, so that a setup file of the same name is never overwritten.
    const QString folder = updaterCopyFolder();
    const QString copyPath = folder + QLatin1Char('/') + safeFileName(QFileInfo(_updaterPath).fileName());
    // Outer folder first: ensure() gives only the last level mode 0700 and would create a missing
    // parent with the default mode.
    QString folderProblem = privatefolder::ensure(downloadFolder());
    if (folderProblem.isEmpty()) {
        folderProblem = privatefolder::ensure(folder);
    }
    if (!folderProblem.isEmpty()) {
        FLOG_ERROR << "failed on updater copy to tmp" << flog::objField(this)
                   << flog::field("from", masked(_updaterPath)) << flog::field("to", masked(copyPath))
                   << flog::field("reason", folderProblem);
        setState(Status::Failed);
        return;
    }
    const QFileInfo copyInfo(copyPath);
    // exists() follows links and is false for a broken one, so isSymLink() is asked too. The old
    // copy has to go because QFile::copy() never overwrites.
    if ((copyInfo.exists() || copyInfo.isSymLink()) && !QFile::remove(copyPath)) {
        FLOG_ERROR << "failed to delete temporary file" << flog::objField(this)
                   << flog::field("tmp", masked(copyPath));
        setState(Status::Failed);
        return;
    }
    FLOG_DEBUG << "updater path in tmp" << flog::objField(this) << flog::field("inTmp", masked(copyPath));
    // QFile::copy() takes the permissions along, so the copy can be executed like its source.
    if (!QFile::copy(_updaterPath, copyPath)) {
        FLOG_ERROR << "failed on updater copy to tmp" << flog::objField(this)
                   << flog::field("from", masked(_updaterPath)) << flog::field("to", masked(copyPath));
        setState(Status::Failed);
        return;
    }
    // The updater runs the setup file; only this user may run, read or change it.
    if (!QFile::setPermissions(
            setupPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        FLOG_ERROR << "failed to make the setup file executable" << flog::objField(this)
                   << flog::field("setupFilename", masked(setupPath));
        setState(Status::Failed);
        return;
    }

    // Arguments before the "--" are for the updater; those after it are the client's program path
    // and the arguments for its restart.
    QStringList arguments { QStringLiteral("--setup=") + setupPath,
        QStringLiteral("--launchid=") + QString::fromStdString(utils::launchId()) };
    if (utils::isDebuggerAttached()) {
        arguments << QStringLiteral("--debugupdater");
    }
    // The restarted client opens `url` only: an old link of this run (maybe with an old token) is
    // not applied again, and the program path is given once.
    arguments << QStringLiteral("--") << QCoreApplication::applicationFilePath();
    arguments << utils::restartArguments(QCoreApplication::arguments());
    arguments << QStringLiteral("--url=") + url.toString();

    // A cleaned version for the log only; the process gets `arguments` unchanged.
    const QStringList logged = utils::anonymizeArguments(arguments, utils::secretQueryKeys());
    // Detached, so the updater goes on when this program ends.
    if (QProcess::startDetached(copyPath, arguments)) {
        FLOG_INFO << "launched updater process" << flog::objField(this)
                  << flog::field("executable", masked(copyPath)) << flog::field("args", logged);
        // Tells only that the process was launched, not that the setup succeeded; nothing here
        // ends the running program.
        setState(Status::Started, _version);
    } else {
        FLOG_ERROR << "failed to launch updater" << flog::objField(this)
                   << flog::field("executable", masked(copyPath)) << flog::field("args", logged);
        setState(Status::Failed);
    }
}
