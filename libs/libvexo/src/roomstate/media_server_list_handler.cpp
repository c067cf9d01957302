/*
 * Caches the audio and video server lists and hands out one server address per call. A refresh
 * empties the cache and emits requestLists; the answer has to come back through setLists. A valid
 * _requestTime means that an answer is still awaited, while _receiveTime dates the lists held. The
 * refresh timer runs as long as the handler is enabled and at least one list is empty.
 */
#include "roomstate/media_server_list_handler.h"

#include <string>

#include "core/flog.h"
#include "roomstate/log_fields.h"
#include "roomstate/media_server_utils.h"

namespace {

std::string msText(qint64 ms) { return std::to_string(ms) + " ms"; }

} // namespace

MediaServerListHandler::MediaServerListHandler(Settings settings, QObject* parent)
    : QObject(parent)
    , _refreshTimer(this)
    , _settings(settings)
{
    // Repeating, so an unanswered request is sent again after each interval until both lists are
    // filled or the handler is disabled.
    _refreshTimer.setSingleShot(false);
    connect(&_refreshTimer, &QTimer::timeout, this, &MediaServerListHandler::refreshLists);
    connect(this, &MediaServerListHandler::requestLists, this, &MediaServerListHandler::updateRefreshTimer);
    connect(this, &MediaServerListHandler::listsReceived, this, &MediaServerListHandler::updateRefreshTimer);
    connect(this, &MediaServerListHandler::enabledChanged, this, &MediaServerListHandler::updateRefreshTimer);
}

void MediaServerListHandler::setEnabled(bool enabled)
{
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    emit enabledChanged();
}

void MediaServerListHandler::updateRefreshTimer()
{
    // One empty list is enough to keep the timer going, as each media type needs its own servers.
    if (!_enabled || (!_audioServers.isEmpty() && !_videoServers.isEmpty())) {
        _refreshTimer.stop();
        return;
    }
    _refreshTimer.start(static_cast<int>(_settings.refreshInterval.count()));
}

void MediaServerListHandler::refreshLists()
{
    if (!_enabled) {
        FLOG_ERROR << "ignoring refresh request because the handler is not enabled" << printedField("obj", *this);
        return;
    }
    // A pending request is only logged, not waited for: the code goes on, sends a new one and
    // counts the waiting time from now.
    if (_requestTime.isValid()) {
        FLOG_ERROR << "no response received for the server list request yet" << printedField("obj", *this)
                   << flog::field("timePassed", msText(_requestTime.msecsTo(QDateTime::currentDateTimeUtc())));
    }
    // All state is settled before the signal: updateRefreshTimer must find the lists empty to
    // start the timer, and a receiver may answer with setLists while the signal is still being
    // delivered.
    _audioServers.clear();
    _videoServers.clear();
    _receiveTime = QDateTime();
    _requestTime = QDateTime::currentDateTimeUtc();
    emit requestLists();
}

void MediaServerListHandler::setLists(QList<MediaServerInfo> audioServers, QList<MediaServerInfo> videoServers)
{
    _receiveTime = QDateTime::currentDateTimeUtc();
    // The null time ends the pending state. Empty lists count as an answer too, but they leave the
    // timer running, so another request follows.
    _requestTime = QDateTime();
    _audioServers = std::move(audioServers);
    _videoServers = std::move(videoServers);
    FLOG_DEBUG << "received media servers" << printedField("obj", *this) << printedField("audio", _audioServers)
               << printedField("video", _videoServers);
    if (_audioServers.isEmpty() || _videoServers.isEmpty()) {
        FLOG_ERROR << "received an empty server list from remote" << printedField("obj", *this)
                   << flog::field("audio", static_cast<int>(_audioServers.size()))
                   << flog::field("video", static_cast<int>(_videoServers.size()));
    }
    emit listsReceived();
}

bool MediaServerListHandler::listAgeAllowsHandout(qint64 ageMs, std::chrono::milliseconds maxAge)
{
    // The limit itself still passes: with a maximum of 5000 ms, an age of 5000 is accepted and
    // 5001 is not.
    return ageMs <= maxAge.count();
}

QUrl MediaServerListHandler::getBestServer(Media::Type type)
{
    if (_requestTime.isValid()) {
        FLOG_DEBUG << "the server list request is pending.. will not hand out any server url"
                   << printedField("obj", *this) << flog::field("type", type)
                   << flog::field("since", msText(_requestTime.msecsTo(QDateTime::currentDateTimeUtc())));
        return {};
    }
    // Every type other than Audio is served from the video list.
    const QList<MediaServerInfo>& list = type == Media::Type::Audio ? _audioServers : _videoServers;
    if (list.isEmpty()) {
        FLOG_DEBUG << "the server list is not populated yet" << printedField("obj", *this) << flog::field("type", type);
        return {};
    }
    const qint64 age = _receiveTime.msecsTo(QDateTime::currentDateTimeUtc());
    if (!listAgeAllowsHandout(age, _settings.maxListAge)) {
        FLOG_DEBUG << "invalidating server list cache because it is too old" << printedField("obj", *this)
                   << flog::field("type", type);
        // May empty the member that list refers to, so list must not be used afterwards. The
        // caller gets an empty address and has to ask again once new lists have arrived.
        refreshLists();
        return {};
    }
    const MediaServerInfo picked = mediaServerUtils::pickMediaServer(list);
    if (picked.url.isEmpty()) {
        FLOG_ERROR << "picked an empty media server url in our internal list" << printedField("obj", *this)
                   << printedField("serverList", list) << flog::field("type", type);
        return {};
    }
    return mediaServerUtils::fixMediaServerUrl(picked.url);
}

// Gives only the sizes of the lists, which keeps the "obj" field of the log lines short; setLists
// logs the full lists separately.
std::ostream& operator<<(std::ostream& out, const MediaServerListHandler& handler)
{
    return out << "MediaServerListHandler{enabled=" << (handler.enabled() ? "true" : "false")
               << ",audio=" << handler.audioServers().size() << ",video=" << handler.videoServers().size()
               << ",pending=" << (handler.requestPending() ? "true" : "false") << "}";
}
