/*
 * Fetches the room's tool list on a timer, compares it with what was fetched before and signals
 * the differences; it also posts the actions of internal options. Input changes and refresh
 * requests go through scheduleRefresh, which arms the timer once the service is enabled and has a
 * channel, token and room id. The timer runs refresh, whose reply passes through processTools into
 * the two caches, and refresh then arms the next round. The list call holds its thread until it
 * returns, so inputs queued meanwhile take effect afterwards.
 */
#include "directory/toolbox_service.h"

#include <exception>

#include <QNetworkRequest>
#include <QUrl>

#include "core/flog.h"
#include "service/grpc_helpers_common.h"

namespace {

QString text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

ToolboxOptionStyle::Style styleFromProto(int style)
{
    // The cast relies on the wire numbers matching Style; a value outside the range has no
    // counterpart there and becomes Default.
    if (style >= toolboxService::DEFAULT && style <= toolboxService::DANGER) {
        return static_cast<ToolboxOptionStyle::Style>(style);
    }
    FLOG_ERROR << "encountered an unexpected toolbox style" << flog::field("style", style);
    return ToolboxOptionStyle::Style::Default;
}

ToolboxOptionType::Type typeFromProto(int type)
{
    if (type >= toolboxService::BUTTON && type <= toolboxService::CONTEXT) {
        // Local types start with Undefined at 0, so wire values shift up by one: 0 becomes Button
        // (1) and 4 becomes Context (5).
        return static_cast<ToolboxOptionType::Type>(type + 1);
    }
    FLOG_ERROR << "encountered an unexpected toolbox type" << flog::field("type", type);
    return ToolboxOptionType::Type::Button;
}

// The sort key is the place in the reply, so a mere reordering also marks options as changed. A
// repeated id keeps its last entry: a, b, a gives b the key 1 and a the key 2.
QMap<QString, ToolboxOptionInfo> optionsFromProto(const toolboxServiceHelpers::ProtoOptions& options)
{
    QMap<QString, ToolboxOptionInfo> result;
    qint64 position = 0;
    for (const toolboxService::Option& option : options) {
        const QString id = text(option.id());
        result.insert(id,
            ToolboxOptionInfo(id, text(option.icon()), text(option.text()), text(option.url()),
                styleFromProto(option.style()), option.state() == toolboxService::ENABLED, option.external(),
                option.checked(), typeFromProto(option.type()), position++));
    }
    return result;
}

// Cards bring a sort key of their own, unlike options; a repeated id again keeps the last entry.
QMap<QString, ToolboxCardInfo> cardsFromProto(const toolboxServiceHelpers::ProtoCards& cards)
{
    QMap<QString, ToolboxCardInfo> result;
    for (const toolboxService::Card& card : cards) {
        const QString id = text(card.id());
        result.insert(id,
            ToolboxCardInfo(id, text(card.type()), text(card.icon()), text(card.title()),
                text(card.description()), card.sort(), optionsFromProto(card.options())));
    }
    return result;
}

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

flog::field replyProperty(const QNetworkReply* reply, const char* name)
{
    return flog::field(name, reply->property(name));
}

toolboxService::ListToolsReply platformListTools(
    const GrpcSharedChannel& channel, const QByteArray& token, const QString& roomId, const QString& locale)
{
    return toolboxService::ListToolsRPC(channel, token, roomId, locale).reply;
}

} // namespace

// The timer and the network manager are children of the service, since Qt moves children along
// when an object changes thread. An empty listTools falls back to the gRPC call; a given one takes
// its place.
ToolboxService::ToolboxService(QObject* parent, Intervals intervals, ToolboxListTools listTools)
    : QObject(parent)
    , _refreshTimer(this)
    , _network(this)
    , _intervals(intervals)
    , _listTools(listTools ? std::move(listTools) : ToolboxListTools(platformListTools))
    , _refreshInterval(intervals.disconnected.count())
{
    connect(this, &ToolboxService::requestRefresh, this, [this] { scheduleRefresh(0); });
    // A change restarts the debounce wait, so token, channel and locale set in quick succession
    // lead to one fetch with their latest values.
    for (auto signal : { &ToolboxService::tokenChanged, &ToolboxService::channelChanged,
             &ToolboxService::enabledChanged, &ToolboxService::localeChanged }) {
        connect(this, signal, this, [this] { scheduleRefresh(_intervals.debounce.count()); });
    }
    // A new room drops the caches first, so tools of the old room do not stay on show until the
    // next reply.
    connect(this, &ToolboxService::roomIdChanged, this, &ToolboxService::clearAndRefreshTimer);
    connect(&_network, &QNetworkAccessManager::finished, this, &ToolboxService::onNetworkRequestFinished);
    connect(&_network, &QNetworkAccessManager::sslErrors, this, &ToolboxService::onSSLErrors);
    connect(&_refreshTimer, &QTimer::timeout, this, &ToolboxService::refresh);
    scheduleRefresh(_refreshInterval);
}

ToolboxService::~ToolboxService() = default;

void ToolboxService::setChannel(GrpcSharedChannel channel)
{
    // An unchanged value ends here, as in the setters below, so it does not push a pending fetch
    // back.
    if (channel == _channel) {
        return;
    }
    FLOG_INFO << "new grpc channel received" << flog::objField(this)
              << flog::field("channelPtr", flog::detail::rawPointer(channel.get()));
    _channel = std::move(channel);
    emit channelChanged();
}

void ToolboxService::setToken(QByteArray token)
{
    if (token != _token) {
        _token = token;
        emit tokenChanged();
    }
}

void ToolboxService::setRoomId(QString roomId)
{
    if (roomId != _roomId) {
        _roomId = roomId;
        emit roomIdChanged();
    }
}

void ToolboxService::setLocale(QString locale)
{
    if (locale != _locale) {
        _locale = locale;
        emit localeChanged();
    }
}

// The flag is read on the UI thread through ToolboxManager::enabled and written on the service's
// thread, hence load and store. Turning it off stops the timer, but tools already shown stay.
void ToolboxService::setEnabled(bool enabled)
{
    if (enabled != _enabled.load()) {
        _enabled.store(enabled);
        emit enabledChanged();
    }
}

void ToolboxService::setLiveServiceConnected(bool connected)
{
    if (connected == _liveServiceConnected) {
        return;
    }
    _liveServiceConnected = connected;
    // This call arms the timer with the new regular interval, and the request after it replaces
    // that with zero. In the other order the immediate fetch would be put off by that interval.
    updateRefreshInterval();
    if (connected) {
        emit requestRefresh();
    }
}

void ToolboxService::updateRefreshInterval()
{
    const qint64 wanted = (_liveServiceConnected ? _intervals.connected : _intervals.disconnected).count();
    if (wanted == _refreshInterval) {
        return;
    }
    _refreshInterval = wanted;
    FLOG_DEBUG << "refresh interval changed" << flog::objField(this)
               << flog::field("newInterval", std::chrono::milliseconds(wanted))
               << flog::field("liveServiceConnected", yesNo(_liveServiceConnected));
    scheduleRefresh(wanted);
}

// The latest call wins, even over an earlier deadline: after 0, a call with the debounce time
// postpones the fetch. With an input missing the timer stops, and the setter that supplies it
// comes back here through its signal.
void ToolboxService::scheduleRefresh(qint64 ms)
{
    _nextRefresh.setRemainingTime(ms, Qt::CoarseTimer);
    if (_enabled.load() && _channel && !_token.isEmpty() && !_roomId.isEmpty()) {
        const int interval = int(std::max<qint64>(0, _nextRefresh.remainingTime()));
        if (_refreshTimer.isActive()) {
            _refreshTimer.setInterval(interval);
        } else {
            _refreshTimer.start(interval);
        }
    } else if (_refreshTimer.isActive()) {
        _refreshTimer.stop();
    }
}

void ToolboxService::clearAndRefreshTimer()
{
    clearCache();
    scheduleRefresh(_intervals.debounce.count());
}

void ToolboxService::clearCache()
{
    if (_cardCache.isEmpty() && _controlCache.isEmpty()) {
        return;
    }
    // Held in named lists because both iterators must come from the same container; two calls to
    // keys() would give two.
    const QList<QString> cardKeys = _cardCache.keys();
    const QList<QString> controlKeys = _controlCache.keys();
    const QSet<QString> cardIds(cardKeys.cbegin(), cardKeys.cend());
    const QSet<QString> controlIds(controlKeys.cbegin(), controlKeys.cend());
    // Emptied before the signals go out, so a slot that calls back in finds the caches already
    // clear.
    _cardCache.clear();
    _controlCache.clear();
    if (!cardIds.isEmpty()) {
        emit cardsRemoved(cardIds);
    }
    if (!controlIds.isEmpty()) {
        emit controlsRemoved(controlIds);
    }
}

void ToolboxService::refresh()
{
    // The same conditions as in scheduleRefresh. Returning without a new schedule is enough, since
    // a change to the missing input arms the timer again.
    const char* missing = !_enabled.load() ? "aborting request tools because service is not enabled"
        : !_channel                        ? "aborting request tools call because channel is nullptr"
        : _token.isEmpty()                 ? "aborting request tools call because token is empty"
        : _roomId.isEmpty()                ? "aborting request tools call because room id is empty"
                                           : nullptr;
    if (missing) {
        FLOG_ERROR << missing << flog::objField(this);
        return;
    }
    FLOG_DEBUG << "fetching tool list" << flog::objField(this);
    // The caches are filled after the call has succeeded, so a failed call leaves the shown tools
    // as they were. Catching here keeps these exceptions out of Qt's event loop and lets the next
    // fetch be scheduled.
    try {
        const toolboxService::ListToolsReply reply = _listTools(_channel, _token, _roomId, _locale);
        // A partial reply may lack tools that still exist, so absence from it must not remove a
        // card or control.
        const bool partial = reply.has_replyinfo() && reply.replyinfo().statuscode() == common::PARTIAL_ERROR;
        processTools(reply.cards(), reply.controls(), !partial);
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << "exception on tool list" << flog::objField(this) << e;
    } catch (const GRPCException& e) {
        FLOG_WARNING << "exception on tool list" << flog::objField(this) << e;
    } catch (const std::exception& e) {
        FLOG_ERROR << "unexpected error on tool list" << flog::objField(this)
                   << flog::field("error", e.what());
    }
    if (!_liveServiceConnected) {
        updateRefreshInterval();
    }
    // The wait counts from the end of the fetch, and after a failed one it is just as long.
    scheduleRefresh(_refreshInterval);
}

void ToolboxService::processTools(
    toolboxServiceHelpers::ProtoCards cards, toolboxServiceHelpers::ProtoOptions controls, bool allowRemoval)
{
    FLOG_DEBUG << "processing tools" << flog::objField(this) << flog::field("cardsSize", cards.size())
               << flog::field("controlsSize", controls.size())
               << flog::field("allowRemoval", yesNo(allowRemoval));
    // With a and b cached and a changed b plus c in the reply, b and c are updated and a is
    // removed; if the reply is partial, a stays. A card that is in the reply replaces the cached
    // one together with its options, partial or not.
    const auto cardChanges
        = toolboxServiceHelpers::updateCache(_cardCache, cardsFromProto(cards), allowRemoval);
    const auto controlChanges
        = toolboxServiceHelpers::updateCache(_controlCache, optionsFromProto(controls), allowRemoval);
    if (!cardChanges.updatedItems.isEmpty()) {
        FLOG_DEBUG << "updated cards" << flog::objField(this)
                   << flog::field("size", cardChanges.updatedItems.size());
        emit cardsUpdated(cardChanges.updatedItems);
    }
    if (allowRemoval && !cardChanges.removedIds.isEmpty()) {
        FLOG_DEBUG << "removed cards" << flog::objField(this)
                   << flog::field("size", cardChanges.removedIds.size());
        emit cardsRemoved(cardChanges.removedIds);
    }
    if (!controlChanges.updatedItems.isEmpty()) {
        FLOG_DEBUG << "updated moderator controls" << flog::objField(this)
                   << flog::field("size", controlChanges.updatedItems.size());
        emit controlsUpdated(controlChanges.updatedItems);
    }
    if (allowRemoval && !controlChanges.removedIds.isEmpty()) {
        FLOG_DEBUG << "removed moderator controls" << flog::objField(this)
                   << flog::field("size", controlChanges.removedIds.size());
        emit controlsRemoved(controlChanges.removedIds);
    }
}

void ToolboxService::processInternalAction(QString id, QString url, QString text)
{
    const QUrl target(url, QUrl::TolerantMode);
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // The platform's url goes to the network only over http(s): never a local file or a handler.
        FLOG_ERROR << "action not sent" << flog::objField(this) << flog::field("scheme", scheme)
                   << flog::field("id", id);
        return;
    }
    QNetworkRequest request(target);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = _network.post(request, QByteArray());
    // These properties travel with the reply to the log lines of its handlers, which read them by
    // the same names. The host stands in for the url, which may carry a secret.
    reply->setProperty("id", id);
    reply->setProperty("host", target.host(QUrl::FullyDecoded));
    reply->setProperty("text", text);
}

void ToolboxService::onNetworkRequestFinished(QNetworkReply* reply)
{
    // Takes effect on return to the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        FLOG_WARNING << "network error" << flog::objField(this) << flog::field("error", reply->error())
                     << replyProperty(reply, "id") << replyProperty(reply, "text")
                     << replyProperty(reply, "host");
        return;
    }
    // Without the live service the effect of the action could take a whole disconnected interval
    // to show, so a fetch is asked for now.
    if (!_liveServiceConnected) {
        emit requestRefresh();
    }
}

// Logs the errors and no more. As ignoreSslErrors is not called, Qt fails the request, and
// onNetworkRequestFinished then logs the network error and frees the reply.
void ToolboxService::onSSLErrors(QNetworkReply* reply, QList<QSslError> errors)
{
    // The reply is deleted once finished: deleted here, it could go before its network error is
    // reported.
    QStringList texts;
    for (const QSslError& error : errors) {
        texts.append(error.errorString());
    }
    FLOG_ERROR << "SSL network error" << flog::objField(this)
               << flog::field(
                      "errors", QStringLiteral("[") + texts.join(QLatin1Char(',')) + QStringLiteral("]"))
               << replyProperty(reply, "id") << replyProperty(reply, "text") << replyProperty(reply, "host");
}
