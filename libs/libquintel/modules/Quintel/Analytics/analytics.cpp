/*
 * Turns tracking calls into JSON POST requests and reports how each request ended. Page views,
 * application events and usage events all pass through trackPageEvent, which checks the settings,
 * merges the properties and posts. The reply arrives later through the network manager's finished
 * signal, and handleNetworkReply turns it into requestCompleted or requestError. The referrer is
 * shared state: a page view sets it and later events of every kind send it. An event that fails a
 * check is dropped without a signal.
 */
#include "analytics.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "core/flog.h"

namespace {

// One process-wide flag, returned by reference so that the test setter can write what the
// constructor reads.
bool& dryRunByDefault()
{
    static bool on = false;
    return on;
}

} // namespace

void Analytics::setDryRunByDefaultForTesting(bool on)
{
    dryRunByDefault() = on;
}

Analytics::Analytics(QObject* parent)
    : QObject(parent)
    , _dryRun(dryRunByDefault())
    , _referrer(QStringLiteral("/"))
    , _network(new QNetworkAccessManager(this))
    , _userAgent(new UserAgent(this))
{
    _userAgent->setAppName(QStringLiteral("korvanta"));
    // Read once, so the application's version must be set before this object is built.
    _userAgent->setVersion(QCoreApplication::applicationVersion());
    // One connection on the manager covers all its replies, so a post needs no connection of its
    // own.
    connect(_network, &QNetworkAccessManager::finished, this, &Analytics::handleNetworkReply);
}

// Like the other setters, it compares first, so writing the same value again emits nothing.
void Analytics::setEnabled(bool value)
{
    if (value != _enabled) {
        _enabled = value;
        emit enabledChanged(value);
    }
}

// Affects trackUsageEvent only; page views and application events ignore this switch.
void Analytics::setAppUsageEventsEnabled(bool value)
{
    if (value != _appUsageEventsEnabled) {
        _appUsageEventsEnabled = value;
        emit appUsageEventsEnabledChanged(value);
    }
}

void Analytics::setDefaultProperties(const QVariantMap& value)
{
    if (value != _defaultProperties) {
        _defaultProperties = value;
        emit defaultPropertiesChanged(value);
    }
}

void Analytics::setApiEndpoint(const QString& value)
{
    if (value != _apiEndpoint) {
        _apiEndpoint = value;
        emit apiEndpointChanged(value);
    }
}

void Analytics::setDomain(const QString& value)
{
    if (value != _domain) {
        _domain = value;
        emit domainChanged(value);
    }
}

void Analytics::setDebug(bool value)
{
    if (value != _debug) {
        _debug = value;
        emit debugChanged(value);
    }
}

void Analytics::setDryRun(bool value)
{
    if (value != _dryRun) {
        _dryRun = value;
        emit dryRunChanged(value);
    }
}

void Analytics::trackPageEvent(QString eventName, QString url, QVariantMap props)
{
    // Being disabled is silent even in debug mode, while the missing values checked below are
    // logged when debug is on.
    if (!_enabled) {
        return;
    }
    if (_apiEndpoint.isEmpty() || _domain.isEmpty()) {
        if (_debug) {
            flog::global_logger.warning(__FILE__, __LINE__, "Analytics::trackPageEvent")
                << flog::objField(this) << "[Analytics] apiEndpoint and domain must be set to track events";
        }
        return;
    }
    if (eventName.isEmpty() || url.isEmpty()) {
        if (_debug) {
            flog::global_logger.warning(__FILE__, __LINE__, "Analytics::trackPageEvent")
                << flog::objField(this) << "[Analytics] missing required parameters for tracking event";
        }
        return;
    }
    // The endpoint is parsed anew for each event, so a changed setting applies from the next event
    // on.
    QNetworkRequest request(QUrl(_apiEndpoint, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Read once so that the header and the debug line agree. When it is off, the header is left to
    // Qt.
    const bool sendUserAgent = _userAgent->enabled();
    if (sendUserAgent) {
        request.setRawHeader("User-Agent", _userAgent->userAgentString().toUtf8());
    }
    // Works on a copy, and the event's own values win: defaults {a:1, b:2} with props {b:3} send
    // {a:1, b:3}.
    QVariantMap merged = _defaultProperties;
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        merged.insert(it.key(), it.value());
    }
    QJsonObject body;
    body.insert(QStringLiteral("domain"), _domain);
    body.insert(QStringLiteral("name"), eventName);
    body.insert(QStringLiteral("props"), QJsonObject::fromVariantMap(merged));
    body.insert(QStringLiteral("referrer"), _referrer);
    body.insert(QStringLiteral("url"), url);
    const QJsonDocument document(body);
    const QByteArray indented = document.toJson(QJsonDocument::Indented);
    if (_debug) {
        flog::global_logger.debug(__FILE__, __LINE__, "Analytics::trackPageEvent")
            << flog::objField(this) << "[Analytics] " << (_dryRun ? "would send [dryRun]" : "sending")
            << " event:"
            << flog::field("jsonString", QString::fromUtf8(document.toJson(QJsonDocument::Compact)))
            << flog::field("userAgentString", sendUserAgent ? _userAgent->userAgentString() : QString());
    }
    // A dry run does everything but the post, so neither requestCompleted nor requestError
    // follows.
    if (!_dryRun) {
        // The returned reply is not kept here; handleNetworkReply receives it and disposes of it.
        _network->post(request, indented);
    }
}

void Analytics::trackPageView(QString componentTypeName, QVariantMap props, QString url)
{
    if (!_enabled) {
        return;
    }
    if (componentTypeName.isEmpty()) {
        if (_debug) {
            flog::global_logger.warning(__FILE__, __LINE__, "Analytics::trackPageView")
                << flog::objField(this) << "[Analytics] no view name provided";
        }
        return;
    }
    // No separator is added between the two parts: "room/" and "Settings" give "/room/Settings",
    // and an empty url gives "/Settings".
    const QString pageUrl = QStringLiteral("/%1%2").arg(url, componentTypeName);
    trackPageEvent(QStringLiteral("pageview"), pageUrl, props);
    // Changed only after the call, so that a view carries the page before it: the first view,
    // "/Home", is sent with "/", and the next one with "/Home". It also moves on in a dry run.
    _referrer = pageUrl;
}

void Analytics::trackAppEvent(QString eventName, QVariantMap props)
{
    trackPageEvent(eventName, QStringLiteral("/Event"), props);
}

// Needs both switches: this one here and the general one in trackPageEvent.
void Analytics::trackUsageEvent(QString eventName, QVariantMap props)
{
    if (_appUsageEventsEnabled) {
        trackPageEvent(eventName, QStringLiteral("/Event"), props);
    }
}

void Analytics::handleNetworkReply(QNetworkReply* reply)
{
    if (reply == nullptr) {
        emit requestError(QStringLiteral("invalid network reply"), QVariantMap());
        return;
    }
    // The manager does not delete replies by default. Deferred deletion keeps this one valid for
    // the reads below and covers both exits.
    reply->deleteLater();
    // Qt reports HTTP statuses from 400 up as errors too. Without any HTTP response the attribute
    // is missing and the status reads 0.
    if (reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        const QByteArray response = reply->readAll();
        const QVariantMap details { { QStringLiteral("status"), status },
            { QStringLiteral("statusText"), statusText },
            { QStringLiteral("response"), QString::fromUtf8(response) },
            { QStringLiteral("errorCode"), static_cast<int>(reply->error()) },
            { QStringLiteral("errorString"), reply->errorString() } };
        const QString message
            = QStringLiteral("request failed with status: %1 (%2)").arg(status).arg(reply->errorString());
        if (_debug) {
            flog::global_logger.debug(__FILE__, __LINE__, "Analytics::handleNetworkReply")
                << flog::objField(this) << "[Analytics] network error:" << message;
            flog::global_logger.debug(__FILE__, __LINE__, "Analytics::handleNetworkReply")
                << flog::objField(this) << "[Analytics] error details:" << QVariant(details);
        }
        emit requestError(message, details);
        return;
    }
    const QByteArray body = reply->readAll();
    if (_debug) {
        flog::global_logger.debug(__FILE__, __LINE__, "Analytics::handleNetworkReply")
            << flog::objField(this) << "[Analytics] request completed:" << QString::fromUtf8(body);
    }
    emit requestCompleted(body);
}
