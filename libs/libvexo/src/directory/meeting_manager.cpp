/*
 * Connects a meeting model on the manager's own thread with a service that works on another one.
 * After construction the two sides talk through signals alone, as the manager keeps no pointer to
 * the service. Channel, token, company changes and requests go out; meetings, flags, links and
 * errors come back. The reference count switches both the service's polling and the meetings'
 * timers.
 */
#include "directory/meeting_manager.h"

MeetingManager::MeetingManager(ShutdownRegistry* registry, RoomModel* roomModel, QObject* parent)
    : MeetingManager(registry, roomModel, MeetingService::MeetingServiceConfig(), parent)
{
}

MeetingManager::MeetingManager(ShutdownRegistry* registry, RoomModel* roomModel,
    MeetingService::MeetingServiceConfig config, QObject* parent)
    : ManagerBase(registry, QStringLiteral("MeetingServiceThread"), parent)
    , _meetingModel(roomModel, this)
{
    // Created without a parent, because Qt cannot move an object that has one to another thread;
    // registerService() arranges its deletion instead.
    auto* service = new MeetingService(std::move(config), nullptr);
    // Naming the service as context makes the lambda run in the service's thread once it has
    // moved, and ends the connection when the service is destroyed.
    connect(this, &MeetingManager::channelChanged, service,
        [service](const GrpcSharedChannel& channel) { service->setChannel(channel); });
    connect(this, &MeetingManager::tokenChanged, service,
        [service](const QByteArray& token) { service->setToken(token); });
    connect(this, &MeetingManager::companyIdChanged, service, &MeetingService::onCompanyIdChanged);
    // Only the step between zero and above matters: going from 1 to 2 sends the signal, but
    // setEnabled(true) then changes nothing.
    connect(this, &MeetingManager::refCounterChanged, service,
        [service](int count) { service->setEnabled(count > 0); });
    connect(this, &MeetingManager::refCounterChanged, &_meetingModel,
        [this](int count) { _meetingModel.setTimerEnabled(count > 0); });
    connect(service, &MeetingService::meetingsUpdated, &_meetingModel, &MeetingModel::updateMeetings);
    connect(service, &MeetingService::meetingsRemoved, &_meetingModel, &MeetingModel::removeMeetings);
    connect(service, &MeetingService::canCreateMeetingChanged, this, &MeetingManager::setCanCreateMeeting);
    connect(service, &MeetingService::initialFetchCompletedChanged, this,
        &MeetingManager::setInitialFetchCompleted);
    connect(service, &MeetingService::hasStaleDataChanged, this, &MeetingManager::setHasStaleData);
    connect(service, &MeetingService::serviceError, this, &MeetingManager::serviceError);
    connect(this, &MeetingManager::requestCreateMeetingUrl, service, &MeetingService::requestCreateUrl);
    connect(this, &MeetingManager::requestCancel, service, &MeetingService::requestCancel);
    connect(this, &MeetingManager::requestEditMeetingUrl, service, &MeetingService::requestEditUrl);
    connect(
        service, &MeetingService::createMeetingUrlReceived, this, &MeetingManager::createMeetingUrlReceived);
    connect(service, &MeetingService::editMeetingUrlReceived, this, &MeetingManager::editMeetingUrlReceived);
    // Comes last, so the service changes threads with its connections already in place.
    registerService(service);
}

MeetingManager::~MeetingManager() = default;

void MeetingManager::setRefCounter(int value)
{
    if (value != _refCounter) {
        _refCounter = value;
        emit refCounterChanged(value);
    }
}

void MeetingManager::setCanCreateMeeting(bool canCreate)
{
    // This is the manager's own copy of the service's flag, so readers on this thread need not
    // touch the service.
    if (canCreate != _canCreateMeeting) {
        _canCreateMeeting = canCreate;
        emit canCreateMeetingChanged(canCreate);
    }
}

void MeetingManager::setInitialFetchCompleted(bool completed)
{
    if (completed != _initialFetchCompleted) {
        _initialFetchCompleted = completed;
        emit initialFetchCompletedChanged();
    }
}

void MeetingManager::setHasStaleData(bool hasStaleData)
{
    if (hasStaleData != _hasStaleData) {
        _hasStaleData = hasStaleData;
        emit hasStaleDataChanged();
    }
}
