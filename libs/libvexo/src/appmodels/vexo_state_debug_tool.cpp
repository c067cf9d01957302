/*
 * Lets a developer provoke states of the client by hand: service errors, a login with a stored
 * token, a back button press and fake users. The tool acts on the client service directly or emits
 * requests that wireDebugTools connects to it. Fake users need a right that the wiring keeps
 * current, and switching them also switches duplicate downstreams. The same wiring connects the
 * clone provider to the user model in both directions. Calls made before a service or user model
 * is set mostly do nothing.
 */
#include "appmodels/vexo_state_debug_tool.h"

#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include "appmodels/clone_users_provider.h"
#include "core/flog.h"
#include "media/stream_manager.h"
#include "roomstate/backend_permissions.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"

namespace {

// 36 bytes of UUID text, else empty.
QByteArray decodeRefreshToken(const QByteArray& hex)
{
    // A UUID text has 8+4+4+4+12 = 32 digits and 4 dashes, 36 characters, and each takes two hex
    // digits: 72.
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9a-fA-F]{72}$"));
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    // Checked before decoding because fromHex skips characters that are not hex digits instead of
    // failing.
    if (!hexDigits.match(QString::fromLatin1(hex)).hasMatch()) {
        return {};
    }
    const QByteArray decoded = QByteArray::fromHex(hex);
    return uuid.match(QString::fromLatin1(decoded)).hasMatch() ? decoded : QByteArray();
}

} // namespace

// The token is decoded once. Malformed input leaves it empty, which shows only when
// triggerMagicTokenExpiredWithVanity is called.
VexoStateDebugTool::VexoStateDebugTool(
    const QByteArray& refreshTokenHex, const QString& companyId, QObject* parent)
    : QObject(parent)
    , _refreshToken(decodeRefreshToken(refreshTokenHex))
    , _companyId(companyId)
{
}

VexoStateDebugTool::~VexoStateDebugTool() = default;

void VexoStateDebugTool::setSimulateDisconnect(bool value)
{
    if (value == _simulateDisconnect) {
        return;
    }
    FLOG_INFO << "[StateDebugTool] simulate disconnect" << flog::field("obj", this)
              << flog::field("value", value);
    _simulateDisconnect = value;
    emit simulateDisconnectChanged();
}

void VexoStateDebugTool::setUiFuzzerActionCount(int count)
{
    if (count != _uiFuzzerActionCount) {
        _uiFuzzerActionCount = count;
        emit uiFuzzerActionCountChanged();
    }
}

void VexoStateDebugTool::setCanAddFakeUsers(bool value)
{
    if (value != _canAddFakeUsers) {
        _canAddFakeUsers = value;
        emit canAddFakeUsersChanged();
    }
}

// Switching on needs canAddFakeUsers; without it the call logs, emits nothing and leaves the flag
// off, so callers must read the flag back. Switching off is always possible and also asks for the
// removal of the existing fake users.
void VexoStateDebugTool::setEnableFakeUsers(bool value)
{
    if (value == _enableFakeUsers) {
        return;
    }
    if (value && !_canAddFakeUsers) {
        FLOG_ERROR
            << "cannot enable fake users due to incorrect backend or room permissions. You need ROOM_ADMIN "
               "backend permission and ADMIN room permission"
            << flog::field("obj", this);
        return;
    }
    _enableFakeUsers = value;
    emit enableFakeUsersChanged();
    if (!value) {
        removeAllFakeUsers();
    }
    // Without a stream manager nothing is duplicated: the switch is skipped.
    if (_duplicates.state() && _duplicates.setAllowed) {
        // The condition above asks whether state() holds a value, not what it is: an optional
        // holding false passes, as it must for the switch to be turned on.
        _duplicates.setAllowed(value);
    }
}

// Only asks the service for fake users, modelled on the self user's id; they are not created here.
// Fake users are switched on first if needed.
void VexoStateDebugTool::addFakeUser(bool vip, int count)
{
    if (!_clientService || !_userModel) {
        return;
    }
    if (!_enableFakeUsers) {
        setEnableFakeUsers(true);
        // The setter may have refused, so the flag is read again.
        if (!_enableFakeUsers) {
            return;
        }
    }
    // True only when a stream manager exists and forbids duplicates. An empty optional does not
    // equal false, so without a stream manager the request still goes out.
    if (_duplicates.state() == false) {
        FLOG_ERROR << "cannot add fake users because duplicate downstreams are disabled"
                   << flog::field("obj", this);
        return;
    }
    User* self = _userModel->self();
    if (!self) {
        FLOG_ERROR << "cannot add fake user because you don't have a self user" << flog::field("obj", this);
        return;
    }
    emit requestAddFakeUser(_clientService->roomId(), self->id(), vip, count);
}

// Sends one request per fake user; real users in the model are passed over.
void VexoStateDebugTool::removeAllFakeUsers()
{
    if (!_clientService || !_userModel) {
        return;
    }
    const QString roomId = _clientService->roomId();
    for (const User* user : _userModel->users()) {
        if (user && user->fake()) {
            emit requestRemoveFakeUser(roomId, user->id());
        }
    }
}

void VexoStateDebugTool::clearClientServiceErrorCode()
{
    if (_clientService) {
        FLOG_INFO << "[StateDebugTool] clear clientService error code" << flog::field("obj", this);
        _clientService->clearErrorCode();
    }
}

void VexoStateDebugTool::triggerMagicTokenExpiredWithVanity()
{
    FLOG_INFO << "[StateDebugTool] trigger magic token expired with vanity" << flog::field("obj", this);
    if (_refreshToken.isEmpty()) {
        FLOG_WARNING << "no debug refresh token" << flog::field("obj", this);
        return;
    }
    emit requestAuthenticationWithRefreshToken(_refreshToken, _companyId);
}

void VexoStateDebugTool::triggerRoomConnectionErrorTokenOutdated()
{
    if (_clientService) {
        FLOG_INFO << "[StateDebugTool] trigger room connection error token outdated"
                  << flog::field("obj", this);
        _clientService->setErrorCode(ServiceError::Code::TokenOutdated);
    }
}

void VexoStateDebugTool::triggerRoomConnectionErrorInsufficientPermissions()
{
    if (_clientService) {
        FLOG_INFO << "[StateDebugTool] trigger room connection error insufficient permissions"
                  << flog::field("obj", this);
        _clientService->setErrorCode(ServiceError::Code::InsufficientPermissions);
    }
}

void VexoStateDebugTool::expireLoginToken()
{
    if (_clientService) {
        FLOG_INFO << "[StateDebugTool] expire login token" << flog::field("obj", this);
        // Emits the service's own signal in its place, so listeners react as to a real token error
        // while the stored error code stays unchanged, unlike in the methods that call
        // setErrorCode.
        emit _clientService->tokenError(ServiceError::Code::TokenOutdated);
    }
}

void VexoStateDebugTool::versionExpired()
{
    if (_clientService) {
        FLOG_INFO << "[StateDebugTool] version expired" << flog::field("obj", this);
        _clientService->setErrorCode(ServiceError::Code::VersionOutdated);
    }
}

// Brings the window to the front and leaves it a moment to become active before the press is
// simulated. A null window only skips that step. With this as context, the timer does not fire
// into a destroyed tool.
void VexoStateDebugTool::injectDeviceBackButton(QWindow* win)
{
    FLOG_INFO << "[StateDebugTool] inject device back button" << flog::field("obj", this);
    if (win) {
        win->raise();
        win->requestActivate();
    }
    QTimer::singleShot(_backButtonDelayMs, this, &VexoStateDebugTool::simulateDeviceBackButton);
}

// Both functions look the stream manager up on every call, so the switch may be built before the
// manager exists and outlive it. Having no manager is reported as an empty optional, distinct from
// false.
DuplicateDownstreamsSwitch streamManagerDuplicates()
{
    return { []() -> std::optional<bool> {
                if (StreamManager::instance()) {
                    return StreamManager::allowDuplicateDownstreams();
                }
                return std::nullopt;
            },
        [](bool allow) {
            if (StreamManager* manager = StreamManager::instance()) {
                manager->setAllowDuplicateDownstreams(allow);
            }
        } };
}

namespace {

// Passes the objects on even when null, but computes the right to add fake users only when both
// exist.
void wireTool(VexoStateDebugTool* tool, ClientService* service, UserModel* userModel)
{
    tool->setClientService(service);
    tool->setUserModel(userModel);
    if (service) {
        QObject::connect(tool, &VexoStateDebugTool::requestAuthenticationWithRefreshToken, service,
            &ClientService::requestAuthenticationWithRefreshToken);
        QObject::connect(
            tool, &VexoStateDebugTool::requestAddFakeUser, service, &ClientService::requestAddFakeUser);
        QObject::connect(
            tool, &VexoStateDebugTool::requestRemoveFakeUser, service, &ClientService::requestRemoveFakeUser);
    }
    if (!service || !userModel) {
        return;
    }
    // canAddFakeUsers: the company right roomAdmin and the self user's admin flag.
    auto update = [tool, service, userModel] {
        const User* self = userModel->self();
        tool->setCanAddFakeUsers(service->backendPermissions()->roomAdmin() && self && self->admin());
    };
    QObject::connect(service->backendPermissions(), &BackendPermissions::roomAdminChanged, tool, update);
    QObject::connect(userModel, &UserModel::selfChanged, tool, update);
    // A new self user brings its own adminChanged. A former one may stay connected without harm to
    // the result, because update reads the current self user and not the sender.
    QObject::connect(userModel, &UserModel::selfChanged, tool, [tool, update](User* self) {
        if (self) {
            QObject::connect(self, &User::adminChanged, tool, update);
        }
    });
    // A self user that is already there sends no selfChanged for this, so it is connected here,
    // and the first value is computed by hand below.
    if (User* self = userModel->self()) {
        QObject::connect(self, &User::adminChanged, tool, update);
    }
    update();
}

// Clone records and removals flow to the user model through the slots that serve real users;
// permission changes and lobby moves flow back to the provider.
void wireProvider(CloneUsersProvider* provider, ClientService* service, UserModel* userModel)
{
    provider->setUserModel(userModel);
    if (userModel) {
        QObject::connect(provider, &CloneUsersProvider::userUpdate, userModel, &UserModel::userUpdate);
        QObject::connect(provider, &CloneUsersProvider::userRemoved, userModel, &UserModel::userLeft);
        QObject::connect(userModel, &UserModel::modifyCloneUserPermissionFlag, provider,
            &CloneUsersProvider::modifyUserPermissionFlag);
    }
    if (service) {
        QObject::connect(service, &ClientService::requestMoveUsersToLobby, provider,
            &CloneUsersProvider::onRequestMoveUsersToLobby);
    }
    if (!service || !userModel) {
        return;
    }
    auto update = [provider, service, userModel] {
        // Being connected is not enough: the self user is the template for the clones, so it must
        // exist as well.
        provider->setConnected(service->connected() && userModel->self() != nullptr);
    };
    QObject::connect(service, &ClientService::connectedChanged, provider, update);
    QObject::connect(userModel, &UserModel::selfChanged, provider, update);
    update();
}

} // namespace

// Either object may be null and is then skipped. Call it once per set of objects: the connections
// are not unique, so a second call would send every request twice.
void wireDebugTools(VexoStateDebugTool* tool, CloneUsersProvider* provider, ClientService* service,
    UserModel* userModel, DuplicateDownstreamsSwitch duplicates)
{
    if (tool) {
        tool->setDuplicateDownstreamsSwitch(std::move(duplicates));
        wireTool(tool, service, userModel);
    }
    if (provider) {
        wireProvider(provider, service, userModel);
    }
}
