#pragma once

// The update client. Given manifest URLs in order of preference, it asks the update server which
// client builds exist, picks one, downloads its setup program into the user's private update
// folder (resuming an earlier partial download), verifies its SHA-256 digest and, when asked,
// starts the `updater` program detached to install it and start the client again.
//
// Lives on one thread (the owner moves it to its worker); every reply and timer runs there.

#include <chrono>

#include <QCryptographicHash>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QUrl>

class QFile;
class QNetworkAccessManager;

class Updater : public QObject {
    Q_OBJECT

public:
    enum class Status {
        Checking = 0,
        UpdateAvailable = 1,
        Downloading = 2,
        UpdateReady = 3,
        UpdateSkipped = 4,
        NoUpdateAvailable = 5,
        Failed = 6,
        Started = 7,
    };
    Q_ENUM(Status)

    // At most this many download errors are retried, one second apart.
    static constexpr int maxPartialRetries = 5;
    // A request that makes no progress for this long is aborted (then failed or retried).
    static constexpr std::chrono::milliseconds stallTimeout { 30000 };
    // Shortens the stall time-out of Updater objects created afterwards; zero restores it.
    static void setStallTimeoutForTesting(std::chrono::milliseconds timeout);

    // Sends the first manifest request at once; emits nothing itself.
    Updater(
        const QList<QUrl>& urls, const QString& updaterPath, bool autoDownload, QObject* parent = nullptr);
    ~Updater() override;

    Status status() const { return _status; }

    // The user's private folder of setup files and of the updater's copy: stable between runs, so a
    // partial download is resumed by the next check.
    static QString downloadFolder();
    // The name a downloaded file is stored under: the last part of the fully decoded URL path,
    // reduced to a plain file name that no "..", "/" or "\" can lead out of the folder.
    static QString safeFileName(const QString& decodedName);
    // The file a download is written to until it is verified: named after the expected SHA-256,
    // so that only bytes of the same setup are ever resumed. Renamed to the setup's own name
    // once its digest matches.
    static QString partFileName(const QString& sha256);
    // The subfolder of the download folder that holds the updater's copy. No setup file can be
    // given its name (safeFileName never starts a name with a dot).
    static QString updaterCopyFolder();

signals:
    void updateInfoChanged(Updater::Status status, QString version);
    void downloadProgress(int percent);

public slots:
    // Starts the updater with the verified setup file and the link the restarted client opens.
    // Does nothing unless the status is UpdateReady.
    void doUpdate(QUrl url);

private slots:
    void versionInfoFetchFinished();
    void checkCertificate();
    void reportSslErrors(QList<QSslError> sslErrors);
    void expectedFileSizeRetrieved();
    void downloadedData();
    void updateDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished();
    void handleNetworkError(QNetworkReply::NetworkError code);

private:
    void checkNextUrl();
    void checkVersionInfo(const QUrl& url);
    void evaluateManifest(QNetworkReply* reply);
    void startDownload(const QUrl& url, const QString& version, const QString& sha256);
    // Opens or creates the setup file; returns the reason when that fails.
    QString openSetupFile(const QString& path, bool* existed);
    void resumeDownload();
    void restartFromScratch();
    void abandonDownload(QNetworkReply* reply);
    void finishDownload(QNetworkReply* reply);
    void dropSetupFile();
    // Deletes every file of the download folder but `keep` (setups of earlier updates).
    void deleteOtherSetupFiles(const QString& folder, const QString& keep);
    void runUpdater(const QString& setupPath, const QUrl& url);
    void setState(Status status, const QString& version = QString());

    QNetworkAccessManager* _networkAccessManager;
    QUrl _url;
    qint64 _downloadedBytes = 0;
    int _partialRetryCount = 0;
    QString _version;
    QString _setupPath;
    QString _expectedSha256;
    QString _finalSetupPath;
    QFile* _file = nullptr;
    QCryptographicHash _hash { QCryptographicHash::Sha256 };
    Status _status = Status::Checking;
    bool _autoDownload;
    QList<QUrl> _urls;
    QString _updaterPath;
};
