/*
 * Declares a Qt facade whose getters answer from cached members, so a read never waits for a
 * service thread. Requests leave as signals that carry the ids a service needs, and a bool
 * returned by a send method can only report what is known at the call. Results come back through
 * private slots or are passed on as signals of the same class. Properties with a NOTIFY signal
 * reach QML only through that signal, so a field changed without it leaves bindings stale.
 */
#pragma once

// The one object through which the interface and the application core reach the platform. It
// keeps the session (service URL, log-in and join token, company, room and subroom, the last
// error and log-in result), owns the two channels and the service objects with their threads, and
// relays requests to them and their results back. Main thread only: the services live on their own
// threads and are reached through queued connections.

#include <memory>
#include <mutex>
#include <set>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include "media/bandwidth_manager.h"
#include "media/media_stream_info.h"
#include "media/stream_enums.h"
#include "roomstate/backend_permissions.h"
#include "roomstate/chat_msg_info.h"
#include "roomstate/company.h"
#include "roomstate/media_server_info.h"
#include "roomstate/room_info_fetcher.h"
#include "roomstate/room_model.h"
#include "roomstate/shutdown_reason.h"
#include "roomstate/subroom_info.h"
#include "roomstate/user_enums.h"
#include "roomstate/user_info.h"
#include "service/authentication_service.h"
#include "service/credentials_manager.h"
#include "service/deploy_channel.h"
#include "service/error_info.h"
#include "service/grpc_shared_channel.h"
#include "service/multi_factor_code.h"
#include "service/platform_api.h"
#include "service/service_error.h"
#include "service/service_handler.h"
#include "shutdown/shutdown_handler.h"

// Forward declarations suffice here because the header holds only pointers to these types; a
// source file that calls or deletes such an object needs the full definition.
class ErrorService;
class GrpcService;
class UserModel;

// Only properties with a WRITE accessor can be assigned from QML, such as joinAllowed or
// subroomId. State, error code, room and company are read-only there, although C++ callers have
// public setters for some of them.
class ClientService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool useProductionApi READ useProductionApi CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(bool joinAllowed READ joinAllowed WRITE setJoinAllowed NOTIFY joinAllowedChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(ServiceError::Code errorCode READ errorCode NOTIFY errorCodeChanged)
    Q_PROPERTY(AuthenticationService::AuthenticationCode authenticationCode READ authenticationCode NOTIFY
            authenticationCodeChanged)
    Q_PROPERTY(QString roomId READ roomId NOTIFY roomIdChanged)
    Q_PROPERTY(QString subroomId READ subroomId WRITE setSubroomId NOTIFY subroomIdChanged)
    Q_PROPERTY(QString companyId READ companyId NOTIFY companyIdChanged)
    Q_PROPERTY(Company* company READ company NOTIFY companyChanged)
    Q_PROPERTY(BackendPermissions* backendPermissions READ backendPermissions CONSTANT)
    Q_PROPERTY(bool validService READ validService NOTIFY validServiceChanged)
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY loggedInChanged)
    Q_PROPERTY(bool coffeeBreak READ coffeeBreak WRITE setCoffeeBreak NOTIFY coffeeBreakChanged)
    Q_PROPERTY(RoomModel* roomModel READ roomModel CONSTANT)
    Q_PROPERTY(CompanyModel* companyModel READ companyModel CONSTANT)
    Q_PROPERTY(BandwidthManager::Mode bandwidthMode READ bandwidthMode WRITE setBandwidthMode NOTIFY
            bandwidthModeChanged)
    Q_PROPERTY(QString urlUsername READ urlUsername NOTIFY urlUsernameChanged)
    Q_PROPERTY(QString credentialsLastUsername READ credentialsLastUsername NOTIFY credentialsLastUsernameChanged)
    Q_PROPERTY(QString vanitySubdomain READ vanitySubdomain NOTIFY vanitySubdomainChanged)
    Q_PROPERTY(bool waitingRoomEnabled READ waitingRoomEnabled WRITE requestWaitingRoomEnabledChange NOTIFY
            waitingRoomEnabledChanged)
    Q_PROPERTY(QString waitingRoomWelcomeNote READ waitingRoomWelcomeNote WRITE
            requestWaitingRoomWelcomeNoteChange NOTIFY waitingRoomWelcomeNoteChanged)

public:
    // Q_ENUM puts the names into the meta-object, so QML and debug output can use them. Connecting
    // counts as not connected: connected() compares with Connected alone.
    enum State { Disconnected = 0, Connecting = 1, Connected = 2 };
    Q_ENUM(State)

    ClientService(ShutdownRegistry& registry, const PlatformApi& api, UserModel* userModel,
        CredentialsManager::PersistorFactory persistorFactory, QObject* parent = nullptr);
    // Members die after this body has run, in reverse order of declaration, and QObject deletes
    // remaining children only after that. Children that still touch a member must therefore be
    // gone before the body ends.
    ~ClientService() override;

    // The property is CONSTANT and has no change signal, so a binding keeps the value it read
    // first; the field has to be final before QML sees this object.
    bool useProductionApi() const { return _useProductionApi; }
    bool enabled() const { return _enabled; }
    // Derived from _state, with no field of its own. Going from Disconnected to Connecting changes
    // state but leaves this false; going from Connecting to Connected changes both, so bindings on
    // either need their own signal.
    bool connected() const { return _state == Connected; }
    bool joinAllowed() const { return _joinAllowed; }
    State state() const { return _state; }
    ServiceError::Code errorCode() const { return _errorCode; }
    AuthenticationService::AuthenticationCode authenticationCode() const { return _authenticationCode; }
    QString roomId() const { return _roomId; }
    QString subroomId() const { return _subroomId; }
    QString companyId() const { return _companyId; }
    // Null at the start, so callers and bindings have to handle the case without a company.
    Company* company() const { return _company; }
    // Points to a member held by value: it is never null, stays the same for the life of this
    // object and must not be deleted by the caller. The same goes for the room and company models
    // below.
    BackendPermissions* backendPermissions() { return &_backendPermissions; }
    bool validService() const { return _validService; }
    bool loggedIn() const { return _loggedIn; }
    bool coffeeBreak() const { return _coffeeBreak; }
    RoomModel* roomModel() { return &_roomModel; }
    CompanyModel* companyModel() { return &_companyModel; }
    BandwidthManager::Mode bandwidthMode() const { return _bandwidthMode; }
    QString urlUsername() const { return _urlUsername; }
    QString credentialsLastUsername() const { return _credentialsLastUsername; }
    QString vanitySubdomain() const { return _vanitySubdomain; }
    bool waitingRoomEnabled() const { return _waitingRoomEnabled; }
    QString waitingRoomWelcomeNote() const { return _waitingRoomWelcomeNote; }

    CredentialsManager* credentialsManager() const { return _credentialsManager; }

    // Session values that are no properties.
    QUrl serviceUrl() const { return _serviceUrl; }
    QByteArray joinToken() const { return _joinToken; }
    QByteArray loginToken() const { return _loginToken; }
    QString loggedInSelfUserId() const { return _loggedInSelfUserId; }
    bool systemSuspended() const { return _systemSuspended; }
    // Returned by value, so a caller that stores the result does not follow a later replacement;
    // grpcChannelChanged delivers the new one.
    GrpcSharedChannel grpcChannel() const { return _grpcChannel; }
    GrpcSharedChannel platformChannel() const { return _platformChannel; }
    DeployChannel::Channel deployChannel() const { return _deployChannel; }
    ShutdownReason shutdownReason() const { return _shutdownReason; }
    // Gives only the room part of a pending join; the company and subroom parts are kept beside it
    // without a getter here.
    QString pendingDirectLinkRoomId() const { return _pendingRoomId; }

    // Q_INVOKABLE makes it callable from QML. Note the order: text comes first here, but last in
    // the signals that carry chat requests.
    Q_INVOKABLE bool sendChat(QString text, QString senderId, QString subroomId);
    Q_INVOKABLE bool canSendChat(QString text) const;
    Q_INVOKABLE bool sendDirectMsgToUser(QString text, QString senderId, QString receiverId);
    Q_INVOKABLE bool sendDirectMsgToSubroom(QString text, QString senderId, QString receiverSubroomId);
    // Takes no receiver, so the room has to come from the session at the time of the call, not
    // from the caller.
    Q_INVOKABLE bool sendDirectMsgToCurrentRoom(QString text, QString senderId);
    Q_INVOKABLE void moveUsersToLobby(QStringList userIds);

    // Neither a slot, an invokable nor a WRITE accessor, so QML can read enabled but not change
    // it.
    void setEnabled(bool enabled);
    void setJoinAllowed(bool joinAllowed);
    void setBandwidthMode(BandwidthManager::Mode mode);
    void setCoffeeBreak(bool coffeeBreak);
    void setSubroomId(QString subroomId);
    // Open to C++ only; QML can reach clearErrorCode(), which is a slot, and so can reset an error
    // but not set one.
    void setErrorCode(ServiceError::Code code);
    void setState(State state);
    void setShutdownReason(ShutdownReason reason);
    void shutdownForUpdate();

    QUrl joinRoomCommandUrl() const;
    bool isMagicLoginToken() const { return _isMagicLoginToken; }
    bool lastJoinWithMagicToken() const { return _lastJoinWithMagicToken; }

    // The query keys whose values no log may show.
    static QStringList sensitiveQueryKeys();

    void enableGRPCChannel(bool enable);
    void enablePlatformGRPCChannel(bool enable);
    // The handler's create callback: a new user-stream service for the current room, wired to the
    // facade, not yet moved to its thread.
    QObject* createUserServiceObject();

    // The user-stream handler and the room-info fetcher, for tests and diagnostics.
    const ServiceHandler& userServiceHandler() const { return _userServiceHandler; }
    RoomInfoFetcher& roomInfoFetcher() { return _roomInfoFetcher; }
    void setPlatformChannel(GrpcSharedChannel channel);

signals:
    void enabledChanged();
    void joinAllowedChanged(bool joinAllowed);
    void connectedChanged(bool connected);
    void errorCodeChanged(ServiceError::Code errorCode);
    void roomIdChanged(QString roomId);
    void subroomIdChanged(QString subroomId);
    void vanitySubdomainChanged();
    // Carries no value, unlike connectedChanged; a receiver reads state() back, which over a
    // queued connection may already be a later state.
    void stateChanged();
    void validServiceChanged();
    void loggedInChanged(bool loggedIn);
    void companyIdChanged(QString companyId);
    void companyChanged();
    void coffeeBreakChanged(bool coffeeBreak);
    void bandwidthModeChanged(BandwidthManager::Mode mode);
    void authenticationCodeChanged(AuthenticationService::AuthenticationCode code);
    void urlUsernameChanged();
    void credentialsLastUsernameChanged();
    void waitingRoomEnabledChanged(bool enabled);
    void waitingRoomWelcomeNoteChanged(QString note);

    void loggedInSelfUserIdChanged(QString userId);
    void commandUrlReceived(QString command);
    void serviceUrlChanged(QString serviceUrl);
    void joinTokenChanged(QByteArray token);
    void loginTokenChanged(QByteArray loginToken);
    void roomIdAboutToChange();
    void isMagicLoginTokenChanged(bool isMagicLoginToken);
    void systemSuspendedChanged();
    void pendingDirectLinkJoinChanged();
    void deployChannelChanged(DeployChannel::Channel deployChannel);
    void grpcChannelChanged(GrpcSharedChannel channel);
    void platformChannelChanged(GrpcSharedChannel channel);
    void tokenError(ServiceError::Code code);
    void newMagicToken(QByteArray magicToken);
    void visitExitUrl(QUrl url);
    void autoLoginFailed();
    void switchCompanyFailed(QString companyId);
    void serviceConnected();
    void serviceDisconnected();

    // Passed on from the user stream or the room service.
    void userUpdate(UserInfo userInfo, QList<MediaStreamInfo> streams);
    void userLeft(QString id);
    void selfUserDowngraded();
    void newChatMsg(ChatMsgInfo chatMsg);
    void newDirectMsg(ChatMsgInfo directMessage);
    void subroomUpdate(SubroomInfo info);
    void subroomDelete(QString id);
    void subroomChangeRequestedByUser();
    void connectionLost(QString reason);
    void socketReconnected(qlonglong disconnectDuration);
    // Arguments that cross threads are copied into an event, so each custom type in these signals
    // must be copyable and known to Qt's meta-type system.
    void mediaServerListsUpdated(QList<MediaServerInfo> audioServers, QList<MediaServerInfo> videoServers);
    void requestUpstreamAccessKeyChange(QList<StreamContent::Type> contentTypes, QByteArray opaqueData);
    void sendChatStatus(bool success);
    // A signal in spite of its handler-like name: moc generates the body, so it must be emitted or
    // connected to and never defined by hand.
    void onServiceError(ErrorInfo info);

    // Requests to the services.
    void setUserPermissionFlag(QString roomId, QString userId, UserPermissionType permType, bool permValue);
    // The user id comes before the room id here, while setUserPermissionFlag takes the room first.
    // Both are QString, so swapped arguments compile without a warning.
    void requestHandStateChange(QString userId, QString roomId, UserHandState::State handState);
    void requestSwitchCompany(QString companyId);
    void sendDirectMsgToUserRequested(QString senderId, QString senderRoomId, QString senderSubroomId,
        QString receiverId, QString receiverRoomId, QString text);
    // The order flips between the two ends: room then subroom for the sender, subroom then room
    // for the receiver. All six parameters are QString, so only care at the emit and the slot
    // keeps them apart.
    void sendDirectMsgToSubroomRequested(QString senderId, QString senderRoomId, QString senderSubroomId,
        QString receiverSubroomId, QString receiverRoomId, QString text);
    void sendDirectMsgToRoomRequested(
        QString senderId, QString senderRoomId, QString senderSubroomId, QString receiverRoomId, QString text);
    // Here the subroom precedes the room, the reverse of the sender's ids in the direct message
    // signals.
    void sendChatMessageRequested(QString senderId, QString subroomId, QString roomId, QString text);
    void requestMediaServerLists();
    void userServiceFreezeRequested();
    void requestAuthRefresh();
    void requestAuthentication(QString username, QString password);
    // Emitting it without an argument clears the last user name; pass false to keep it.
    void requestLogout(bool clearLastUsername = true);
    void requestAutoLogin();
    void requestAuthenticationWithRefreshToken(QByteArray refreshToken, QString companyId);
    void requestMultiFactorAuthentication(QString code, MultiFactorCode::Type type);
    void requestResetMultiFactorAuthState();
    // Differs by one letter from the slot requestWaitingRoomEnabledChange. This signal goes out
    // with the room id, the slot takes the wish from the interface, and waitingRoomEnabledChanged
    // announces the stored value.
    void requestWaitingRoomEnabledChanged(QString roomId, bool enabled);
    void requestWaitingRoomWelcomeNoteChanged(QString roomId, QString note);
    void requestMoveUsersToLobby(QString roomId, QStringList userIds);
    void requestAddFakeUser(QString roomId, QString userId, bool vip, int count);
    void requestRemoveFakeUser(QString roomId, QString userId);

public slots:
    // Leaving out the second argument passes a null QString, for which isEmpty() is true; it means
    // no particular subroom was named.
    void joinRoom(QString roomId, QString subroomId = QString());
    void leaveRoom();
    void switchCompany(QString companyId);
    void clearErrorCode();
    // Takes a QUrl, whereas serviceUrlChanged carries a QString, so the signal cannot be connected
    // straight back to this slot.
    void setServiceUrl(QUrl newServiceUrl);
    void forceRefreshConnection();
    void freezeUserService() { }
    void setDeployChannel(DeployChannel::Channel deployChannel);
    void onVersionCheckError(ServiceError::Code errorCode);
    // This is the WRITE accessor of waitingRoomEnabled, while reading returns _waitingRoomEnabled.
    // Do not rely on an assignment showing up in the next read; wait for
    // waitingRoomEnabledChanged.
    void requestWaitingRoomEnabledChange(bool enableWaitingRoom);
    void requestWaitingRoomWelcomeNoteChange(QString waitingRoomWelcomeNote);

private slots:
    // The bool knows only two cases, so Connecting cannot be reported through this slot.
    void userServiceStatusChanged(bool connected);
    void userServiceError(ServiceError::Code errorCode);
    void handleUserUpdate(UserInfo userInfo, QList<MediaStreamInfo> streams);
    void handleNewChatMsg(ChatMsgInfo chatMsg);
    void handleUserLeft(QString id);
    void handleSubroomUpdate(SubroomInfo info);
    void handleSubroomDelete(QString id);
    // Has no room parameter although the setUserPermissionFlag signal needs one; the room must be
    // taken from the session. changeHandState stands in the same relation to
    // requestHandStateChange.
    void modifyUserPermissionFlag(QString userId, UserPermissionType permType, bool permValue);
    void changeHandState(QString userId, UserHandState::State handState);
    void updateCompany();
    void setCompanyId(QString companyId);
    void setLoggedInSelfUserId(QString userId);
    void setAuthenticationCode(AuthenticationService::AuthenticationCode authenticationFailure);
    // Both waiting room values arrive in one call, but each has its own change signal.
    void updateWaitingRoomState(bool waitingRoomEnabled, QString waitingRoomWelcomeNote);
    void checkDirectLinkJoin();
    void setLoginToken(QByteArray loginToken);
    void setVanitySubdomain(QString vanitySubdomain);
    void updateConnection();

private:
    void createGrpcService();
    void createAuthenticationService();
    void createCredentialsManager(const PlatformApi& api, const CredentialsManager::PersistorFactory& factory);
    void createErrorService();
    // Tracks a service object, deletes it on the shutdown request and moves it to its own thread.
    void startService(QObject* service, QObject** pointer, const QString& threadName);

    void processServiceUrl(const QUrl& url);
    void processCommandUrl(const QUrl& url);
    // Gets only the query part of a command URL; scheme, host and path are out of its reach and
    // have to be judged before the call. The same holds for processLoginCmd.
    void processJoinRoomCmd(const QUrlQuery& query);
    void processLoginCmd(const QUrlQuery& query);
    // Company, room and subroom describe one target and are set together, so that a new link
    // cannot be mixed with the rest of an earlier one.
    void setPendingDirectLinkJoin(QString companyId, QString roomId, QString subroomId);
    void setSystemSuspended(bool suspended);
    // Counterpart of createUserServiceObject(); it takes the same plain QObject pointer that the
    // create callback returns.
    void destroyUserServiceObject(QObject* service);

    // Declared first, so it is built before every other member and destroyed after them; moving it
    // down would change that order.
    ShutdownMonitor _monitor;
    bool _useProductionApi = false;
    bool _enabled = false;
    bool _joinAllowed = false;
    State _state = Disconnected;
    ServiceError::Code _errorCode = ServiceError::Code::NoError;
    AuthenticationService::AuthenticationCode _authenticationCode = AuthenticationService::AuthenticationCode::NoError;
    QString _roomId;
    QString _subroomId;
    QString _companyId;
    Company* _company = nullptr;
    bool _validService = false;
    bool _loggedIn = false;
    bool _coffeeBreak = false;
    BandwidthManager::Mode _bandwidthMode = BandwidthManager::Normal;
    QString _urlUsername;
    QString _credentialsLastUsername;
    QString _vanitySubdomain;
    bool _waitingRoomEnabled = false;
    QString _waitingRoomWelcomeNote;

    QUrl _serviceUrl;
    QString _hostname;
    qint32 _port = 0;
    QByteArray _joinToken;
    QByteArray _loginToken;
    // These three fields form one pending join and only make sense as a set.
    QString _pendingCompanyId;
    QString _pendingRoomId;
    QString _pendingSubroomId;
    QString _loggedInSelfUserId;
    QUrl _exitUrl;
    bool _isMagicLoginToken = false;
    bool _lastJoinWithMagicToken = false;
    QString _platformApiHost;
    GrpcSharedChannel _grpcChannel;
    GrpcSharedChannel _platformChannel;
    // A std::string because gRPC's C++ credential options take PEM root certificates in that type,
    // so no conversion from QString is needed.
    std::string _rootCertificates;
    qint64 _stageAppearanceTime = 0;
    DeployChannel::Channel _deployChannel = DeployChannel::Stable;
    ShutdownReason _shutdownReason = ShutdownReason::None;
    bool _systemSuspended = false;

    // A non-null value does not prove that the object still exists, since it may have been deleted
    // on its own thread before the clearing notification ran here. Reach the services through
    // connections, not direct calls.
    GrpcService* _grpcService = nullptr;
    AuthenticationService* _authenticationService = nullptr;
    ErrorService* _errorService = nullptr;
    // The service objects not yet destroyed, known at once on their own threads: the pointers above
    // are cleared only when the queued notification arrives, too late for the destructor.
    struct LiveServices {
        // Guards the set below, which several threads use. It is not recursive, and a service
        // thread may need it to finish, so do not wait for such a thread while holding it.
        std::mutex mutex;
        // The pointers serve as identities: an entry whose object is being destroyed may be looked
        // up and erased, but not used as its original type.
        std::set<QObject*> objects;
    };
    // Shared so that a callback holding a copy can still use the mutex and set after this object
    // is gone. With two such callbacks the count is 3, and 2 remain once the facade's own
    // reference is released.
    std::shared_ptr<LiveServices> _liveServices = std::make_shared<LiveServices>();
    CredentialsManager* _credentialsManager = nullptr;
    // Handed in through the constructor rather than created here, so it has to outlive every use
    // by this object.
    UserModel* _userModel = nullptr;

    RoomModel _roomModel;
    CompanyModel _companyModel;
    BackendPermissions _backendPermissions;
    // Declared after the models, so it and the fetcher below are destroyed while the models and
    // permissions still exist. Keep that order if either may touch them during teardown.
    ServiceHandler _userServiceHandler;
    RoomInfoFetcher _roomInfoFetcher;
};
