/*
 * Declares the worker that turns log-in requests into session values and hands each value on as
 * its own signal. ClientService and its CredentialsManager reach it through signals: channel,
 * log-in, company switch and log-out requests arrive at the public slots, and token, company id,
 * user id, permissions and an outcome code go back the same way. What has to outlive a single
 * call, such as the refresh token, the magic token and the second-factor session token, is kept in
 * the members.
 */
#pragma once

// Logs the user in and keeps the session: user name and password (with a second factor when the
// platform asks for one), a magic token from the web log-in, a stored refresh token, and company
// switches. Also checks the client version when a channel arrives, fetches the companies' details
// and the vanity domain. A worker object on its own thread; every platform call blocks that thread
// up to its deadline.

#include <string>

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "roomstate/backend_permissions.h"
#include "roomstate/company.h"
#include "service/grpc_shared_channel.h"
#include "service/multi_factor_code.h"
#include "service/service_error.h"

namespace authentication {
// Forward declarations are enough because both reply types are taken by const reference only, so
// files that include this header don't need their full definitions.
class AuthenticationReply;
}
namespace authService::v2 {
class AuthenticationResult;
}

class AuthenticationService : public QObject {
    Q_OBJECT
public:
    // ClientService reacts to two of these by itself: RefreshTokenExpired makes it clear the
    // stored credentials, and Busy makes it leave the current room.
    enum class AuthenticationCode {
        NoError = 0,
        Busy = 1,
        TokenOutdated = 2,
        Timeout = 3,
        WrongCredentials = 4,
        RefreshTokenExpired = 5,
        AuthenticationUnknownError = 6,
        MultiFactorCodeRequired = 7,
    };
    // keyOf() in client_service.cpp reads the names through QMetaEnum, which doesn't compile for
    // an enum without this registration.
    Q_ENUM(AuthenticationCode)

    static constexpr int refreshIntervalMs = 600000;
    static constexpr int companyDetailsRetryMs = 2000;
    static constexpr int companyDetailsRetries = 2;

    // Leave the parent null for an object that gets its own thread: Qt refuses to move an object
    // that has a parent.
    explicit AuthenticationService(QObject* parent = nullptr);

    // Test access.
    bool isRefreshTimerActive() const { return _refreshTimer.isActive(); }
    // These getters read the members without a lock, so call them on the worker's thread or while
    // it is idle.
    QDateTime tokenExpirationDate() const { return _tokenExpirationDate; }
    QByteArray mfaLoginSessionToken() const { return QByteArray::fromStdString(_mfaLoginSessionToken); }
    QByteArray refreshToken() const { return _refreshToken; }

    // Plain methods, not slots: a direct call runs on the caller's thread and blocks it there.
    void checkVersion();
    void checkLoginTokenAge();
    void fetchVanityDomain(QString companyId);

signals:
    void versionCheckFailure(ServiceError::Code code);
    void authenticationCodeChanged(AuthenticationService::AuthenticationCode code);
    void saveCredentialsRequested(QByteArray refreshToken, QString companyId);
    void saveLastUsernameRequested(QString username);
    void clearCredentialsRequested(bool clearLastUsername);
    void logoutCompleted();
    void authenticateWithRefreshTokenFailed();
    void channelChanged();
    void magicTokenChanged();
    // An empty token means logged out to ClientService, which derives its logged-in state from
    // this value.
    void tokenChanged(QByteArray token);
    void companyIdChanged(QString companyId);
    void loggedInUserIdChanged(QString userId);
    void loginTokenStale();
    void newVanitySubdomain(QString vanitySubdomain);
    void newCompanyInfos(QList<CompanyInfo> companyInfos);
    void fetchCompanyDetailsFailed(QStringList companyIds);
    void switchCompanyFailed(QString failedCompanyId);
    void backendPermissionsInfoUpdated(BackendPermissionsInfo backendPermissionsInfo);

public slots:
    void authenticate(QString username, QString password);
    void authenticateWithRefreshToken(QByteArray refreshToken, QString companyId);
    void finishMultiFactorAuthentication(QString code, MultiFactorCode::Type type);
    void setChannel(GrpcSharedChannel channel);
    void setMagicToken(QByteArray magicToken);
    void logout(bool clearLastUsername);
    void onTokenError(ServiceError::Code code);
    void resetMultiFactorAuthState();
    void switchCompany(QString companyId);
    void invalidate(AuthenticationService::AuthenticationCode code, QString reason = QString());
    void refreshAuthentication();

private slots:
    void authenticateWithMagicToken(QByteArray magicToken);
    void fetchCompanyDetails(QStringList companyIds);
    void onFetchCompanyDetailsFailed(QStringList companyIds);
    void checkForMagicTokenAuth();

private:
    void processAuthenticationReply(const authentication::AuthenticationReply& reply);
    void processAuthenticationResult(const authService::v2::AuthenticationResult& result);
    void takeOverSession(const QByteArray& refreshToken, const QString& companyId, const QByteArray& accessToken,
        const QString& userId, qint64 expiresAt, const BackendPermissionsInfo& permissions, const QStringList& companyIds);
    void updateRefreshTimer();
    void setToken(QByteArray token);
    void setLoggedInUserId(QString userId);
    void setMfaLoginSessionToken(std::string token);
    void setRefreshTokenAndCompanyId(QByteArray refreshToken, QString companyId);
    void report(AuthenticationCode code);
    // No exception leaves a slot: anything unexpected is logged and reported as a failure.
    template <typename F> void guarded(const char* what, F&& body, bool isLogin);

    GrpcSharedChannel _channel;
    QByteArray _token;
    QString _companyId;
    QString _loggedInUserId;
    // moveToThread() takes children along but not plain members, so the timer follows the worker
    // only when it is constructed with the worker as parent.
    QTimer _refreshTimer;
    QDateTime _tokenExpirationDate;
    QByteArray _refreshToken;
    QByteArray _magicToken;
    std::string _mfaLoginSessionToken;
    int _companyDetailsRetriesLeft = companyDetailsRetries;
};

Q_DECLARE_METATYPE(AuthenticationService::AuthenticationCode)
