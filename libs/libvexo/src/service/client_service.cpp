/*
 * Turns service URLs, launch links and user requests into a room connection and a platform
 * session, and publishes the state of both as change signals. setServiceUrl() is the way in:
 * processServiceUrl() splits a URL into host, port, token, room and subroom, and
 * updateConnection() then works out which channels and whether a user stream should exist.
 * joinRoom(), leaveRoom() and setSubroomId() build such a URL too, so the join values change in
 * one place. The gRPC, authentication and error workers run on their own threads and are reached
 * by signals. The login token doubles as the join token for rooms on the platform's host, which is
 * why the two are compared so often.
 */
#include "service/client_service.h"

#include <sstream>

#include <QMetaEnum>
#include <QRegularExpression>
#include <QThread>

#include "appservices/system_utilities.h"
#include "base/utils_base.h"
#include "core/deployment.h"
#include "core/flog.h"
#include "core/utils.h"
#include "media/proxy_manager.h"
#include "roomstate/subroom.h"
#include "roomstate/user_stream_service.h"
#include "roomstate/user_model.h"
#include "service/error_service.h"
#include "service/grpc_channel.h"
#include "service/grpc_service.h"

namespace {

const QString tokenKey = QStringLiteral("token");
// Internal mark that setLoginToken() adds to a URL when just the token was renewed.
// processServiceUrl() reads it to keep the running stream and takes it out before the URL is
// stored.
const QString refreshedTokenKey = QStringLiteral("refreshedToken");
const QString roomIdKey = QStringLiteral("roomId");
const QString subroomIdKey = QStringLiteral("subroomId");
const QString magicTokenKey = QStringLiteral("magicToken");
const QString vanitySubdomainKey = QStringLiteral("vanitySubdomain");
const QString exitUrlKey = QStringLiteral("exitUrl");
const QString companyIdKey = QStringLiteral("companyId");
const QString usernameKey = QStringLiteral("username");
const QString passwordKey = QStringLiteral("password");
// A URL with this host is a command whose path names what to do; a URL with another host is the
// address of a room.
const QString commandHost = QStringLiteral("cmd");
const QString joinRoomCommand = QStringLiteral("joinRoom");
const QString loginCommand = QStringLiteral("login");
const QString clientScheme = QStringLiteral("korvanta");
constexpr int maxChatBytes = 5000;
constexpr int defaultPort = 443;

flog::field objField() { return flog::field("obj", "ClientService"); }

// Works for enums registered with Q_ENUM. valueToKey() returns null for a value that has no name,
// and the fallback keeps that null out of the log stream.
template <typename E> const char* keyOf(E value)
{
    const char* key = QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value));
    return key ? key : "invalid";
}

// Base64 with the standard alphabet; characters outside it (line breaks too) are skipped, so a
// damaged value never makes the decoding fail.
QByteArray decodeBase64Lenient(const QString& text)
{
    QByteArray kept;
    const QByteArray bytes = text.toUtf8();
    kept.reserve(bytes.size());
    for (char c : bytes) {
        // The URL-safe characters '-' and '_' are skipped as well, so senders have to use '+' and
        // '/', as toBase64() does by default.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
            || c == '=') {
            kept.append(c);
        }
    }
    return QByteArray::fromBase64(kept);
}

QString queryValue(const QUrlQuery& query, const QString& key)
{
    // Full decoding turns %2B, %2F and %3D back into '+', '/' and '=', which Base64 values need
    // before they are decoded.
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

// Returns a changed copy. Duplicates of the key are all removed, and the new item goes to the end
// of the query.
QUrl replaceQueryItem(const QUrl& url, const QString& key, const QString& value)
{
    QUrl result = url;
    QUrlQuery query(url);
    query.removeAllQueryItems(key);
    // QUrlQuery expects values that are already encoded. The Base64 text "a+b=" goes in as
    // "a%2Bb%3D", so its '=' can't be mistaken for a delimiter and queryValue() gets the same text
    // back.
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    result.setQuery(query);
    return result;
}

// The port of the platform's services: the deployment's (443 in production), unless a proxy
// forces 443.
int platformPort() { return ProxyManager::effectivePort(deployment::platformApiPort()); }

} // namespace

// Wires the models first and starts the workers last. updateConnection() isn't called here, so
// channels wait for the first change that triggers it, such as setEnabled(). A null userModel is
// accepted, and the connections to it are then left out.
ClientService::ClientService(ShutdownRegistry& registry, const PlatformApi& api, UserModel* userModel,
    CredentialsManager::PersistorFactory persistorFactory, QObject* parent)
    : QObject(parent)
    , _monitor(registry, this)
    , _useProductionApi(api.isProduction())
    , _platformApiHost(api.host())
    , _rootCertificates(defaultRootCertificatesPem())
    , _userModel(userModel)
    , _roomModel(this)
    , _companyModel(this)
    , _backendPermissions(this)
    , _userServiceHandler(
          &registry, QStringLiteral("userService"), [this] { return createUserServiceObject(); },
          [this](QObject* service) { destroyUserServiceObject(service); })
{
    setObjectName(QStringLiteral("ClientService"));

    if (_userModel) {
        // The model's requests carry no room id. They pass through slots here, which add _roomId
        // or refuse when there is no room, before they go on to GrpcService.
        connect(_userModel, &UserModel::modifyUserPermissionFlag, this, &ClientService::modifyUserPermissionFlag);
        connect(_userModel, &UserModel::requestHandStateChange, this, &ClientService::changeHandState);
        connect(this, &ClientService::userUpdate, _userModel, &UserModel::userUpdate);
        connect(this, &ClientService::userLeft, _userModel, &UserModel::userLeft);
        connect(this, &ClientService::selfUserDowngraded, _userModel, &UserModel::selfUserDowngraded);
    }
    // Runs inside setState() when Connected is left, for Connecting as well as for Disconnected. A
    // stream that merely reports a lost connection therefore also gets new channels.
    connect(this, &ClientService::serviceDisconnected, this, [this] {
        if (_userModel) {
            _userModel->clearUsers();
        }
        // A stream ended by a suspend is no lost connection: the room channel stays while the
        // system sleeps, and the resume starts the next stream on it.
        if (!_systemSuspended) {
            forceRefreshConnection();
        }
    });
    connect(this, &ClientService::roomIdChanged, &_roomModel, &RoomModel::setCurrentRoomId);
    if (_userModel) {
        connect(this, &ClientService::roomIdChanged, _userModel, &UserModel::clearUsers);
    }
    connect(this, &ClientService::roomIdChanged, &_roomInfoFetcher, &RoomInfoFetcher::setRoomId);
    // While connected, the running stream supplies the room list, so a company change empties the
    // list only in the other states.
    connect(this, &ClientService::companyIdChanged, this, [this] {
        if (_state != Connected) {
            _roomModel.clear();
        }
    });
    // Qt calls slots in the order they were connected, so _company is already looked up again when
    // checkDirectLinkJoin(), connected below to the same signal, runs.
    connect(this, &ClientService::companyIdChanged, this, &ClientService::updateCompany);
    connect(&_companyModel, &CompanyModel::sizeChanged, this, &ClientService::updateCompany);
    connect(this, &ClientService::grpcChannelChanged, &_roomInfoFetcher, &RoomInfoFetcher::setChannel);
    connect(this, &ClientService::joinTokenChanged, &_roomInfoFetcher, &RoomInfoFetcher::setToken);
    // A join from a launch link may have to wait for the log-in, the right company and the
    // join-allowed flag. A change in one of them tries the pending join again.
    connect(this, &ClientService::joinAllowedChanged, this, &ClientService::checkDirectLinkJoin);
    connect(this, &ClientService::companyIdChanged, this, &ClientService::checkDirectLinkJoin);
    connect(this, &ClientService::loggedInChanged, this, &ClientService::checkDirectLinkJoin);
    // Without this the pending join would stay, and the next of the signals above would ask for
    // the same failed switch again.
    connect(this, &ClientService::switchCompanyFailed, this,
        [this] { setPendingDirectLinkJoin(QString(), QString(), QString()); });
    SystemUtilities* systemUtilities = SystemUtilities::instance();
    connect(systemUtilities, &SystemUtilities::aboutToBeSuspended, this, [this] { setSystemSuspended(true); });
    connect(systemUtilities, &SystemUtilities::unsuspended, this, [this] { setSystemSuspended(false); });
    // These four inputs lead to one function that works out the whole connection afresh, so the
    // order in which they change doesn't matter.
    connect(this, &ClientService::systemSuspendedChanged, this, &ClientService::updateConnection);
    connect(this, &ClientService::enabledChanged, this, &ClientService::updateConnection);
    connect(this, &ClientService::joinAllowedChanged, this, &ClientService::updateConnection);
    connect(this, &ClientService::serviceUrlChanged, this, &ClientService::updateConnection);
    connect(&_roomInfoFetcher, &RoomInfoFetcher::roomInfoFetched, this,
        [this](RoomInfo info) { _roomModel.updateRooms({ info }); });
    connect(&_roomInfoFetcher, &RoomInfoFetcher::roomInfoError, this, &ClientService::setErrorCode);

    createGrpcService();
    createAuthenticationService();
    // Has to come after createAuthenticationService(): the connections between the two are made in
    // here and are skipped while _authenticationService is null.
    createCredentialsManager(api, persistorFactory);
    createErrorService();
}

ClientService::~ClientService()
{
    // Service objects still alive (no shutdown ran, or their end is still on its way here) end with
    // their threads. Held, the lock keeps each listed object from passing its destroyed signal.
    std::lock_guard<std::mutex> lock(_liveServices->mutex);
    for (QObject* service : _liveServices->objects) {
        // Cuts only the connections to this object. The one that takes the service out of the set
        // has no tie to the facade and still runs later, with its own handle on the set and the
        // mutex.
        QObject::disconnect(service, nullptr, this, nullptr);
        // deleteLater() can be called from another thread: it posts the deletion to the event loop
        // of the service's own thread.
        service->deleteLater();
    }
}

// Hands a finished service over to its own thread. pointer is the address of the member that holds
// the service, and it is set to null once the service is gone.
void ClientService::startService(QObject* service, QObject** pointer, const QString& threadName)
{
    connect(&_monitor, &ShutdownMonitor::shutdownRequested, service, &QObject::deleteLater);
    // With this object as context the lambda runs on the facade's thread, queued behind the actual
    // destruction. Until it has run, the member still holds the old address, so compare it but
    // don't dereference it during a shutdown.
    connect(service, &QObject::destroyed, this, [pointer] { *pointer = nullptr; });
    {
        std::lock_guard<std::mutex> lock(_liveServices->mutex);
        _liveServices->objects.insert(service);
    }
    // Runs on the service's thread as it is destroyed; holds no reference to this facade.
    connect(service, &QObject::destroyed, [live = _liveServices, service] {
        std::lock_guard<std::mutex> lock(live->mutex);
        live->objects.erase(service);
    });
    _monitor.add(service);
    // From here on the service belongs to its new thread. Callers therefore make their direct
    // calls, such as setChannel(), before startService().
    utils::runOnNewThread(service, threadName, QThread::InheritPriority);
}

void ClientService::createGrpcService()
{
    auto* service = new GrpcService();
    _grpcService = service;
    // Connected before the service moves, yet delivered on its thread afterwards: Qt chooses
    // between a direct and a queued call at each emit, by the thread the receiver lives in at that
    // moment. Queued arguments are copied, so their types must be known to Qt's meta-type system.
    connect(this, &ClientService::requestAddFakeUser, service, &GrpcService::addFakeUser);
    connect(this, &ClientService::requestRemoveFakeUser, service, &GrpcService::removeFakeUser);
    connect(this, &ClientService::sendChatMessageRequested, service, &GrpcService::sendChat);
    connect(this, &ClientService::sendDirectMsgToUserRequested, service, &GrpcService::sendDirectMsgToUser);
    connect(this, &ClientService::sendDirectMsgToSubroomRequested, service, &GrpcService::sendDirectMsgToSubroom);
    connect(this, &ClientService::sendDirectMsgToRoomRequested, service, &GrpcService::sendDirectMsgToRoom);
    connect(this, &ClientService::setUserPermissionFlag, service, &GrpcService::setUserPermissionFlag);
    connect(this, &ClientService::requestHandStateChange, service, &GrpcService::changeHandState);
    connect(this, &ClientService::requestWaitingRoomEnabledChanged, service,
        &GrpcService::requestWaitingRoomEnabledChange);
    connect(this, &ClientService::requestWaitingRoomWelcomeNoteChanged, service,
        &GrpcService::requestWaitingRoomWelcomeNoteChange);
    connect(this, &ClientService::requestMoveUsersToLobby, service, &GrpcService::moveUsersToLobby);
    connect(this, &ClientService::joinTokenChanged, service, &GrpcService::setToken);
    connect(this, &ClientService::grpcChannelChanged, service, &GrpcService::setChannel);
    connect(service, &GrpcService::sendChatStatus, this, &ClientService::sendChatStatus);
    connect(service, &GrpcService::serviceError, this, &ClientService::onServiceError);
    connect(&_roomModel, &RoomModel::requestRoomFeatureChange, service, &GrpcService::requestRoomFeatureChange);
    connect(service, &GrpcService::roomsUpdated, &_roomModel, &RoomModel::updateRooms);
    // The signals above report later changes only, so the current channel and token are handed
    // over directly while the service is still on this thread.
    service->setChannel(_grpcChannel);
    service->setToken(_joinToken);
    startService(service, reinterpret_cast<QObject**>(&_grpcService), QStringLiteral("GrpcServiceThread"));
}

void ClientService::createAuthenticationService()
{
    auto* service = new AuthenticationService();
    _authenticationService = service;
    connect(this, &ClientService::platformChannelChanged, service, &AuthenticationService::setChannel);
    connect(this, &ClientService::requestSwitchCompany, service, &AuthenticationService::switchCompany);
    connect(this, &ClientService::newMagicToken, service, &AuthenticationService::setMagicToken);
    connect(this, &ClientService::requestAuthRefresh, service, &AuthenticationService::refreshAuthentication);
    connect(this, &ClientService::requestResetMultiFactorAuthState, service,
        &AuthenticationService::resetMultiFactorAuthState);
    connect(this, &ClientService::tokenError, service, &AuthenticationService::onTokenError);
    connect(this, &ClientService::requestAuthentication, service, &AuthenticationService::authenticate);
    // Explicitly queued, so the log-in doesn't run inside the emit, whichever thread the service
    // lives in.
    connect(this, &ClientService::requestAuthenticationWithRefreshToken, service,
        &AuthenticationService::authenticateWithRefreshToken, Qt::QueuedConnection);
    connect(this, &ClientService::requestMultiFactorAuthentication, service,
        &AuthenticationService::finishMultiFactorAuthentication);
    connect(this, &ClientService::requestLogout, service, &AuthenticationService::logout);
    // Ends what a magic link brought along: the vanity subdomain and the mark that the log-in came
    // from such a link. Token and company id are updated through signals of their own.
    connect(service, &AuthenticationService::logoutCompleted, this, [this] {
        setVanitySubdomain(QString());
        if (_isMagicLoginToken) {
            _isMagicLoginToken = false;
            emit isMagicLoginTokenChanged(false);
        }
    });
    connect(service, &AuthenticationService::authenticateWithRefreshTokenFailed, this, &ClientService::autoLoginFailed);
    connect(service, &AuthenticationService::tokenChanged, this, &ClientService::setLoginToken);
    connect(service, &AuthenticationService::companyIdChanged, this, &ClientService::setCompanyId);
    connect(service, &AuthenticationService::newVanitySubdomain, this, &ClientService::setVanitySubdomain);
    connect(service, &AuthenticationService::versionCheckFailure, this, &ClientService::onVersionCheckError);
    connect(service, &AuthenticationService::authenticationCodeChanged, this, &ClientService::setAuthenticationCode);
    connect(service, &AuthenticationService::switchCompanyFailed, this, &ClientService::switchCompanyFailed);
    connect(service, &AuthenticationService::loggedInUserIdChanged, this, &ClientService::setLoggedInSelfUserId);
    // A room joined with a token of its own, from an outside URL, doesn't depend on the log-in and
    // is kept. Only a join that used the login token ends here.
    connect(service, &AuthenticationService::loginTokenStale, this, [this] {
        if (_joinToken == _loginToken) {
            setServiceUrl(QUrl());
        }
    });
    connect(service, &AuthenticationService::newCompanyInfos, &_companyModel, &CompanyModel::updateCompanyList);
    connect(service, &AuthenticationService::backendPermissionsInfoUpdated, &_backendPermissions,
        &BackendPermissions::update);
    startService(service, reinterpret_cast<QObject**>(&_authenticationService),
        QStringLiteral("AuthenticationServiceThread"));
}

void ClientService::createCredentialsManager(
    const PlatformApi& api, const CredentialsManager::PersistorFactory& factory)
{
    // The manager is a child of this object and stays on its thread, so its signals to and from
    // the authentication service cross threads and are queued.
    _credentialsManager = new CredentialsManager(api, factory, this);
    if (_authenticationService) {
        connect(_credentialsManager, &CredentialsManager::refreshTokenCredentialsReady, _authenticationService,
            &AuthenticationService::authenticateWithRefreshToken);
        connect(_credentialsManager, &CredentialsManager::usernameCredentialsReady, _authenticationService,
            &AuthenticationService::authenticate);
        connect(_authenticationService, &AuthenticationService::saveCredentialsRequested, _credentialsManager,
            &CredentialsManager::storeCredentials);
        connect(_authenticationService, &AuthenticationService::saveLastUsernameRequested, _credentialsManager,
            &CredentialsManager::storeLastUsername);
        connect(_authenticationService, &AuthenticationService::clearCredentialsRequested, _credentialsManager,
            &CredentialsManager::clearCredentials);
    }
    connect(_credentialsManager, &CredentialsManager::lastUsernameCredentialsReady, this, [this](QString username) {
        if (username != _credentialsLastUsername) {
            _credentialsLastUsername = username;
            emit credentialsLastUsernameChanged();
        }
    });
    // Missing credentials and a failed refresh-token log-in both end in autoLoginFailed, so
    // whoever sends requestAutoLogin has one failure signal to watch.
    connect(_credentialsManager, &CredentialsManager::credentialsEmpty, this, &ClientService::autoLoginFailed);
    connect(this, &ClientService::requestAutoLogin, _credentialsManager, &CredentialsManager::requestCredentials);
}

// Unlike createGrpcService(), this hands over no first channel or token. It runs in the
// constructor, before updateConnection() has opened the platform channel, so the first values
// arrive by signal.
void ClientService::createErrorService()
{
    auto* service = new ErrorService();
    _errorService = service;
    connect(this, &ClientService::platformChannelChanged, service, &ErrorService::setChannel);
    connect(this, &ClientService::joinTokenChanged, service, &ErrorService::setToken);
    // onServiceError is a signal of this class. It gathers the detailed errors of GrpcService and
    // of the user streams and passes them to the error service.
    connect(this, &ClientService::onServiceError, service, &ErrorService::onError);
    startService(service, reinterpret_cast<QObject**>(&_errorService), QStringLiteral("ErrorServiceThread"));
}

// --- Properties and session values ---

void ClientService::setEnabled(bool enabled)
{
    // The setters here return early on an unchanged value. That matters because the change signals
    // drive updateConnection() and other slots, which may call setters again.
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    emit enabledChanged();
}

void ClientService::setJoinAllowed(bool joinAllowed)
{
    if (joinAllowed == _joinAllowed) {
        return;
    }
    // updateConnection() holds the user stream back while this is false. The same change to false
    // lets checkDirectLinkJoin() carry out a pending join.
    _joinAllowed = joinAllowed;
    FLOG_DEBUG << "joinAllowed" << objField() << flog::field("joinAllowed", joinAllowed);
    emit joinAllowedChanged(joinAllowed);
}

void ClientService::setBandwidthMode(BandwidthManager::Mode mode)
{
    if (mode == _bandwidthMode) {
        return;
    }
    // Kept as well as sent, since createUserServiceObject() gives the current value to each new
    // stream. The coffee break and the deploy channel work the same way.
    _bandwidthMode = mode;
    emit bandwidthModeChanged(mode);
}

void ClientService::setCoffeeBreak(bool coffeeBreak)
{
    if (coffeeBreak == _coffeeBreak) {
        return;
    }
    FLOG_INFO << "setting coffee break" << objField() << flog::field("enable", coffeeBreak);
    _coffeeBreak = coffeeBreak;
    emit coffeeBreakChanged(coffeeBreak);
}

void ClientService::setDeployChannel(DeployChannel::Channel deployChannel)
{
    if (deployChannel == _deployChannel) {
        return;
    }
    _deployChannel = deployChannel;
    emit deployChannelChanged(deployChannel);
}

void ClientService::setState(State state)
{
    if (state == _state) {
        return;
    }
    const State previous = _state;
    FLOG_INFO << "ClientService state changed" << objField() << flog::field("newState", keyOf(state))
              << flog::field("prevState", keyOf(previous));
    // Stored before the signals go out, so slots that ask for the state see the new one.
    _state = state;
    emit stateChanged();
    // The old error is cleared before serviceConnected is sent, so its listeners don't find an
    // error from the attempt before.
    if (state == Connected) {
        setErrorCode(ServiceError::Code::NoError);
    }
    // Only entering or leaving Connected counts. Going from Connecting to Disconnected sends
    // stateChanged but neither serviceDisconnected nor connectedChanged, so a failed attempt
    // doesn't force a refresh of the channels.
    if ((state == Connected) != (previous == Connected)) {
        if (state == Connected) {
            emit serviceConnected();
        } else {
            emit serviceDisconnected();
        }
        emit connectedChanged(state == Connected);
    }
    // The room's record is fetched by calls only while there is no user stream.
    _roomInfoFetcher.setEnabled(state == Disconnected);
}

void ClientService::setErrorCode(ServiceError::Code code)
{
    // Repeating the current code sends nothing and has no further effect. The code has to go back
    // to NoError in between before the same error is announced again.
    if (code == _errorCode) {
        return;
    }
    _errorCode = code;
    emit errorCodeChanged(code);
    // Has to come before the URL is cleared below, since that empties _joinToken and the
    // comparison would no longer tell whose token failed. An error on a foreign join token says
    // nothing about the log-in and isn't passed on.
    if (_joinToken == _loginToken && ServiceError::isAuthenticationError(code)) {
        emit tokenError(code);
    }
    // A fatal error leaves the room. The empty URL doesn't reset the error code in
    // setServiceUrl(), so the reason stays visible afterwards.
    if (ServiceError::isFatal(code)) {
        setServiceUrl(QUrl());
    }
    FLOG_INFO << "ClientService setting error code" << objField() << flog::field("errorCode", keyOf(code));
}

void ClientService::clearErrorCode() { setErrorCode(ServiceError::Code::NoError); }

void ClientService::onVersionCheckError(ServiceError::Code errorCode)
{
    // Other failures of the version check are dropped, so a check that merely couldn't be made
    // doesn't replace the current error.
    if (errorCode == ServiceError::Code::VersionOutdated) {
        setErrorCode(ServiceError::Code::VersionOutdated);
    }
}

void ClientService::setAuthenticationCode(AuthenticationService::AuthenticationCode code)
{
    if (code == _authenticationCode) {
        return;
    }
    FLOG_DEBUG << "authentication code changed" << objField() << flog::field("previous", keyOf(_authenticationCode))
               << flog::field("next", keyOf(code));
    _authenticationCode = code;
    emit authenticationCodeChanged(code);
    // The argument false keeps the last user name, which can then be offered again at the next
    // log-in.
    if (code == AuthenticationService::AuthenticationCode::RefreshTokenExpired && _credentialsManager) {
        _credentialsManager->clearCredentials(false);
    } else if (code == AuthenticationService::AuthenticationCode::Busy) {
        leaveRoom();
    }
}

void ClientService::setLoginToken(QByteArray loginToken)
{
    if (loginToken == _loginToken) {
        return;
    }
    // The comparison below needs the old value: a room was joined with the login token if
    // _joinToken still equals what _loginToken was until now.
    const QByteArray previous = _loginToken;
    _loginToken = loginToken;
    emit loginTokenChanged(_loginToken);
    // Example: with token A in use for both, a refresh to B puts B and the refresh mark into the
    // URL, and the stream goes on with B. The check for an empty previous token keeps a first
    // log-in from matching an empty _joinToken. An empty new token, as on log-out, leaves the URL
    // alone.
    if (!previous.isEmpty() && _joinToken == previous && !_loginToken.isEmpty()) {
        FLOG_DEBUG << "refreshing joinToken based on loginToken" << objField();
        QUrl url = replaceQueryItem(_serviceUrl, tokenKey, QString::fromLatin1(_loginToken.toBase64()));
        url = replaceQueryItem(url, refreshedTokenKey, QStringLiteral("1"));
        setServiceUrl(url);
    }
    // Follows from whether there is a token, so replacing A by B sends loginTokenChanged but no
    // loggedInChanged.
    const bool loggedIn = !_loginToken.isEmpty();
    if (loggedIn != _loggedIn) {
        _loggedIn = loggedIn;
        emit loggedInChanged(loggedIn);
    }
}

void ClientService::setCompanyId(QString companyId)
{
    if (companyId == _companyId) {
        return;
    }
    _companyId = companyId;
    emit companyIdChanged(companyId);
}

void ClientService::setLoggedInSelfUserId(QString userId)
{
    if (userId == _loggedInSelfUserId) {
        return;
    }
    _loggedInSelfUserId = userId;
    emit loggedInSelfUserIdChanged(userId);
}

void ClientService::updateCompany()
{
    // Also runs when the size of the company list changes, because the company id can arrive
    // before the company's details. The comparison is by address, so companyChanged reports
    // another object, not changed fields in the same one.
    Company* company = _companyModel.getCompanyById(_companyId);
    if (company != _company) {
        _company = company;
        emit companyChanged();
    }
}

void ClientService::setVanitySubdomain(QString vanitySubdomain)
{
    // The value can come from a launch link as well as from the platform. "acme-2" passes, while
    // "Acme" and "a.b" are emptied. A bad value also replaces an earlier good one with the empty
    // string.
    static const QRegularExpression valid(QStringLiteral("^[a-z0-9-]*$"));
    if (!vanitySubdomain.isEmpty() && !valid.match(vanitySubdomain).hasMatch()) {
        FLOG_ERROR << "vanity subdomain is not valid, will empty it" << objField()
                   << flog::field("vanitySubdomain", vanitySubdomain);
        vanitySubdomain.clear();
    }
    if (vanitySubdomain == _vanitySubdomain) {
        return;
    }
    _vanitySubdomain = vanitySubdomain;
    FLOG_DEBUG << "vanity subdomain changed" << objField() << flog::field("vanitySubdomain", vanitySubdomain);
    emit vanitySubdomainChanged();
}

void ClientService::updateWaitingRoomState(bool waitingRoomEnabled, QString waitingRoomWelcomeNote)
{
    // The two values are compared and sent separately. When both change, the first signal goes out
    // before the new welcome note is stored, so its listeners still read the old note.
    if (waitingRoomEnabled != _waitingRoomEnabled) {
        _waitingRoomEnabled = waitingRoomEnabled;
        emit waitingRoomEnabledChanged(waitingRoomEnabled);
    }
    if (waitingRoomWelcomeNote != _waitingRoomWelcomeNote) {
        _waitingRoomWelcomeNote = waitingRoomWelcomeNote;
        emit waitingRoomWelcomeNoteChanged(waitingRoomWelcomeNote);
    }
}

void ClientService::setShutdownReason(ShutdownReason reason)
{
    // The first reason wins until a stream is created or ended, which resets it. If Updating is
    // set and a room change follows, the stream still ends with Updating.
    if (_shutdownReason != ShutdownReason::None) {
        FLOG_DEBUG << "already has a shutdown reason, ignoring new reason" << objField()
                   << flog::field("oldReason", _shutdownReason) << flog::field("newReason", reason);
        return;
    }
    _shutdownReason = reason;
    FLOG_DEBUG << "setting shutdown reason" << objField() << flog::field("reason", reason);
}

// Only notes the reason; the stream passes it on when destroyUserServiceObject() ends it.
void ClientService::shutdownForUpdate() { setShutdownReason(ShutdownReason::Updating); }

void ClientService::setSystemSuspended(bool suspended)
{
    if (suspended == _systemSuspended) {
        return;
    }
    // Has to be set before the signal. updateConnection() ends the stream in response, and the
    // serviceDisconnected handler reads this flag to tell a suspend from a lost connection.
    _systemSuspended = suspended;
    emit systemSuspendedChanged();
}

// --- Requests ---

void ClientService::switchCompany(QString companyId)
{
    // Does nothing before a company is known or when it is already the current one. _companyId
    // itself changes later, when the authentication service reports the new company.
    if (!_companyId.isEmpty() && _companyId != companyId) {
        emit requestSwitchCompany(companyId);
    }
}

void ClientService::requestWaitingRoomEnabledChange(bool enableWaitingRoom)
{
    // The signal's name ends in "Changed", the method's in "Change". The method adds the current
    // room, and the signal carries the request to GrpcService.
    emit requestWaitingRoomEnabledChanged(_roomId, enableWaitingRoom);
}

void ClientService::requestWaitingRoomWelcomeNoteChange(QString waitingRoomWelcomeNote)
{
    emit requestWaitingRoomWelcomeNoteChanged(_roomId, waitingRoomWelcomeNote);
}

// The limit counts UTF-8 bytes, not characters, and includes the limit itself: 5000 ASCII letters
// fit, but of a two-byte letter such as 'ä' only 2500 do.
bool ClientService::canSendChat(QString text) const { return text.toUtf8().size() <= maxChatBytes; }

bool ClientService::sendChat(QString text, QString senderId, QString subroomId)
{
    if (!canSendChat(text)) {
        FLOG_WARNING << "cannot send chat message because it is too large" << objField()
                     << flog::field("msgSize", static_cast<int>(text.size()));
        return false;
    }
    if (_roomId.isEmpty()) {
        FLOG_WARNING << "cannot send chat msg because client is not in a room" << objField()
                     << flog::field("roomId", _roomId);
        return false;
    }
    // Returning true means the message was handed to the worker, not that it was delivered. The
    // outcome arrives through sendChatStatus.
    emit sendChatMessageRequested(senderId, subroomId, _roomId, text);
    return true;
}

bool ClientService::sendDirectMsgToUser(QString text, QString senderId, QString receiverId)
{
    // The tests run from top to bottom and the first that fails supplies the log text. A null
    // refusal means that all values needed are there.
    const char* refusal = senderId.isEmpty() ? "cannot send direct msg because senderId is empty"
        : receiverId.isEmpty()               ? "cannot send direct msg because receiverId is empty"
        : _roomId.isEmpty()                  ? "cannot send direct msg because _roomId is empty"
                                             : nullptr;
    if (refusal) {
        FLOG_WARNING << refusal << objField() << flog::field("senderId", senderId)
                     << flog::field("receiverId", receiverId);
        return false;
    }
    // The room id is passed twice, once with the sender's values and once with the receiver's,
    // because both are in the current room.
    emit sendDirectMsgToUserRequested(senderId, _roomId, _subroomId, receiverId, _roomId, text);
    return true;
}

bool ClientService::sendDirectMsgToSubroom(QString text, QString senderId, QString receiverSubroomId)
{
    const char* refusal = senderId.isEmpty() ? "cannot send direct msg because senderId is empty"
        : receiverSubroomId.isEmpty()        ? "cannot send direct msg because receiverSubroomId is empty"
        : _roomId.isEmpty()                  ? "cannot send direct msg because _roomId is empty"
                                             : nullptr;
    if (refusal) {
        FLOG_WARNING << refusal << objField() << flog::field("senderId", senderId)
                     << flog::field("receiverSubroomId", receiverSubroomId);
        return false;
    }
    emit sendDirectMsgToSubroomRequested(senderId, _roomId, _subroomId, receiverSubroomId, _roomId, text);
    return true;
}

bool ClientService::sendDirectMsgToCurrentRoom(QString text, QString senderId)
{
    const char* refusal = senderId.isEmpty() ? "cannot send direct msg because senderId is empty"
        : _roomId.isEmpty()                  ? "cannot send direct msg because _roomId is empty"
                                             : nullptr;
    if (refusal) {
        FLOG_WARNING << refusal << objField() << flog::field("senderId", senderId);
        return false;
    }
    emit sendDirectMsgToRoomRequested(senderId, _roomId, _subroomId, _roomId, text);
    return true;
}

void ClientService::moveUsersToLobby(QStringList userIds) { emit requestMoveUsersToLobby(_roomId, userIds); }

void ClientService::modifyUserPermissionFlag(QString userId, UserPermissionType permType, bool permValue)
{
    if (_roomId.isEmpty()) {
        FLOG_WARNING << "cannot modify permissions because room is invalid" << objField()
                     << flog::field("userId", userId) << flog::field("roomId", _roomId)
                     << flog::field("permType", permType) << flog::field("permValue", permValue);
        return;
    }
    emit setUserPermissionFlag(_roomId, userId, permType, permValue);
}

void ClientService::changeHandState(QString userId, UserHandState::State handState)
{
    // Without a user or a room the request has no target, so it is logged and dropped before it
    // reaches the worker.
    if (userId.isEmpty() || _roomId.isEmpty()) {
        FLOG_WARNING << "cannot change hand state" << objField() << flog::field("userId", userId)
                     << flog::field("roomId", _roomId);
        return;
    }
    emit requestHandStateChange(userId, _roomId, handState);
}

// --- Channels and connection ---

void ClientService::enableGRPCChannel(bool enable)
{
    if (enable) {
        // An existing channel is kept even if _hostname or _port has changed since. Whoever
        // changes them has to switch the channel off first, as processServiceUrl() does.
        if (_grpcChannel) {
            return;
        }
        const int port = ProxyManager::effectivePort(_port);
        FLOG_DEBUG << "creating grpc channel" << objField() << flog::field("hostname", _hostname)
                   << flog::field("port", port);
        _grpcChannel = createGrpcChannel(_hostname, static_cast<quint16>(port), _rootCertificates);
        emit grpcChannelChanged(_grpcChannel);
        return;
    }
    if (!_grpcChannel) {
        return;
    }
    FLOG_DEBUG << "unreferencing grpc channel" << objField() << flog::field("hostname", _hostname)
               << flog::field("port", _port);
    _grpcChannel.reset();
    // Sends the now empty channel, which tells the workers and the current stream that theirs is
    // out of use.
    emit grpcChannelChanged(_grpcChannel);
}

void ClientService::enablePlatformGRPCChannel(bool enable)
{
    if (enable) {
        if (_platformChannel) {
            return;
        }
        const int port = platformPort();
        FLOG_DEBUG << "creating grpc channel" << objField() << flog::field("hostname", _platformApiHost)
                   << flog::field("port", port);
        setPlatformChannel(createGrpcChannel(_platformApiHost, static_cast<quint16>(port), _rootCertificates));
        return;
    }
    if (_platformChannel) {
        _platformChannel.reset();
        emit platformChannelChanged(_platformChannel);
    }
}

void ClientService::setPlatformChannel(GrpcSharedChannel channel)
{
    if (channel == _platformChannel) {
        return;
    }
    // The parameter is empty after the move, so the signal has to carry the member.
    _platformChannel = std::move(channel);
    emit platformChannelChanged(_platformChannel);
}

void ClientService::updateConnection()
{
    // Tells whether a room channel may be opened, which needs no token or room. With a host set
    // but no token, the channel opens and no stream starts.
    const bool canConnect = !_hostname.isEmpty() && _enabled && _port != 0 && !_monitor.isShuttingDown()
        && !_systemSuspended;
    // Tells whether the URL describes a complete join. It leaves out the enabled, suspend and
    // join-allowed flags, so validServiceChanged reports on the URL alone.
    const bool valid = !_joinToken.isEmpty() && !_hostname.isEmpty() && _port != 0 && !_roomId.isEmpty();
    // Doesn't depend on a room, so logging in works before one is joined. Unlike the room channel,
    // this one is closed on suspend and opened anew on resume.
    enablePlatformGRPCChannel(_enabled && !_platformApiHost.isEmpty() && !_systemSuspended);
    if (valid != _validService) {
        _validService = valid;
        emit validServiceChanged();
    }
    // There is no closing branch: the room channel goes away through a host change or
    // forceRefreshConnection(), not because canConnect turned false.
    if (canConnect) {
        enableGRPCChannel(true);
    }
    // The stream needs everything at once: permission to connect, a complete join and the
    // join-allowed flag. When one is lost, the handler is switched off.
    _userServiceHandler.setEnabled(canConnect && valid && _joinAllowed);
}

void ClientService::forceRefreshConnection()
{
    // During a shutdown the streams end on purpose, and their serviceDisconnected must not start
    // new ones.
    if (_monitor.isShuttingDown()) {
        return;
    }
    FLOG_INFO << "forcing ClientService reconnection" << objField();
    enableGRPCChannel(false);
    enablePlatformGRPCChannel(false);
    // Switched off first, so that updateConnection() switches it on anew and the next stream is
    // built on the new channel.
    _userServiceHandler.setEnabled(false);
    updateConnection();
}

// --- User stream ---

QObject* ClientService::createUserServiceObject()
{
    // A reason noted while no stream was running would otherwise stick to the new one, and since
    // the first reason wins, it would also block the right one later.
    _shutdownReason = ShutdownReason::None;
    // The channel may have been dropped by a host change or a refresh. This makes sure there is
    // one before it is passed to the stream's constructor.
    enableGRPCChannel(true);
    // The last known stage appearance time goes along, so a stream that reconnects to the same
    // room starts from it. A room change resets it to 0.
    auto* service = new UserStreamService(_grpcChannel, _joinToken, _roomId, _stageAppearanceTime);
    std::ostringstream description;
    description << service;
    FLOG_DEBUG << "creating new user stream service" << objField() << flog::field("userService", description.str());

    connect(service, &UserStreamService::requestUpstreamAccessKeyChange, this,
        &ClientService::requestUpstreamAccessKeyChange);
    connect(service, &UserStreamService::mediaServerListsReceived, this, &ClientService::mediaServerListsUpdated);
    connect(this, &ClientService::requestMediaServerLists, service, &UserStreamService::sendMediaServerListsRequest);
    connect(service, &UserStreamService::statusChanged, this, &ClientService::userServiceStatusChanged);
    // The stream has two overloads of serviceError. The bare code sets this object's error state,
    // while the detailed ErrorInfo goes to the error service.
    connect(service, qOverload<ServiceError::Code>(&UserStreamService::serviceError), this,
        &ClientService::userServiceError);
    connect(service, qOverload<ErrorInfo>(&UserStreamService::serviceError), this, &ClientService::onServiceError);
    // Signals of an ended stream may still be queued when the next one already runs. The handle...
    // slots and the two userService... slots compare sender() with the current stream and drop
    // such leftovers.
    connect(service, &UserStreamService::userUpdate, this, &ClientService::handleUserUpdate);
    connect(service, &UserStreamService::userLeft, this, &ClientService::handleUserLeft);
    connect(service, &UserStreamService::newChatMsg, this, &ClientService::handleNewChatMsg);
    connect(service, &UserStreamService::subroomUpdate, this, &ClientService::handleSubroomUpdate);
    connect(service, &UserStreamService::subroomDelete, this, &ClientService::handleSubroomDelete);
    connect(service, &UserStreamService::selfUserDowngraded, this, &ClientService::selfUserDowngraded);
    connect(service, &UserStreamService::connectionLost, this, &ClientService::connectionLost);
    connect(service, &UserStreamService::socketReconnected, this, &ClientService::socketReconnected);
    connect(service, &UserStreamService::subroomChangeRequestedByUser, this,
        &ClientService::subroomChangeRequestedByUser);
    connect(service, &UserStreamService::roomsUpdated, &_roomModel, &RoomModel::updateRooms);
    connect(service, &UserStreamService::waitingRoomOptionsChanged, this, &ClientService::updateWaitingRoomState);
    connect(this, &ClientService::joinTokenChanged, service, &UserStreamService::setToken);
    connect(this, &ClientService::grpcChannelChanged, service, &UserStreamService::setChannel);
    connect(this, &ClientService::subroomIdChanged, service, &UserStreamService::joinSubroom);
    connect(this, &ClientService::coffeeBreakChanged, service, &UserStreamService::setCoffeeBreak);
    connect(this, &ClientService::bandwidthModeChanged, service, &UserStreamService::setBandwidthMode);
    connect(this, &ClientService::deployChannelChanged, service, &UserStreamService::setDeployChannel);
    connect(this, &ClientService::userServiceFreezeRequested, service, &UserStreamService::freezeService,
        Qt::QueuedConnection);

    // Changes sent before this stream existed didn't reach it, so the current subroom, coffee
    // break, bandwidth mode and deploy channel are set directly.
    if (!_subroomId.isEmpty()) {
        service->joinSubroom(_subroomId);
    }
    service->setCoffeeBreak(_coffeeBreak);
    service->setBandwidthMode(_bandwidthMode);
    service->setDeployChannel(_deployChannel);

    // Connected follows later, when the stream reports it through userServiceStatusChanged().
    setState(Connecting);
    return service;
}

void ClientService::destroyUserServiceObject(QObject* service)
{
    // Taken and reset before anything else happens, because setState() below sends signals that
    // can lead to a new stream, which must not inherit this reason.
    const ShutdownReason reason = _shutdownReason;
    _shutdownReason = ShutdownReason::None;
    if (auto* userService = qobject_cast<UserStreamService*>(service)) {
        // The stream ends itself on its own thread, telling the platform why while connected.
        userService->shutdown(reason == ShutdownReason::None ? ShutdownReason::Quitting : reason);
    }
    // If the stream was Connected, this sends serviceDisconnected, and with it the user list is
    // cleared and, outside a suspend, the channels are renewed.
    setState(Disconnected);
}

void ClientService::userServiceStatusChanged(bool connected)
{
    // sender() is set only while a signal is being delivered, so this slot has to be invoked
    // through a connection. The same goes for the handlers below.
    if (!_userServiceHandler.isService(sender())) {
        std::ostringstream handler;
        handler << _userServiceHandler;
        // A stale stream may be gone by the time its queued signal arrives: its address is all
        // that can be logged of it.
        std::ostringstream stale;
        stale << static_cast<const void*>(sender());
        FLOG_INFO << "received signal from invalid user service" << objField()
                  << flog::field("slot", "userServiceStatusChanged") << flog::field("sender", stale.str())
                  << flog::field("userService", handler.str());
        return;
    }
    // A stream that isn't connected counts as Connecting, since it still exists. Disconnected is
    // set when the stream is taken down.
    setState(connected ? Connected : Connecting);
}

void ClientService::userServiceError(ServiceError::Code errorCode)
{
    if (_userServiceHandler.isService(sender())) {
        setErrorCode(errorCode);
    }
}

void ClientService::handleUserUpdate(UserInfo userInfo, QList<MediaStreamInfo> streams)
{
    if (!_userServiceHandler.isService(sender())) {
        return;
    }
    // Remembered for the next stream: createUserServiceObject() passes it on after a reconnect.
    if (userInfo.self) {
        _stageAppearanceTime = userInfo.stageAppearanceTime;
    }
    emit userUpdate(userInfo, streams);
}

void ClientService::handleNewChatMsg(ChatMsgInfo chatMsg)
{
    if (!_userServiceHandler.isService(sender())) {
        return;
    }
    // Messages of every type other than Direct go out as newChatMsg.
    if (chatMsg.type == ChatMsgType::Direct) {
        emit newDirectMsg(chatMsg);
    } else {
        emit newChatMsg(chatMsg);
    }
}

void ClientService::handleUserLeft(QString id)
{
    if (_userServiceHandler.isService(sender())) {
        emit userLeft(id);
    }
}

void ClientService::handleSubroomUpdate(SubroomInfo info)
{
    if (_userServiceHandler.isService(sender())) {
        emit subroomUpdate(info);
    }
}

void ClientService::handleSubroomDelete(QString id)
{
    if (_userServiceHandler.isService(sender())) {
        emit subroomDelete(id);
    }
}

// --- Service URL and launch links ---

QStringList ClientService::sensitiveQueryKeys() { return utils::secretQueryKeys(); }

void ClientService::setServiceUrl(QUrl newServiceUrl)
{
    // Makes a repeated join of the same room with the same token a no-op, so the running stream
    // isn't disturbed.
    if (newServiceUrl == _serviceUrl) {
        return;
    }
    // A new address starts without the old error. An empty one keeps it, because setErrorCode()
    // itself leaves the room on a fatal error and that code has to survive.
    if (!newServiceUrl.isEmpty()) {
        setErrorCode(ServiceError::Code::NoError);
    }
    // The masked copy is for the log lines only, which keeps tokens and passwords out of them. The
    // original is what gets parsed.
    const QUrl anonymized = utils::anonymizeUrl(newServiceUrl, sensitiveQueryKeys());
    FLOG_DEBUG << "parsing url" << objField() << flog::field("serviceUrl", anonymized);
    try {
        // The empty URL is tested separately because QUrl calls it invalid, yet here it is the
        // request to leave the room.
        if (newServiceUrl.isEmpty() || newServiceUrl.isValid()) {
            // A command URL isn't stored in _serviceUrl, so opening the same link a second time is
            // processed again instead of being stopped by the comparison above.
            if (newServiceUrl.host(QUrl::FullyDecoded) == commandHost) {
                processCommandUrl(newServiceUrl);
            } else {
                processServiceUrl(newServiceUrl);
            }
        } else {
            throw FLOG_EXCEPTION("service url is not valid - will not change anything")
                << objField() << flog::field("serviceUrl", anonymized);
        }
    } catch (const flog::exception& e) {
        FLOG_ERROR << e;
    }
}

// Compares the new values with the old, stores them all, and then sends signals in a fixed order.
// An empty URL runs through the same steps: host, token, room and subroom come out empty, which
// leaves updateConnection() nothing to connect to.
void ClientService::processServiceUrl(const QUrl& url)
{
    const QUrlQuery query(url);
    const QByteArray token = decodeBase64Lenient(queryValue(query, tokenKey));
    const QString subroom = queryValue(query, subroomIdKey);
    const QString room = queryValue(query, roomIdKey);
    const QString host = url.host(QUrl::FullyDecoded);
    // A URL without a port means 443. That includes the empty URL, so it is the empty host, not
    // the port, that stops the connection after leaving.
    const int port = url.port(defaultPort);
    const bool refreshed = !queryValue(query, refreshedTokenKey).isEmpty();

    const bool tokenChanged = token != _joinToken;
    const bool hostChanged = port != _port || host != _hostname;
    const bool roomChanged = room != _roomId;
    const bool subroomChanged = subroom != _subroomId;
    // A new subroom alone keeps the stream. If the token changes from A to B in the same room, the
    // stream restarts, unless the refresh mark is set; then the stream just receives B through
    // joinTokenChanged.
    const bool reconnect = hostChanged || roomChanged || (tokenChanged && !refreshed);

    const QString magicToken = queryValue(query, magicTokenKey);
    if (!magicToken.isEmpty()) {
        setVanitySubdomain(queryValue(query, vanitySubdomainKey));
        if (!_isMagicLoginToken) {
            _isMagicLoginToken = true;
            emit isMagicLoginTokenChanged(true);
        }
        // Passed on as it stands in the URL, without the Base64 decoding that the join token gets.
        // The subdomain and the magic mark are set before, so they are in place when the log-in
        // starts.
        emit newMagicToken(magicToken.toUtf8());
    }

    // All five are stored before the signals below go out. Ending the stream can already set off
    // updateConnection() through serviceDisconnected, and that has to work with the new values.
    _port = port;
    _hostname = host;
    _joinToken = token;
    _roomId = room;
    _subroomId = subroom;

    QUrl stored = url;
    // Without this the mark would stay in _serviceUrl, and a URL built from it later would count
    // as a token refresh.
    if (query.hasQueryItem(refreshedTokenKey)) {
        QUrlQuery cleaned(query);
        cleaned.removeAllQueryItems(refreshedTokenKey);
        stored.setQuery(cleaned);
    }
    _serviceUrl = stored;

    if (!_joinToken.isEmpty()) {
        const bool lastJoinWithMagic = _isMagicLoginToken && _joinToken == _loginToken;
        if (lastJoinWithMagic != _lastJoinWithMagicToken) {
            _lastJoinWithMagicToken = lastJoinWithMagic;
            FLOG_DEBUG << "last join with magic token changed" << objField()
                       << flog::field("newValue", lastJoinWithMagic);
        }
        // Read again with each URL that has a token. Refreshes and subroom changes replace single
        // query items, so an exit URL given at the join is still there.
        _exitUrl = QUrl(queryValue(query, exitUrlKey));
        // Other schemes are dropped, and so is a missing exit URL, whose scheme is empty. What
        // visitExitUrl hands on is therefore a web address.
        if (_exitUrl.scheme() != QLatin1String("https") && _exitUrl.scheme() != QLatin1String("http")) {
            _exitUrl.clear();
        }
    } else if (_exitUrl.isValid() && !_exitUrl.isEmpty()) {
        // No token means that the room was left; the exit URL is the one that came with the join.
        emit visitExitUrl(_exitUrl);
    }

    if (roomChanged) {
        // _roomId already holds the new room here, while the old stream and the listeners of
        // roomIdChanged haven't been told yet.
        emit roomIdAboutToChange();
    }
    if (hostChanged) {
        // enableGRPCChannel(true) keeps an existing channel, so the one to the old host has to go
        // first.
        enableGRPCChannel(false);
    }
    if (reconnect) {
        // Set before the stream is switched off, because destroyUserServiceObject() reads the
        // reason to tell the platform why it ends.
        setShutdownReason(ShutdownReason::ChangingRoom);
        _userServiceHandler.setEnabled(false);
    }
    if (roomChanged) {
        // The time belongs to the old room and must not reach a stream of the new one.
        _stageAppearanceTime = 0;
        emit roomIdChanged(_roomId);
    }
    if (tokenChanged) {
        emit joinTokenChanged(_joinToken);
    }
    if (subroomChanged) {
        emit subroomIdChanged(_subroomId);
    }
    // Comes last because updateConnection() is connected to it and starts the next stream from the
    // finished state.
    emit serviceUrlChanged(_serviceUrl.toString());
}

void ClientService::processCommandUrl(const QUrl& url)
{
    // The path "/joinRoom" becomes "joinRoom" once its leading slash is cut.
    const QString command = url.path(QUrl::FullyDecoded).mid(1);
    const QUrlQuery query(url);
    const QString username = queryValue(query, usernameKey);
    // Applies to every command. A link without a user name clears the one left by an earlier link.
    if (username != _urlUsername) {
        _urlUsername = username;
        emit urlUsernameChanged();
    }
    // Sent for unknown commands too, and before a known one is carried out.
    emit commandUrlReceived(command);
    if (command == joinRoomCommand) {
        processJoinRoomCmd(query);
    } else if (command == loginCommand) {
        processLoginCmd(query);
    }
}

void ClientService::processJoinRoomCmd(const QUrlQuery& query)
{
    const QString companyId = queryValue(query, companyIdKey);
    if (companyId.isEmpty()) {
        FLOG_ERROR << "required url parameter 'companyId' is empty" << objField();
        return;
    }
    const QString roomId = queryValue(query, roomIdKey);
    if (roomId.isEmpty()) {
        FLOG_ERROR << "required url parameter 'roomId' is empty" << objField();
        return;
    }
    QString subroomId = queryValue(query, subroomIdKey);
    if (subroomId.isEmpty()) {
        // A link that names no subroom leads to the lobby. The default is filled in before the
        // comparison below, so such a link also matches a client that is already in the lobby.
        subroomId = Subroom::lobbyId();
    }
    // Opening the link again while already there must not interrupt the stream. A room entered
    // with another token is left and joined anew with the login token.
    if (roomId == _roomId && subroomId == _subroomId && _joinToken == _loginToken) {
        return;
    }
    setErrorCode(ServiceError::Code::NoError);
    leaveRoom();
    setPendingDirectLinkJoin(companyId, roomId, subroomId);
    // Tries at once. Example: logged in to company a with a link for company b, the first try asks
    // for the switch, companyIdChanged brings the second, and that one joins once the join-allowed
    // flag is off.
    checkDirectLinkJoin();
}

void ClientService::processLoginCmd(const QUrlQuery& query)
{
    if (_loggedIn) {
        FLOG_WARNING << "the login command is only supported when not logged in, please log out first" << objField();
        return;
    }
    const QString username = queryValue(query, usernameKey);
    // The password is the Base64 form of its UTF-8 bytes, whereas the user name stands in the link
    // as plain text.
    const QString password = QString::fromUtf8(decodeBase64Lenient(queryValue(query, passwordKey)));
    emit requestAuthentication(username, password);
}

void ClientService::setPendingDirectLinkJoin(QString companyId, QString roomId, QString subroomId)
{
    // The room id alone decides whether a join is pending. Replacing one pending link by another
    // sends no signal; setting the first or clearing the last does.
    const bool hadPending = !_pendingRoomId.isEmpty();
    _pendingCompanyId = std::move(companyId);
    _pendingRoomId = std::move(roomId);
    _pendingSubroomId = std::move(subroomId);
    if (hadPending != !_pendingRoomId.isEmpty()) {
        emit pendingDirectLinkJoinChanged();
    }
}

void ClientService::checkDirectLinkJoin()
{
    // Nothing is lost by returning here: the pending values stay, and the signals connected in the
    // constructor call this again.
    if (_pendingRoomId.isEmpty() || _companyId.isEmpty() || _monitor.isShuttingDown() || !_loggedIn) {
        return;
    }
    if (_pendingCompanyId != _companyId) {
        // The answer comes later, either as companyIdChanged, which leads back here, or as
        // switchCompanyFailed, which drops the pending join.
        emit requestSwitchCompany(_pendingCompanyId);
        return;
    }
    // The pending join waits for as long as joining is allowed, and the change of the flag to
    // false calls this again.
    if (_joinAllowed) {
        return;
    }
    const QString room = _pendingRoomId;
    const QString subroom = _pendingSubroomId;
    joinRoom(room, subroom);
    // Cleared after the join, so one link leads to one join and later signals find nothing
    // pending.
    setPendingDirectLinkJoin(QString(), QString(), QString());
}

// Builds the service URL of a room on the platform's host with the login token as join token, so
// that _joinToken equals _loginToken afterwards. An empty room id leaves the current room, which
// needs no login token.
void ClientService::joinRoom(QString roomId, QString subroomId)
{
    FLOG_DEBUG << "join room" << objField() << flog::field("roomId", roomId) << flog::field("subroomId", subroomId);
    if (roomId.isEmpty()) {
        setServiceUrl(QUrl());
        return;
    }
    if (_loginToken.isEmpty()) {
        FLOG_ERROR << "joinRoom called with no loginToken" << objField() << flog::field("roomId", roomId);
        return;
    }
    QUrl url;
    url.setScheme(clientScheme);
    url.setHost(_platformApiHost, QUrl::DecodedMode);
    url.setPort(platformPort());
    QUrlQuery query;
    query.addQueryItem(roomIdKey, QString::fromLatin1(QUrl::toPercentEncoding(roomId)));
    if (!subroomId.isEmpty()) {
        query.addQueryItem(subroomIdKey, QString::fromLatin1(QUrl::toPercentEncoding(subroomId)));
    }
    // Base64 first, then percent-encoding: a token of the two bytes "ab" becomes "YWI=" and then
    // "YWI%3D". processServiceUrl() undoes both steps in reverse.
    query.addQueryItem(tokenKey, QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(_loginToken.toBase64()))));
    url.setQuery(query);
    setServiceUrl(url);
}

void ClientService::leaveRoom() { joinRoom(QString(), QString()); }

void ClientService::setSubroomId(QString subroomId)
{
    // An empty id is ignored, so this can't be used to clear the subroom.
    if (subroomId == _subroomId || subroomId.isEmpty()) {
        return;
    }
    FLOG_DEBUG << "setting subroom" << objField() << flog::field("current", _subroomId)
               << flog::field("new", subroomId);
    if (_serviceUrl.isValid() && !_serviceUrl.isEmpty()) {
        // Goes through the URL so that _serviceUrl and _subroomId stay in step. Host, room and
        // token are unchanged, so the stream is kept and learns of the subroom through
        // subroomIdChanged.
        setServiceUrl(replaceQueryItem(_serviceUrl, subroomIdKey, subroomId));
    }
}

QUrl ClientService::joinRoomCommandUrl() const
{
    // A room joined with the login token can be described by a command link without any token, and
    // the receiver then joins with a log-in of their own. In the other cases the stored URL is
    // returned as it is, including a join token if it has one.
    if (!_roomId.isEmpty() && !_loginToken.isEmpty() && _joinToken == _loginToken && !_companyId.isEmpty()) {
        QString link = clientScheme + QStringLiteral("://cmd/joinRoom?companyId=") + _companyId
            + QStringLiteral("&roomId=") + _roomId;
        if (!_subroomId.isEmpty()) {
            link += QStringLiteral("&subroomId=") + _subroomId;
        }
        // The ids are put in unencoded; tolerant parsing encodes characters such as spaces.
        return QUrl(link, QUrl::TolerantMode);
    }
    return _serviceUrl;
}
