/*
 * Runs the life cycle of the room-event stream around one single-shot timer and one service
 * pointer. Changed inputs start the timer, and its timeout calls updateService, which either stops
 * the running service or creates one from the current inputs. A stopped service reports back
 * through its finished signal; serviceFinished then releases it and starts the timer again, at
 * once or after a delay. Replacing a stream therefore takes two passes through updateService, and
 * two streams never run side by side.
 */
#include "roomstate/live_events_manager.h"

#include <QDateTime>

#include "base/utils_base.h"
#include "core/flog.h"

namespace liveEventsManagerHelpers {

RateMonitor::RateMonitor(int limit, QObject* parent, std::chrono::milliseconds interval)
    : QObject(parent)
    , _interval(interval)
    , _limit(limit)
    , _timer(this)
{
    // The timer is a repeating one, so it is stopped by hand; the next call of count() then opens
    // a new window.
    connect(&_timer, &QTimer::timeout, this, [this] {
        _count = 0;
        _timer.stop();
        emit didReset();
    });
}

bool RateMonitor::count()
{
    if (!_timer.isActive()) {
        _timer.start(_interval);
    }
    // Later calls do not extend the window. With a limit of 10, the tenth call still returns false
    // and the eleventh returns true.
    ++_count;
    return _count > _limit;
}

} // namespace liveEventsManagerHelpers

namespace {

const char* yesNo(bool value) { return value ? "yes" : "no"; }

} // namespace

LiveEventsManager::LiveEventsManager(ShutdownRegistry* registry, QObject* parent)
    : LiveEventsManager(registry, Factory(), 10, parent)
{
}

LiveEventsManager::LiveEventsManager(
    ShutdownRegistry* registry, Factory factory, int rateLimit, QObject* parent, LiveEventsTiming timing)
    : QObject(parent)
    , _shutdownMonitor(*registry, this)
    , _factory(std::move(factory))
    , _rateMonitor(new liveEventsManagerHelpers::RateMonitor(rateLimit, this, timing.rateWindow))
    , _updateTimer(this)
    , _timing(timing)
{
    // The shorter constructor passes an empty factory and so ends up here with the real service.
    if (!_factory) {
        _factory = [](GrpcSharedChannel channel, QByteArray token, QString roomId) -> RoomEventsServiceBase* {
            return new RoomEventsService(std::move(channel), std::move(token), std::move(roomId));
        };
    }
    _updateTimer.setSingleShot(true);
    // Each input change restarts the debounce, so channel, token and room id set in quick
    // succession lead to one update, 100 ms after the last of them by default.
    connect(this, &LiveEventsManager::channelChanged, this, &LiveEventsManager::delayUpdateService);
    connect(this, &LiveEventsManager::tokenChanged, this, &LiveEventsManager::delayUpdateService);
    connect(this, &LiveEventsManager::roomIdChanged, this, &LiveEventsManager::delayUpdateService);
    connect(this, &LiveEventsManager::enabledChanged, this, &LiveEventsManager::delayUpdateService);
    connect(this, &LiveEventsManager::refreshService, this, &LiveEventsManager::forceUpdateService);
    connect(&_updateTimer, &QTimer::timeout, this, &LiveEventsManager::updateService);
    connect(&_shutdownMonitor, &ShutdownMonitor::shutdownRequested, this, &LiveEventsManager::onShutdownRequested);
}

void LiveEventsManager::setEnabled(bool enabled)
{
    if (_enabled == enabled) {
        return;
    }
    FLOG_DEBUG << "LiveEventsManager enabled changed" << flog::objField(this) << flog::field("enabled", yesNo(enabled));
    _enabled = enabled;
    emit enabledChanged();
}

void LiveEventsManager::setChannel(GrpcSharedChannel channel)
{
    if (_channel == channel) {
        return;
    }
    _channel = std::move(channel);
    emit channelChanged();
}

void LiveEventsManager::setToken(QByteArray token)
{
    if (_token == token) {
        return;
    }
    _token = std::move(token);
    emit tokenChanged();
}

void LiveEventsManager::setRoomId(QString roomId)
{
    if (_roomId == roomId) {
        return;
    }
    _roomId = std::move(roomId);
    emit roomIdChanged();
}

// Even with a delay of 0 the update runs from the event loop, after the finished handler of the
// old service has returned. Starting the timer also replaces a longer wait in progress.
void LiveEventsManager::forceUpdateService() { _updateTimer.start(0); }

void LiveEventsManager::delayUpdateService() { _updateTimer.start(_timing.debounce); }

void LiveEventsManager::updateService()
{
    // Only asks for the stop. The pointer stays set until the service reports finished, and the
    // replacement is created after that with the inputs valid by then.
    if (_service) {
        FLOG_INFO << "cancelling running RoomEventsService" << flog::objField(this);
        _service->stop();
        return;
    }
    // A single-shot timer is already inactive when its timeout arrives, so an active one here
    // means that a newer update is scheduled and will do the work.
    if (_shutdownMonitor.isShuttingDown() || !_enabled || !_channel || _roomId.isEmpty() || _token.isEmpty()
        || _updateTimer.isActive()) {
        return;
    }
    FLOG_INFO << "creating RoomEventsService" << flog::objField(this) << flog::field("roomId", _roomId);
    RoomEventsServiceBase* service = _factory(_channel, _token, _roomId);
    if (!service) {
        FLOG_ERROR << "create service callback returned a null object" << flog::objField(this);
        return;
    }
    try {
        _shutdownMonitor.add(service);
    } catch (const std::exception& e) {
        // Without tracking, an orderly shutdown could not wait for the stream: do not start it.
        FLOG_ERROR << "cannot track the RoomEventsService for shutdown" << flog::objField(this)
                   << flog::field("exception", e);
        // Can be deleted directly: it was neither started nor connected to this manager, so no
        // signal of it is being handled.
        delete service;
        return;
    }
    // Set before start(), because the finished handler compares against it and would ignore a
    // service that ends while still starting.
    _service = service;
    connect(service, &RoomEventsServiceBase::started, this, [this] { emit serviceConnectedChanged(true); });
    connect(service, &RoomEventsServiceBase::transcriptionChangeEvent, this,
        &LiveEventsManager::transcriptionSettingsChanged);
    connect(service, &RoomEventsServiceBase::toolboxChangeEvent, this, &LiveEventsManager::toolboxChanged);
    connect(service, &RoomEventsServiceBase::finished, this,
        [this, service](bool success, bool cancelled, const QString& peer) {
            if (service == _service) {
                serviceFinished(success, cancelled, peer);
            }
        });
    service->start();
}

void LiveEventsManager::serviceFinished(bool success, bool cancelled, const QString& peer)
{
    FLOG_DEBUG << "RoomEventsService finished" << flog::objField(this) << flog::field("success", yesNo(success))
               << flog::field("canceled", yesNo(cancelled)) << flog::field("peer", peer);
    // This runs inside the service's own finished signal, so the object must survive until control
    // is back in the event loop.
    _service->deleteLater();
    _service = nullptr;
    emit serviceConnectedChanged(false);
    // Failed streams wait for a random delay and are not counted by the rate monitor. An input
    // change during the wait restarts the timer with the shorter debounce.
    if (!success) {
        const auto delay = utils::randomBetween(_timing.retryMin, _timing.retryMax);
        FLOG_WARNING << "scheduling update service" << flog::objField(this)
                     << flog::field("timeout", std::to_string(delay.count()) + " ms");
        _updateTimer.start(delay);
        return;
    }
    // Only reports: refreshService is still emitted below. With the default limit of 10 in 1000
    // ms, the eleventh end within a window is the first one reported.
    if (_rateMonitor->count()) {
        const qint64 interval = _rateMonitor->interval().count();
        FLOG_WARNING << "too many service recreation detected" << flog::objField(this)
                     << flog::field("interval", std::to_string(interval) + " ms")
                     << flog::field("count", _rateMonitor->current());
        ErrorInfo info;
        info.timestamp = QDateTime::currentSecsSinceEpoch();
        info.service = "live";
        info.method = "room";
        info.endpointIP = peer.toStdString();
        info.status = "finished";
        info.error = QStringLiteral("service recreate call rate is above the limit of %1 within %2ms")
                         .arg(_rateMonitor->limit())
                         .arg(interval)
                         .toStdString();
        emit serviceError(info);
    }
    emit refreshService();
}

void LiveEventsManager::onShutdownRequested()
{
    // Drops a pending reopening first; updateService then stops a running stream, or creates
    // nothing because shutdown has begun.
    _updateTimer.stop();
    updateService();
}
