#pragma once

// The company directory's poller on its own worker thread: while enabled with a channel and a
// log-in token it fetches the visible rooms, who is where, and the details of those people, keeps
// both in caches and emits only the differences.

#include <chrono>
#include <functional>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#ifndef Q_MOC_RUN // moc cannot parse every generated message header, and needs none of them
#include <google/protobuf/map.h>

#include "common/room.pb.h"
#include "common/user.pb.h"
#include "roomStateService/roomStateService.pb.h"
#endif
#include "directory/platform_user.h"
#include "roomstate/room_info.h"
#include "service/grpc_shared_channel.h"
#include "service/service_error.h"

class PlatformService : public QObject {
    Q_OBJECT

public:
    using RoomMap = google::protobuf::Map<std::string, common::Room>;
    using RoomStatusMap = google::protobuf::Map<std::string, roomStateService::RoomInfo>;
    using UserMap = google::protobuf::Map<std::string, common::User>;

    struct PlatformServiceConfig {
        std::function<RoomMap(const GrpcSharedChannel&, const QByteArray&)> fetchRooms;
        std::function<RoomStatusMap(const GrpcSharedChannel&, const QByteArray&, const QSet<QString>&)>
            fetchRoomStatus;
        std::function<UserMap(const GrpcSharedChannel&, const QByteArray&, const QList<QString>&)> fetchUsers;
        std::chrono::milliseconds refreshInterval { 10000 };
        std::chrono::seconds userDetailsMaxAge { 300 };
        bool verboseLogging = false;
    };

    static constexpr int userDetailsChunkSize = 100;
    static constexpr int staleAfterFailures = 5;

    // The configuration the client uses: the platform calls with 10 s deadlines.
    static PlatformServiceConfig defaultConfig();

    explicit PlatformService(QObject* parent);
    // Throws flog::exception "invalid config" for a missing fetch function or a too long interval.
    PlatformService(PlatformServiceConfig config, QObject* parent);

    void setEnabled(bool enabled);
    void setToken(QByteArray token);
    void setGrpcChannel(GrpcSharedChannel channel);
    void setSelfUserId(QString userId);
    // Reports every cached room and user as removed and starts a fresh first fetch.
    void clearCache();

    // Test access.
    bool isRefreshTimerActive() const { return _refreshTimer.isActive(); }

signals:
    void enabledChanged(bool enabled);
    void tokenChanged(QByteArray token);
    void roomsUpdated(QList<RoomInfo> rooms);
    void roomsRemoved(QStringList roomIds);
    void usersUpdated(QList<PlatformUserInfo> users);
    void usersRemoved(QStringList users);
    void grpcChannelChanged();
    void selfUserIdChanged(QString userId);
    void hasStaleDataChanged(bool hasStaleData);
    void initialFetchCompletedChanged(bool completed);
    void authenticationError(ServiceError::Code code);

private slots:
    void updateRefreshTimer(bool forceImmediateRefresh = false);
    void update();

private:
    struct UserChanges {
        QSet<QString> updated;
        QSet<QString> removed;
    };

    QSet<QString> applyRooms(const RoomMap& rooms);
    void mergeRoomUsers(const RoomStatusMap& status, UserChanges& changes);
    QList<QString> usersNeedingDetails() const;
    QSet<QString> applyUserDetails(const UserMap& users);
    void emitUserChanges(const UserChanges& changes);
    void recordResult(ServiceError::Code code);

    bool _enabled = false;
    bool _initialFetchCompleted = false;
    int _failureCount = 0;
    GrpcSharedChannel _channel;
    QByteArray _token;
    QMap<QString, RoomInfo> _roomCache;
    QTimer _refreshTimer;
    QString _selfUserId;
    QDeadlineTimer _nextRefresh { 0, Qt::CoarseTimer };
    QMap<QString, PlatformUserInfo> _userCache;
    // Users whose name came from a non-empty profile: the room status no longer overwrites it, so
    // the name does not flip between the two sources every cycle.
    QSet<QString> _profileNamed;
    PlatformServiceConfig _config;
};
