#pragma once

// Two small lookups of public web services, run once each when switched on: the client's country
// code (GeoIP) and a readable tester name (a random person's name). A reply that makes no progress
// for a while or grows too large ends as a network error, so neither stays busy for good.

#include <QByteArray>
#include <QFutureWatcher>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace metrics {

// The services' addresses (the deployment's hosts; tests replace them) and the bounds of a reply.
struct LookupConfig {
    QUrl countryEndpoint;
    QUrl testerNamesEndpoint;
    int stallTimeoutMs = 30000;
    qint64 maxReplyBytes = 1024 * 1024;
};
LookupConfig lookupConfig();
void setLookupConfig(const LookupConfig& config);
// The deployment's values.
LookupConfig defaultLookupConfig();

namespace countryCodeHelper {
QString getCountryCodeFromJSON(const QByteArray& body);
} // namespace countryCodeHelper

namespace randomTesterNameHelpers {
QPair<QString, QString> getTesterNameFromJson(const QByteArray& body);
void logTesterName(const QString& name);
} // namespace randomTesterNameHelpers

// One GET of a lookup, watched for progress and size; `finished` tells the owner.
class LookupReply : public QObject {
    Q_OBJECT
public:
    LookupReply(QNetworkAccessManager& manager, const QUrl& url, QObject* parent);
    ~LookupReply() override;

    QNetworkReply* reply() const { return _reply; }
    // Why the reply was cut short (no progress, too large); empty otherwise.
    QString abortReason() const { return _abortReason; }

signals:
    void finished();
    void sslErrors(const QList<QSslError>& errors);

private:
    void abortWith(const QString& reason);

    QPointer<QNetworkReply> _reply;
    QTimer _stall;
    QString _abortReason;
};

class CountryCode : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString defaultCountryCode READ defaultCountryCode CONSTANT)
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY countryCodeChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    explicit CountryCode(QObject* parent = nullptr);
    ~CountryCode() override;

    static QString defaultCountryCode();
    QString countryCode() const { return _countryCode; }
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool busy() const { return _busy; }

signals:
    void countryCodeChanged();
    void enabledChanged();

private slots:
    void onRetrieveCountryCode();
    void onFinished();
    void onSSLErrors(const QList<QSslError>& error);
    void onParsed();

private:
    QString _countryCode;
    bool _enabled = false;
    bool _busy = false;
    QNetworkAccessManager _network;
    QFutureWatcher<QString> _watcher;
};

class RandomTesterName : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
public:
    explicit RandomTesterName(QObject* parent = nullptr);
    ~RandomTesterName() override;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    QString name() const { return _name; }
    bool busy() const { return _busy; }

public slots:
    void logName(const QString& name);

signals:
    void enabledChanged();
    void nameChanged();

private slots:
    void onRequestTesterName();
    void onReplyParsed();
    void onFinished();
    void onSSLErrors(const QList<QSslError>& errors);

private:
    bool _enabled = false;
    bool _busy = false;
    QString _name;
    QNetworkAccessManager _network;
    QFutureWatcher<QPair<QString, QString>> _watcher;
};

} // namespace metrics
