/*
 * Wires the models to a PlatformService and relays in both directions by signals. Token, channel
 * and view count go out; rooms, users and status flags come back into the models and the two
 * private slots. The self user id takes a detour: it is set on the user model, whose change signal
 * passes it to the service. No setter here waits for a fetch.
 */
#include "directory/platform_manager.h"

#include "directory/favorite_room_manager.h"

PlatformManager::PlatformManager(ShutdownRegistry* registry, QObject* parent)
    : PlatformManager(registry, PlatformService::defaultConfig(), parent)
{
}

PlatformManager::PlatformManager(
    ShutdownRegistry* registry, PlatformService::PlatformServiceConfig config, QObject* parent)
    : ManagerBase(registry, QStringLiteral("PlatformServiceThread"), parent)
    , _roomModel(this)
    , _userModel(&_roomModel, this)
    , _flatUserModel(&_userModel, this)
    , _favoriteRoomManager(new FavoriteRoomManager(QStringLiteral("favorite_rooms.ini"), this))
{
    // Has no parent, since Qt refuses to move an object with a parent to another thread. All
    // connections to it are in place before registerService receives it.
    auto* service = new PlatformService(std::move(config), nullptr);
    connect(this, &PlatformManager::channelChanged, service, &PlatformService::setGrpcChannel);
    connect(this, &PlatformManager::tokenChanged, service, &PlatformService::setToken);
    // With the service as context, the lambda runs in the service's thread. Going from 1 to 2
    // views sends true again, which setEnabled ignores.
    connect(this, &PlatformManager::refCounterChanged, service,
        [service](int count) { service->setEnabled(count > 0); });
    connect(this, &PlatformManager::requestClearCache, service, &PlatformService::clearCache);
    connect(service, &PlatformService::roomsUpdated, &_roomModel, &RoomModel::updateRooms);
    connect(service, &PlatformService::roomsRemoved, &_roomModel, &RoomModel::removeRooms);
    connect(service, &PlatformService::usersUpdated, &_userModel, &PlatformUserModel::updateUsers);
    connect(service, &PlatformService::usersRemoved, &_userModel, &PlatformUserModel::removeUsers);
    connect(service, &PlatformService::initialFetchCompletedChanged, this,
        &PlatformManager::setInitialFetchCompleted);
    connect(service, &PlatformService::authenticationError, this, &PlatformManager::authenticationError);
    connect(service, &PlatformService::hasStaleDataChanged, this, &PlatformManager::setHasStaleData);
    connect(&_userModel, &PlatformUserModel::selfUserIdChanged, service, &PlatformService::setSelfUserId);
    registerService(service);
    _roomModel.setFavoriteRoomManager(_favoriteRoomManager);
}

PlatformManager::~PlatformManager() = default;

void PlatformManager::setRefCounter(int value)
{
    if (value != _refCounter) {
        _refCounter = value;
        emit refCounterChanged(value);
    }
}

// Passed on without comparing or keeping it; the service itself drops a repeated token.
void PlatformManager::setToken(QByteArray token)
{
    emit tokenChanged(token);
}

void PlatformManager::setChannel(GrpcSharedChannel channel)
{
    emit channelChanged(channel);
}

void PlatformManager::setSelfUserId(QString userId)
{
    _userModel.setSelfUserId(userId);
}

void PlatformManager::setCurrentRoomId(QString roomId)
{
    _roomModel.setCurrentRoomId(roomId);
}

// The caches belong to the service, so this only asks. The models empty when its removal signals
// arrive.
void PlatformManager::clearCache()
{
    emit requestClearCache();
}

// The flag is stored before the signal, which carries no value: listeners read the property.
void PlatformManager::setInitialFetchCompleted(bool completed)
{
    if (completed != _initialFetchCompleted) {
        _initialFetchCompleted = completed;
        emit initialFetchCompletedChanged();
    }
}

void PlatformManager::setHasStaleData(bool hasStaleData)
{
    if (hasStaleData != _hasStaleData) {
        _hasStaleData = hasStaleData;
        emit hasStaleDataChanged();
    }
}
