/*
 * Runs two web lookups, for a country code and for a tester name, along the same path. Switching
 * one on emits enabledChanged, whose slot starts a LookupReply; its finished signal leads to
 * finishedBody, which checks the reply and returns the body. A pool thread parses that body, and a
 * QFutureWatcher delivers the result to the owner. _busy is set when the request starts and
 * cleared on a failed reply or once the parsed result arrives, and a fallback value stands in when
 * nothing usable comes back. Endpoints and limits come from one mutex-guarded configuration.
 */
#include "appservices/web_lookups.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

#include "core/flog.h"
#include "core/utils.h"

namespace metrics {
namespace {

// Guards configOverride, which stays empty until setLookupConfig is called and then replaces the
// defaults as a whole.
QMutex configMutex;
std::optional<LookupConfig> configOverride;

// Two errors with the texts a and b come out as [a,b], and an empty list as [].
QString errorList(const QList<QSslError>& errors)
{
    QStringList texts;
    for (const QSslError& error : errors) {
        texts << error.errorString();
    }
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The steps both lookups take when their reply ends; the body when it is usable, else the failure
// is logged and nothing is returned.
std::optional<QByteArray> finishedBody(QObject* owner, LookupReply* lookup, const QUrl& endpoint)
{
    // Deferred because this runs inside the lookup's own finished signal; the lookup and its reply
    // must stay alive until the body has been read.
    lookup->deleteLater();
    QNetworkReply* reply = lookup->reply();
    try {
        // Checked before the reply's own error: an aborted reply would only report a cancelled
        // operation, and one found too large at its end may carry no error at all.
        if (!lookup->abortReason().isEmpty()) {
            throw FLOG_OBJ_EXCEPTION(owner, "network error")
                << flog::field("netError", lookup->abortReason());
        }
        if (!reply || reply->error() != QNetworkReply::NoError) {
            throw FLOG_OBJ_EXCEPTION(owner, "network error")
                << flog::field("netError", reply ? reply->errorString() : QStringLiteral("no reply"));
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Qt already reports a 404 as a reply error above, so this catches answers such as 204
        // that succeed without being a 200. A missing status converts to 0 and fails too.
        if (status.toInt() != 200) {
            throw FLOG_OBJ_EXCEPTION(owner, "http endpoint returned unexpected code")
                << flog::field("httpCode", status.toString()) << flog::field("endpoint", endpoint);
        }
        return reply->readAll();
    } catch (flog::exception& e) {
        FLOG_ERROR << e;
    }
    return std::nullopt;
}

// Parses the body as a JSON object; logs the failure with the lookup's own texts.
std::optional<QJsonObject> jsonObject(
    const QByteArray& body, const char* invalidJson, const char* notValid, const char* empty)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Null means the text did not parse. A well-formed top-level array passes here and is turned
    // away by isObject, and {} by isEmpty.
    if (document.isNull()) {
        FLOG_WARNING << invalidJson << flog::field("parserError", error.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        FLOG_WARNING << notValid;
        return std::nullopt;
    }
    if (document.object().isEmpty()) {
        FLOG_WARNING << empty;
        return std::nullopt;
    }
    return document.object();
}

} // namespace

LookupConfig defaultLookupConfig()
{
    LookupConfig config;
    config.countryEndpoint = QUrl(QStringLiteral(KORVANTA_COUNTRY_LOOKUP_URL));
    config.testerNamesEndpoint = QUrl(QStringLiteral(KORVANTA_TESTER_NAMES_LOOKUP_URL));
    return config;
}

LookupConfig lookupConfig()
{
    // Returns a copy made under the lock, so a later setLookupConfig does not alter limits a
    // running lookup has already taken.
    QMutexLocker lock(&configMutex);
    return configOverride.value_or(defaultLookupConfig());
}

void setLookupConfig(const LookupConfig& config)
{
    QMutexLocker lock(&configMutex);
    configOverride = config;
}

namespace countryCodeHelper {
QString getCountryCodeFromJSON(const QByteArray& body)
{
    // Runs on a pool thread and touches no CountryCode member. Each failure returns an empty
    // string, which onParsed turns into the default code.
    const auto object = jsonObject(body, "CountryCode invalid json", "CountryCode JSON doc is not valid",
        "CountryCode JSON object is empty");
    if (!object) {
        return {};
    }
    if (!object->contains(QStringLiteral("country_code"))) {
        FLOG_WARNING << "CountryCode JSON object does not include Country Code";
        return {};
    }
    // A value that is not a JSON string, such as 49, also becomes an empty string here.
    return object->value(QStringLiteral("country_code")).toString();
}
} // namespace countryCodeHelper

namespace randomTesterNameHelpers {
QPair<QString, QString> getTesterNameFromJson(const QByteArray& body)
{
    const auto object = jsonObject(body, "Random user name invalid json",
        "Random user name JSON doc is not valid", "Random user name JSON object is empty");
    if (!object) {
        return {};
    }
    if (!object->contains(QStringLiteral("results"))) {
        FLOG_WARNING << "Random user name JSON object does not contain any results";
        return {};
    }
    const QJsonValue results = object->value(QStringLiteral("results"));
    if (!results.isArray() || results.toArray().isEmpty()) {
        FLOG_WARNING << "Random user name JSON array does not contain any user information";
        return {};
    }
    // Only the first result is used. A missing or wrongly typed level yields an empty object and
    // so empty names, which onReplyParsed discards.
    const QJsonObject name = results.toArray().first().toObject().value(QStringLiteral("name")).toObject();
    return { name.value(QStringLiteral("first")).toString(), name.value(QStringLiteral("last")).toString() };
}

void logTesterName(const QString& name)
{
    FLOG_INFO << "Tester name" << flog::field("name", name);
}
} // namespace randomTesterNameHelpers

LookupReply::LookupReply(QNetworkAccessManager& manager, const QUrl& url, QObject* parent)
    : QObject(parent)
    , _reply(manager.get(QNetworkRequest(url)))
{
    const LookupConfig config = lookupConfig();
    _stall.setSingleShot(true);
    // This limits silence, not total time: at 30000 ms, a reply that brings data every 20 seconds
    // keeps running until it ends or grows too large.
    _stall.setInterval(config.stallTimeoutMs);
    connect(&_stall, &QTimer::timeout, this, [this] { abortWith(QStringLiteral("no progress")); });
    connect(_reply, &QNetworkReply::downloadProgress, this,
        [this, limit = config.maxReplyBytes](qint64 received, qint64 total) {
            // Restarted before the size check because abortWith can end the reply at once, and the
            // finished handler must be the last to touch the timer.
            _stall.start();
            // The announced total counts as well, so a 2 MiB reply under a 1 MiB limit ends at the
            // first progress report. An unknown total is -1 and never trips this.
            if (received > limit || total > limit) {
                abortWith(QStringLiteral("reply larger than %1 bytes").arg(limit));
            }
        });
    // Arriving headers count as progress too, even before any of the body.
    connect(_reply, &QNetworkReply::metaDataChanged, &_stall, qOverload<>(&QTimer::start));
    connect(_reply, &QNetworkReply::sslErrors, this, &LookupReply::sslErrors);
    connect(_reply, &QNetworkReply::finished, this, [this, limit = config.maxReplyBytes] {
        _stall.stop();
        // A last check on what is actually buffered. Setting the reason is enough, since
        // finishedBody then refuses the body.
        if (_abortReason.isEmpty() && _reply->bytesAvailable() > limit) {
            _abortReason = QStringLiteral("reply larger than %1 bytes").arg(limit);
        }
        emit finished();
    });
    _stall.start();
}

LookupReply::~LookupReply()
{
    // The network manager owns the reply and is a member of the lookup's owner, so when the owner
    // is destroyed the reply goes first and the QPointer is already null.
    if (_reply) {
        // Disconnected before the abort, whose finished signal would otherwise run the handler
        // during destruction.
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
    }
}

void LookupReply::abortWith(const QString& reason)
{
    // The first reason wins, and a reply that has already ended is left alone. The reason must be
    // stored before abort(), because the finished handler and finishedBody read it.
    if (_abortReason.isEmpty() && _reply && _reply->isRunning()) {
        _abortReason = reason;
        _reply->abort();
    }
}

CountryCode::CountryCode(QObject* parent)
    : QObject(parent)
    , _countryCode(defaultCountryCode())
{
    connect(this, &CountryCode::enabledChanged, this, &CountryCode::onRetrieveCountryCode);
    connect(&_watcher, &QFutureWatcher<QString>::finished, this, &CountryCode::onParsed);
}

CountryCode::~CountryCode()
{
    // Waits for a parse still on the pool thread; with none started it returns at once.
    _watcher.waitForFinished();
}

QString CountryCode::defaultCountryCode()
{
    return QStringLiteral("xx");
}

void CountryCode::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    // Set before the signal, because the connected slot reads _enabled while the signal is being
    // emitted.
    _enabled = enabled;
    emit enabledChanged();
}

void CountryCode::onRetrieveCountryCode()
{
    // Once a code other than the default is known it is kept for good. After a failure the code is
    // still the default, so switching off and on again retries. Switching off does not cancel a
    // running lookup.
    if (!_enabled || _busy || _countryCode != defaultCountryCode()) {
        return;
    }
    _busy = true;
    auto* lookup = new LookupReply(_network, lookupConfig().countryEndpoint, this);
    connect(lookup, &LookupReply::finished, this, &CountryCode::onFinished);
    connect(lookup, &LookupReply::sslErrors, this, &CountryCode::onSSLErrors);
}

void CountryCode::onFinished()
{
    auto* lookup = qobject_cast<LookupReply*>(sender());
    if (!lookup) {
        return;
    }
    const auto body = finishedBody(this, lookup, lookupConfig().countryEndpoint);
    if (!body) {
        _busy = false;
        return;
    }
    _watcher.setFuture(QtConcurrent::run(countryCodeHelper::getCountryCodeFromJSON, *body));
}

void CountryCode::onSSLErrors(const QList<QSslError>& error)
{
    // Only logs. The errors are not ignored, so Qt fails the reply and onFinished clears _busy.
    FLOG_ERROR << "SSL network error" << flog::field("obj", this) << flog::field("error", errorList(error));
}

void CountryCode::onParsed()
{
    // A parsed "DE" is stored as "de"; an empty result stores the default, and the change signal
    // is sent either way.
    const QString code = _watcher.result().toLower();
    _countryCode = code.isEmpty() ? defaultCountryCode() : code;
    _busy = false;
    emit countryCodeChanged();
}

RandomTesterName::RandomTesterName(QObject* parent)
    : QObject(parent)
{
    connect(this, &RandomTesterName::enabledChanged, this, &RandomTesterName::onRequestTesterName);
    connect(&_watcher, &QFutureWatcher<QPair<QString, QString>>::finished, this,
        &RandomTesterName::onReplyParsed);
}

RandomTesterName::~RandomTesterName()
{
    _watcher.waitForFinished();
}

void RandomTesterName::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    emit enabledChanged();
}

void RandomTesterName::logName(const QString& name)
{
    randomTesterNameHelpers::logTesterName(name);
}

void RandomTesterName::onRequestTesterName()
{
    if (_busy) {
        FLOG_WARNING << "There is an on-going request. Aborting name request." << flog::field("obj", this);
        return;
    }
    if (!_enabled) {
        return;
    }
    // The name is filled as soon as the first request starts, so each object makes at most one
    // request.
    if (!_name.isEmpty()) {
        FLOG_WARNING << "A generated name already exists. Aborting name request." << flog::field("obj", this);
        return;
    }
    // A random 16-character name serves until the reply arrives, and stays if the lookup fails.
    _name = QString::fromStdString(utils::randomString(16));
    emit nameChanged();
    _busy = true;
    auto* lookup = new LookupReply(_network, lookupConfig().testerNamesEndpoint, this);
    connect(lookup, &LookupReply::finished, this, &RandomTesterName::onFinished);
    connect(lookup, &LookupReply::sslErrors, this, &RandomTesterName::onSSLErrors);
}

void RandomTesterName::onReplyParsed()
{
    const auto [first, last] = _watcher.result();
    _busy = false;
    // Both parts are needed: Ada and Lovelace give "ada_lovelace", while a missing part keeps the
    // random name.
    if (first.isEmpty() || last.isEmpty()) {
        return;
    }
    _name = first.toLower() + QLatin1Char('_') + last.toLower();
    emit nameChanged();
}

void RandomTesterName::onFinished()
{
    auto* lookup = qobject_cast<LookupReply*>(sender());
    if (!lookup) {
        return;
    }
    const auto body = finishedBody(this, lookup, lookupConfig().testerNamesEndpoint);
    if (!body) {
        _busy = false;
        return;
    }
    _watcher.setFuture(QtConcurrent::run(randomTesterNameHelpers::getTesterNameFromJson, *body));
}

void RandomTesterName::onSSLErrors(const QList<QSslError>& errors)
{
    FLOG_ERROR << "ssl network error" << flog::field("obj", this) << flog::field("errors", errorList(errors));
}

} // namespace metrics
