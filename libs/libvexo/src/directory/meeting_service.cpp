/*
 * Polls the meeting list and the right to create meetings, and reports differences as signals.
 * Calls need a channel, a token and the enabled flag; a change to one of them leads to
 * triggerRefresh(), which sets both timers anew. update() schedules its successor after success
 * and failure alike, while updateCanCreateMeeting() repeats only after a failure. The RPCs are
 * replaceable functions in the configuration, run through guardedCall(), which turns standard
 * exceptions into log records and a false result.
 */
#include "directory/meeting_service.h"

#include <algorithm>
#include <exception>

#include "core/flog.h"
#include "directory/meeting_service_helpers.h"
#include "service/grpc_helpers_common.h"

MeetingService::MeetingServiceConfig::MeetingServiceConfig()
{
    canCreate = [](const GrpcSharedChannel& channel, const QByteArray& token) {
        meetingService::CanCreateRPC call(channel, token.toStdString());
        return call.reply.status() == meetingService::ALLOWED;
    };
    getCreateLink = [](const GrpcSharedChannel& channel, const QByteArray& token) {
        meetingService::GetCreateLinkRPC call(channel, token.toStdString());
        return QString::fromStdString(call.reply.createlink());
    };
    // The cache is the service's own map, passed by reference and brought up to date here; the
    // result holds only the changed meetings and the removed ids.
    list = [](const GrpcSharedChannel& channel, const QByteArray& token, QMap<QString, MeetingInfo>& cache) {
        meetingService::ListRPC call(channel, token.toStdString());
        return meetingServiceHelpers::updateCache(
            cache, call.reply.meetings(), &meetingServiceHelpers::updateCachedItem);
    };
    cancel = [](const GrpcSharedChannel& channel, const QByteArray& token, const QString& id) {
        // No reply is read: requestCancel() takes the absence of an exception as success.
        meetingService::CancelRPC call(channel, token.toStdString(), id.toStdString());
    };
    getEditLink = [](const GrpcSharedChannel& channel, const QByteArray& token, const QString& id) {
        meetingService::GetEditLinkRPC call(channel, token.toStdString(), id.toStdString());
        return QString::fromStdString(call.reply.editlink());
    };
}

MeetingService::MeetingService(MeetingServiceConfig config, QObject* parent)
    : QObject(parent)
    , _updateTimer(this)
    , _canCreateTimer(this)
    , _config(std::move(config))
    , _canCreateRetryInterval(_config.canCreateRetryInterval.count())
{
    connect(this, &MeetingService::tokenChanged, this, &MeetingService::triggerRefresh);
    connect(this, &MeetingService::enabledChanged, this, &MeetingService::triggerRefresh);
    connect(this, &MeetingService::channelChanged, this, &MeetingService::triggerRefresh);
    connect(&_updateTimer, &QTimer::timeout, this, &MeetingService::update);
    _canCreateTimer.setSingleShot(true);
    connect(&_canCreateTimer, &QTimer::timeout, this, &MeetingService::updateCanCreateMeeting);
    // Started here so that staleness has a reference point even if no fetch ever succeeds.
    _fetchClock.start();
}

MeetingService::~MeetingService() = default;

void MeetingService::setEnabled(bool enabled)
{
    if (enabled != _enabled) {
        _enabled = enabled;
        emit enabledChanged();
    }
}

void MeetingService::setToken(const QByteArray& token)
{
    if (token != _token) {
        _token = token;
        emit tokenChanged();
    }
}

void MeetingService::setChannel(const GrpcSharedChannel& channel)
{
    if (channel != _channel) {
        _channel = channel;
        emit channelChanged();
    }
}

bool MeetingService::isReady() const
{
    return _channel && !_token.isEmpty() && _enabled;
}

// Meant for the moment before a call, where not being ready deserves an error record; the
// scheduling code uses the silent isReady(). The record tells only whether the token is empty, not
// what it is.
bool MeetingService::checkReady() const
{
    if (isReady()) {
        return true;
    }
    FLOG_ERROR << "cannot perform RPC" << flog::objField(this)
               << flog::field("channel", flog::detail::rawPointer(_channel.get()))
               << flog::field("enabled", _enabled ? "yes" : "no")
               << flog::field("tokenEmpty", _token.isEmpty() ? "yes" : "no");
    return false;
}

// An exception skips the rest of the passed function, so callers place their success steps after
// the RPC inside it. Handlers are tried in order, which is why the general one stands last. Only a
// GRPCException is also passed on as serviceError.
template <typename Call> bool MeetingService::guardedCall(const char* callName, const Call& call)
{
    try {
        call();
        return true;
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << "reply error on " << callName << " RPC call" << flog::objField(this) << e;
    } catch (const GRPCException& e) {
        FLOG_WARNING << "GRPC error on " << callName << " RPC call" << flog::objField(this) << e;
        emit serviceError(grpc_utils::toErrorInfo(e));
    } catch (const std::exception& e) {
        FLOG_ERROR << "unexpected error on " << callName << " RPC call" << flog::objField(this)
                   << flog::field("error", e.what());
    }
    return false;
}

void MeetingService::triggerRefresh()
{
    // The short delay gathers bursts: when channel, token and enabled flag change in quick
    // succession, each change restarts the same timers and a single fetch follows. The retry
    // interval also falls back to its configured start.
    scheduleUpdate(_config.refreshDelay.count());
    _canCreateRetryInterval = _config.canCreateRetryInterval.count();
    if (isReady()) {
        _canCreateTimer.start(int(_config.refreshDelay.count()));
    } else {
        _canCreateTimer.stop();
    }
}

void MeetingService::scheduleUpdate(qint64 msec)
{
    _nextUpdate.setRemainingTime(msec, Qt::CoarseTimer);
    if (isReady()) {
        const int interval = int(std::max<qint64>(0, _nextUpdate.remainingTime()));
        if (_updateTimer.isActive()) {
            // Setting the interval of a running timer restarts it, so the wait counts from now.
            _updateTimer.setInterval(interval);
        } else {
            _updateTimer.start(interval);
        }
    } else {
        _updateTimer.stop();
    }
}

void MeetingService::restartCanCreateTimer(qint64 msec)
{
    if (isReady()) {
        _canCreateTimer.start(int(msec));
    } else {
        // Back-off starts afresh once the service is ready again.
        _canCreateRetryInterval = _config.canCreateRetryInterval.count();
        _canCreateTimer.stop();
    }
}

void MeetingService::update()
{
    if (!checkReady()) {
        return;
    }
    guardedCall("List", [this] {
        const auto [changed, removed] = _config.list(_channel, _token, _cache);
        if (!changed.isEmpty()) {
            emit meetingsUpdated(changed);
        }
        if (!removed.isEmpty()) {
            emit meetingsRemoved(QStringList(removed));
        }
        // Set after the meetings have been emitted, so receivers get the first list before the
        // flag. An empty list also completes the first fetch.
        if (!_initialFetchCompleted) {
            _initialFetchCompleted = true;
            emit initialFetchCompletedChanged(true);
        }
        // Reached only if the list call did not throw, so the clock measures the time since the
        // last successful fetch.
        _fetchClock.restart();
    });
    // Checked after each attempt: failures turn the flag on once the threshold has passed, and the
    // next success turns it off because the clock has just restarted.
    const bool stale = _fetchClock.elapsed() > _config.staleDataThreshold.count();
    if (stale != _hasStaleData) {
        _hasStaleData = stale;
        emit hasStaleDataChanged(stale);
    }
    // Runs after a failed fetch too, so polling carries on.
    scheduleUpdate(_config.updateInterval.count());
}

void MeetingService::updateCanCreateMeeting()
{
    if (!checkReady()) {
        return;
    }
    const bool done = guardedCall("CanCreate", [this] {
        const bool answer = _config.canCreate(_channel, _token);
        if (answer != _canCreateMeeting) {
            _canCreateMeeting = answer;
            emit canCreateMeetingChanged(answer);
        }
        _canCreateRetryInterval = _config.canCreateRetryInterval.count();
    });
    if (!done) {
        // The current interval is used before it is doubled: starting from 1000 ms, failures in a
        // row wait 1000, 2000, then 4000 ms, with the doubled value capped at
        // maxCanCreateRetryIntervalMs. After a success no timer is started, and the question is
        // asked again only on the next refresh.
        restartCanCreateTimer(_canCreateRetryInterval);
        _canCreateRetryInterval = std::min(_canCreateRetryInterval * 2, maxCanCreateRetryIntervalMs);
    }
}

void MeetingService::requestCreateUrl()
{
    QString url;
    if (checkReady()) {
        guardedCall("GetCreateLink", [&] { url = _config.getCreateLink(_channel, _token); });
    }
    // Sent even if the call failed or was not made, so a request is always answered; the url is
    // then empty.
    emit createMeetingUrlReceived(url);
}

void MeetingService::requestEditUrl(QString meetingId)
{
    QString url;
    if (checkReady()) {
        guardedCall("GetEditLink", [&] { url = _config.getEditLink(_channel, _token, meetingId); });
    }
    emit editMeetingUrlReceived(url);
}

void MeetingService::requestCancel(QString meetingId)
{
    if (!checkReady()) {
        return;
    }
    if (guardedCall("Cancel", [&] { _config.cancel(_channel, _token, meetingId); })) {
        // Nothing is changed locally; the effect of the cancellation arrives with the freshly
        // fetched list.
        triggerRefresh();
    }
}

void MeetingService::onCompanyIdChanged()
{
    // Both flags are reset before the refresh, so views do not take the previous company's state
    // for the new one's. The cache is kept, and the next list is compared against it.
    if (_initialFetchCompleted) {
        _initialFetchCompleted = false;
        emit initialFetchCompletedChanged(false);
    }
    if (_hasStaleData) {
        _hasStaleData = false;
        emit hasStaleDataChanged(false);
    }
    triggerRefresh();
}
