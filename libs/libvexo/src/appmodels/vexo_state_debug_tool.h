#pragma once

// A developer and test aid that drives the client into states that are hard to reach by hand:
// service error codes, an expired log-in token, a log-in with a debug refresh token, the device back
// button, and fake participants in the current room. The refresh token and company id are given by
// whoever creates the tool (never built in) and are never logged.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "roomstate/user_model.h"
#include "service/client_service.h"

class QWindow;

// The stream manager's "allow duplicate downstreams" switch, reached through a seam. `allowed`
// answers nothing while no stream manager exists (a headless tool): then fake users are never
// duplicated and the switch is skipped.
struct DuplicateDownstreamsSwitch {
    std::function<std::optional<bool>()> allowed;
    std::function<void(bool)> setAllowed;
    std::optional<bool> state() const { return allowed ? allowed() : std::nullopt; }
};

// The switch of the process's stream manager, looked up at each use.
DuplicateDownstreamsSwitch streamManagerDuplicates();

class VexoStateDebugTool : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool simulateDisconnect READ simulateDisconnect WRITE setSimulateDisconnect NOTIFY
            simulateDisconnectChanged)
    Q_PROPERTY(int uiFuzzerActionCount READ uiFuzzerActionCount WRITE setUiFuzzerActionCount NOTIFY
            uiFuzzerActionCountChanged)
    Q_PROPERTY(bool canAddFakeUsers READ canAddFakeUsers NOTIFY canAddFakeUsersChanged)
    Q_PROPERTY(
        bool enableFakeUsers READ enableFakeUsers WRITE setEnableFakeUsers NOTIFY enableFakeUsersChanged)
public:
    // `refreshTokenHex`: 72 hexadecimal digits (a 36-character UUID text); anything else leaves the
    // tool without a token.
    VexoStateDebugTool(
        const QByteArray& refreshTokenHex, const QString& companyId, QObject* parent = nullptr);
    ~VexoStateDebugTool() override;

    void setClientService(ClientService* service) { _clientService = service; }
    void setUserModel(UserModel* model) { _userModel = model; }
    void setDuplicateDownstreamsSwitch(DuplicateDownstreamsSwitch duplicates)
    {
        _duplicates = std::move(duplicates);
    }
    bool hasRefreshToken() const { return !_refreshToken.isEmpty(); }

    bool simulateDisconnect() const { return _simulateDisconnect; }
    void setSimulateDisconnect(bool value);
    int uiFuzzerActionCount() const { return _uiFuzzerActionCount; }
    void setUiFuzzerActionCount(int count);
    bool canAddFakeUsers() const { return _canAddFakeUsers; }
    void setCanAddFakeUsers(bool value);
    bool enableFakeUsers() const { return _enableFakeUsers; }
    void setEnableFakeUsers(bool value);

    Q_INVOKABLE void addFakeUser(bool vip = false, int count = 1);
    Q_INVOKABLE void removeAllFakeUsers();
    Q_INVOKABLE void clearClientServiceErrorCode();
    Q_INVOKABLE void triggerMagicTokenExpiredWithVanity();
    Q_INVOKABLE void triggerRoomConnectionErrorTokenOutdated();
    Q_INVOKABLE void triggerRoomConnectionErrorInsufficientPermissions();
    Q_INVOKABLE void expireLoginToken();
    Q_INVOKABLE void versionExpired();
    Q_INVOKABLE void injectDeviceBackButton(QWindow* win);

    // Test seam: the delay before the simulated back button (10 ms).
    void setBackButtonDelayMs(int ms) { _backButtonDelayMs = ms; }

signals:
    void requestAuthenticationWithRefreshToken(QByteArray refreshToken, QString companyId);
    void simulateDisconnectChanged();
    void simulateDeviceBackButton();
    void uiFuzzerActionCountChanged();
    void canAddFakeUsersChanged();
    void enableFakeUsersChanged();
    void requestAddFakeUser(QString roomId, QString userId, bool vip, int count);
    void requestRemoveFakeUser(QString roomId, QString userId);

private:
    QPointer<ClientService> _clientService;
    QPointer<UserModel> _userModel;
    bool _simulateDisconnect = false;
    int _uiFuzzerActionCount = 0;
    bool _canAddFakeUsers = false;
    bool _enableFakeUsers = false;
    QByteArray _refreshToken;
    QString _companyId;
    DuplicateDownstreamsSwitch _duplicates;
    int _backButtonDelayMs = 10;
};

class CloneUsersProvider;

// Connects the debug tools to the client service and user model; null pointers are skipped.
// The tool: its refresh-token log-in and fake-user requests go out through the service,
// canAddFakeUsers follows the company right roomAdmin and the self user's admin flag, and the
// duplicate-downstreams switch is the stream manager's unless a test gives another. The provider:
// its clones go into the user model, the model's clone permission changes and the service's moves
// to the lobby come back to it, and it is connected while the service is and a self user exists.
void wireDebugTools(VexoStateDebugTool* tool, CloneUsersProvider* provider, ClientService* service,
    UserModel* userModel, DuplicateDownstreamsSwitch duplicates = streamManagerDuplicates());
