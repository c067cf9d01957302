#pragma once

// Copies one file into a folder, whatever form the source takes: a local path, a "file://" URL, a
// base64 "data:" URL or an http(s) URL (downloaded first, bounded in time without progress and in
// size). The file type is checked against a list of allowed MIME types. Synchronous: meant for a
// worker thread.

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>

#include <memory>

namespace fileNetworkOperations {

struct copyFileOptions {
    bool hashName = false;
    bool overwriteExisting = false;
    QString prefix;
    QStringList allowedMimeTypes;
};

// The parts of a base64 data URL ("data:<type>;base64,<payload>"). Raises flog::exception for a
// text without "data:", without ";base64," or with a payload that is not base64 or is empty.
struct DataUrl {
    QString mimeType;
    QByteArray bytes;
};
DataUrl parseDataUrl(const QString& dataUrl);

bool copyFileToPath(const QString& targetDir, QString source, copyFileOptions options);
std::unique_ptr<QTemporaryFile> createTempFileFromDataUrl(
    const QString& dataUrl, const QStringList& allowedMimeTypes);
std::unique_ptr<QTemporaryFile> createTempFileFromHttpUrl(
    const QUrl& url, const QStringList& allowedMimeTypes);
QString extensionFromMimeType(const QString& mimeType);
QString mimeTypeFromExtension(QString extension);
QString targetFileName(const QFileInfo& source, const copyFileOptions& options);

// Bounds of a download: no progress for this long, or a body larger than this, ends it. Tests
// shorten them.
struct DownloadLimits {
    int stallTimeoutMs = 30000;
    qint64 maxBytes = qint64(32) * 1024 * 1024;
};
DownloadLimits downloadLimits();
void setDownloadLimits(const DownloadLimits& limits);

} // namespace fileNetworkOperations
