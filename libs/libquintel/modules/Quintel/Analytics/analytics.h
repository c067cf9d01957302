/*
 * Declares a QML type whose properties configure event tracking and whose invokable methods build
 * and post the events. An instance starts disabled and without endpoint or domain, so all three
 * must be set before anything is sent. The tracking methods return nothing: the result of a post
 * arrives later through a signal.
 */
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "user_agent.h"

class QNetworkReply;

// Sends usage events of the application as JSON documents over HTTP POST to the analytics
// endpoint that the client's QML configures. Nothing is queued, stored or retried.
class Analytics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool appUsageEventsEnabled READ appUsageEventsEnabled WRITE setAppUsageEventsEnabled NOTIFY
            appUsageEventsEnabledChanged)
    Q_PROPERTY(QVariantMap defaultProperties READ defaultProperties WRITE setDefaultProperties NOTIFY
            defaultPropertiesChanged)
    Q_PROPERTY(QString apiEndpoint READ apiEndpoint WRITE setApiEndpoint NOTIFY apiEndpointChanged)
    Q_PROPERTY(QString domain READ domain WRITE setDomain NOTIFY domainChanged)
    Q_PROPERTY(UserAgent* userAgent READ userAgent CONSTANT)
    Q_PROPERTY(bool debug READ debug WRITE setDebug NOTIFY debugChanged)
    Q_PROPERTY(bool dryRun READ dryRun WRITE setDryRun NOTIFY dryRunChanged)

public:
    explicit Analytics(QObject* parent = nullptr);

    bool enabled() const { return _enabled; }
    void setEnabled(bool value);
    bool appUsageEventsEnabled() const { return _appUsageEventsEnabled; }
    void setAppUsageEventsEnabled(bool value);
    QVariantMap defaultProperties() const { return _defaultProperties; }
    void setDefaultProperties(const QVariantMap& value);
    QString apiEndpoint() const { return _apiEndpoint; }
    void setApiEndpoint(const QString& value);
    QString domain() const { return _domain; }
    void setDomain(const QString& value);
    // The object belongs to this instance and is never replaced; change the header text through
    // its own setters.
    UserAgent* userAgent() const { return _userAgent; }
    bool debug() const { return _debug; }
    void setDebug(bool value);
    bool dryRun() const { return _dryRun; }
    void setDryRun(bool value);
    // For tests only (the program never calls it): every Analytics built afterwards starts in a
    // dry run, so that a whole client can run its start and its exit without posting anything.
    static void setDryRunByDefaultForTesting(bool on);

    // The path of the last page view, or "/" before the first. It is neither a property nor
    // invokable, so it serves C++ callers.
    QString referrer() const { return _referrer; }

    // Mind the argument order: props come before url here, but after it in trackPageEvent.
    Q_INVOKABLE void trackPageView(
        QString componentTypeName, QVariantMap props = {}, QString url = QString());
    Q_INVOKABLE void trackPageEvent(QString eventName, QString url, QVariantMap props = {});
    Q_INVOKABLE void trackAppEvent(QString eventName, QVariantMap props = {});
    Q_INVOKABLE void trackUsageEvent(QString eventName, QVariantMap props = {});

signals:
    void enabledChanged(bool enabled);
    void appUsageEventsEnabledChanged(bool enabled);
    void defaultPropertiesChanged(QVariantMap props);
    void apiEndpointChanged(QString endpoint);
    void domainChanged(QString domain);
    void debugChanged(bool debug);
    void dryRunChanged(bool dryRun);
    void requestCompleted(QByteArray response);
    // The details hold status, statusText, response, errorCode and errorString; the map is empty
    // when the handler got no reply object.
    void requestError(QString errorMessage, QVariantMap details);

private:
    void handleNetworkReply(QNetworkReply* reply);

    // Both switches start off, so tracking has to be turned on explicitly.
    bool _enabled = false;
    bool _appUsageEventsEnabled = false;
    QVariantMap _defaultProperties;
    QString _apiEndpoint;
    QString _domain;
    bool _debug = false;
    // The constructor replaces this initial value with the process-wide default.
    bool _dryRun = false;
    QString _referrer;
    // This object and the user agent are created in the constructor as QObject children, so they
    // are destroyed with their parent and need no destructor here.
    QNetworkAccessManager* _network;
    UserAgent* _userAgent;
};
