/*
 * Gives QML a stable surface over data that changes elsewhere: the model pointers stay the same
 * for the manager's whole life while their contents come and go. Token and channel are only passed
 * on by signals, whereas the view count and the status flags are kept as members, so reading them
 * never involves the service. Until a view raises the count above zero, the manager does not
 * enable the service.
 */
#pragma once

// The main-thread owner of the company directory: the room, user and flat user models QML shows,
// the favourite rooms, and the PlatformService that fills them on "PlatformServiceThread" while
// at least one view counts itself in `refCounter`.

#include <QByteArray>
#include <QString>

#include "directory/flat_platform_user_model.h"
#include "directory/manager_base.h"
#include "directory/platform_service.h"
#include "directory/platform_user_model.h"
#include "roomstate/room_model.h"
#include "service/grpc_shared_channel.h"
#include "service/service_error.h"

class FavoriteRoomManager;

class PlatformManager : public ManagerBase {
    Q_OBJECT
    Q_PROPERTY(RoomModel* roomModel READ roomModel CONSTANT)
    Q_PROPERTY(PlatformUserModel* userModel READ userModel CONSTANT)
    Q_PROPERTY(FlatPlatformUserModel* flatUserModel READ flatUserModel CONSTANT)
    Q_PROPERTY(int refCounter READ refCounter WRITE setRefCounter NOTIFY refCounterChanged)
    Q_PROPERTY(bool initialFetchCompleted READ initialFetchCompleted NOTIFY initialFetchCompletedChanged)
    Q_PROPERTY(bool hasStaleData READ hasStaleData NOTIFY hasStaleDataChanged)

public:
    PlatformManager(ShutdownRegistry* registry, QObject* parent);
    // For tests: the service built from this configuration.
    PlatformManager(
        ShutdownRegistry* registry, PlatformService::PlatformServiceConfig config, QObject* parent);
    ~PlatformManager() override;

    RoomModel* roomModel() { return &_roomModel; }
    PlatformUserModel* userModel() { return &_userModel; }
    FlatPlatformUserModel* flatUserModel() { return &_flatUserModel; }
    FavoriteRoomManager* favoriteRoomManager() const { return _favoriteRoomManager; }
    int refCounter() const { return _refCounter; }
    bool initialFetchCompleted() const { return _initialFetchCompleted; }
    bool hasStaleData() const { return _hasStaleData; }

    // Takes the new total, not a step. Above 0 the service is enabled, at 0 or below it is
    // disabled.
    void setRefCounter(int value);

    void setToken(QByteArray token);
    void setChannel(GrpcSharedChannel channel);
    void setSelfUserId(QString userId);
    void setCurrentRoomId(QString roomId);
    void clearCache();

signals:
    void channelChanged(GrpcSharedChannel channel);
    void tokenChanged(QByteArray token);
    void requestClearCache();
    // Serves both as the property's notifier and as the service's on/off input.
    void refCounterChanged(int refCounter);
    void initialFetchCompletedChanged();
    void hasStaleDataChanged();
    void authenticationError(ServiceError::Code code);

private slots:
    void setInitialFetchCompleted(bool completed);
    void setHasStaleData(bool hasStaleData);

private:
    int _refCounter = 0;
    bool _initialFetchCompleted = false;
    bool _hasStaleData = false;
    // The order of these three matters: each later model is built with a pointer to the one before
    // it and, as members are destroyed in reverse, is gone before it.
    RoomModel _roomModel;
    PlatformUserModel _userModel;
    FlatPlatformUserModel _flatUserModel;
    // A child of this object, so QObject's destructor deletes it only after _roomModel, which
    // holds on to it, has been destroyed.
    FavoriteRoomManager* _favoriteRoomManager = nullptr;
};
