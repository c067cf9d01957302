/*
 * Keeps the user's log-in session: access token, refresh token, company, user and expiry.
 * Password, second-factor, magic-token and refresh-token log-ins each make one platform call and
 * end in takeOverSession, which stores the session, tells listeners by signals and starts the
 * company lookups. A timer and the wake-up signal renew the access token while a channel and a
 * refresh token are present. Failures are turned into an AuthenticationCode for the user, and
 * invalidate is the common way back to the logged-out state. A channel has to be set before any
 * call can go out.
 */
#include "service/authentication_service.h"

#include <algorithm>

#include <QMetaEnum>

#include "appservices/system_utilities.h"
#include "core/buildinfo.h"
#include "core/flog.h"
#include "service/grpc_helpers_common.h"

namespace {

using Code = AuthenticationService::AuthenticationCode;

// valueToKey returns null for a number the enum does not list, and building a std::string from
// null is undefined, hence the fallback text.
std::string codeName(Code code)
{
    const char* key = QMetaEnum::fromType<Code>().valueToKey(static_cast<int>(code));
    return key ? key : "invalid";
}

// The gRPC status of a failed token log-in, as the user is told.
Code codeOfStatus(int grpcCode, bool permissionDeniedIsExpiry)
{
    // PERMISSION_DENIED depends on what was presented: with a refresh token it means the token has
    // run out, while a magic-token log-in passes false and gets the unknown error instead.
    switch (grpcCode) {
    case grpc::StatusCode::INVALID_ARGUMENT:
        return Code::WrongCredentials;
    case grpc::StatusCode::DEADLINE_EXCEEDED:
        return Code::Timeout;
    case grpc::StatusCode::PERMISSION_DENIED:
        return permissionDeniedIsExpiry ? Code::RefreshTokenExpired : Code::AuthenticationUnknownError;
    default:
        return Code::AuthenticationUnknownError;
    }
}

// The failure of a user-name or second-factor call.
Code codeOfReplyException(const ReplyException& e)
{
    // The platform's own status is decisive when it is set. A value of 0 leaves the decision to
    // the gRPC code, so 0 together with DEADLINE_EXCEEDED becomes Timeout, while an unlisted
    // non-zero status becomes the unknown error without a look at the gRPC code.
    switch (e.replyStatusCode) {
    case common::AUTHENTICATION_ERROR:
        return Code::WrongCredentials;
    case common::TOKEN_OUTDATED:
        return Code::TokenOutdated;
    case 0:
        return codeOfStatus(e.code, true);
    default:
        return Code::AuthenticationUnknownError;
    }
}

// The six company rights the client offers, each looked up by its platform number.
template <typename HasRight> BackendPermissionsInfo permissionsFrom(const HasRight& flag)
{
    // `flag` answers whether one number is granted, which lets the map and the list form of a
    // reply share this table. A reply granting 2 and 10 sets userShow and roomCreate and leaves
    // the other four false.
    BackendPermissionsInfo info;
    info.userShow = flag(2);
    info.userList = flag(4);
    info.userAdmin = flag(5);
    info.roomCreate = flag(10);
    info.roomAdmin = flag(15);
    info.manageCompany = flag(16);
    return info;
}

// A log-in reply's map: a listed key takes its value.
BackendPermissionsInfo fromPermissionMap(const google::protobuf::Map<std::int32_t, bool>& map)
{
    return permissionsFrom([&](int key) {
        const auto it = map.find(key);
        // Both parts are needed: a key may be absent, or present with the value false, and either
        // means the right is not granted.
        return it != map.end() && it->second;
    });
}

// The second version's list: a listed number is granted.
BackendPermissionsInfo fromPermissionList(const google::protobuf::RepeatedField<std::int32_t>& list)
{
    return permissionsFrom([&](int key) { return std::find(list.begin(), list.end(), key) != list.end(); });
}

// Builds entries that carry nothing but the id, so that listeners know which companies exist
// before fetchCompanyDetails sends the names and logos through the same signal.
QList<CompanyInfo> idOnly(const QStringList& ids)
{
    QList<CompanyInfo> list;
    for (const QString& id : ids) {
        CompanyInfo info;
        info.id = id;
        list.append(info);
    }
    return list;
}

QStringList accountIds(const authentication::AuthenticationReply& reply)
{
    QStringList ids;
    for (const auto& account : reply.accessibleaccounts()) {
        ids.append(QString::fromStdString(account.companyid()));
    }
    return ids;
}

// Tokens stay raw bytes, whereas names and ids are converted between UTF-8 and QString by the two
// helpers below.
QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }
QString text(const std::string& s) { return QString::fromStdString(s); }
std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// Runs one platform call; a failed call (or anything else thrown) is logged at warning level with
// `message` and the exception's fields, then `failed` runs.
template <typename Call, typename Failed>
void attempt(const QObject* obj, const char* message, Call&& call, Failed&& failed)
{
    // Handlers are tried from top to bottom, so the two gRPC types come before std::exception to
    // be logged with their own fields. `failed` runs inside the handler, outside the try block, so
    // an exception it throws reaches the caller.
    try {
        call();
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << flog::objField(obj) << message << e;
        failed();
    } catch (const GRPCException& e) {
        FLOG_WARNING << flog::objField(obj) << message << e;
        failed();
    } catch (const std::exception& e) {
        FLOG_WARNING << flog::objField(obj) << message << flog::field("exception", e);
        failed();
    }
}

} // namespace

AuthenticationService::AuthenticationService(QObject* parent)
    : QObject(parent)
    , _refreshTimer(this)
{
    // Sets the interval without starting the timer; updateRefreshTimer does that once there is a
    // channel and a refresh token.
    _refreshTimer.setInterval(refreshIntervalMs);
    connect(this, &AuthenticationService::fetchCompanyDetailsFailed, this,
        &AuthenticationService::onFetchCompanyDetailsFailed);
    // After the machine wakes up the token may have aged past its expiry without a timer tick in
    // between, so its age is checked at once.
    connect(SystemUtilities::instance(), &SystemUtilities::unsuspended, this,
        &AuthenticationService::checkLoginTokenAge);
    connect(&_refreshTimer, &QTimer::timeout, this, &AuthenticationService::refreshAuthentication);
    // The channel and the magic token can arrive in either order. Both signals lead to the same
    // check, which goes ahead when the second of the two is there.
    connect(this, &AuthenticationService::channelChanged, this, &AuthenticationService::checkForMagicTokenAuth);
    connect(this, &AuthenticationService::magicTokenChanged, this, &AuthenticationService::checkForMagicTokenAuth);
}

void AuthenticationService::report(Code code) { emit authenticationCodeChanged(code); }

// Outer net around a log-in body, for exceptions its inner handlers do not name. The bodies report
// Busy early on, so a log-in has to end with another code here, or listeners would keep waiting.
template <typename F> void AuthenticationService::guarded(const char* what, F&& body, bool isLogin)
{
    try {
        body();
    } catch (const std::exception& e) {
        FLOG_ERROR << flog::objField(this) << "unexpected exception" << flog::field("in", what)
                   << flog::field("exception", e);
        if (isLogin) {
            report(Code::AuthenticationUnknownError);
        }
    }
}

void AuthenticationService::authenticate(QString username, QString password)
{
    if (!_channel) {
        FLOG_ERROR << flog::objField(this) << "cannot authenticate because the channel is null";
        return;
    }
    // A running session is not replaced by a password log-in; it has to be dropped through
    // invalidate or logout first. This return, like the one above, reports no code.
    if (!_token.isEmpty()) {
        FLOG_ERROR << flog::objField(this) << "won't authenticate because the token is not empty";
        return;
    }
    guarded(
        "authenticate",
        [&] {
            report(Code::Busy);
            try {
                authenticationService::v2::AuthenticateRPC call(_channel, utf8(username), utf8(password));
                // Reached when the call did not throw, so a mistyped name that the platform
                // refuses is not remembered. It also runs when a second factor is still to come.
                emit saveLastUsernameRequested(username);
                if (call.reply.has_authenticationresult()) {
                    processAuthenticationResult(call.reply.authenticationresult());
                } else if (call.reply.result_case()
                    == authService::v2::AuthenticateUsernamePasswordReply::kMfaLoginSessionToken) {
                    // The password step is finished but there is no session yet. This token ties
                    // the later finishMultiFactorAuthentication call to it.
                    setMfaLoginSessionToken(call.reply.mfaloginsessiontoken());
                    report(Code::MultiFactorCodeRequired);
                } else {
                    // Neither a session nor a second-factor step: the log-in did not happen.
                    FLOG_WARNING << flog::objField(this) << "log-in reply without result";
                    report(Code::AuthenticationUnknownError);
                }
            } catch (const ReplyException& e) {
                FLOG_WARNING << flog::objField(this) << "exception on authenticate" << e;
                report(codeOfReplyException(e));
            }
        },
        true);
}

void AuthenticationService::finishMultiFactorAuthentication(QString code, MultiFactorCode::Type type)
{
    if (!_channel) {
        FLOG_DEBUG << flog::objField(this) << "cannot finish multi-factor authentication because the channel is null";
        return;
    }
    guarded(
        "finishMultiFactorAuthentication",
        [&] {
            report(Code::Busy);
            try {
                authenticationService::v2::FinishMultiFactorAuthentication call(
                    _channel, _mfaLoginSessionToken, utf8(code), type);
                if (call.reply.authenticationresult().accesstoken().empty()) {
                    // The session token stays: the user may try again.
                    FLOG_WARNING << flog::objField(this) << "log-in reply without access token";
                    report(Code::AuthenticationUnknownError);
                    return;
                }
                // Comes before the session token is cleared, so listeners receive the NoError
                // report while that token is still held. A ReplyException skips both steps, which
                // leaves the token in place for another code.
                processAuthenticationResult(call.reply.authenticationresult());
                setMfaLoginSessionToken({});
            } catch (const ReplyException& e) {
                FLOG_WARNING << flog::objField(this) << "exception on finish multi-factor authentication" << e;
                report(codeOfReplyException(e));
            }
        },
        true);
}

// Backs out of a pending second-factor step. NoError here means that nothing is wrong, not that a
// session exists.
void AuthenticationService::resetMultiFactorAuthState()
{
    setMfaLoginSessionToken({});
    report(Code::NoError);
}

void AuthenticationService::setMagicToken(QByteArray magicToken)
{
    if (magicToken == _magicToken) {
        return;
    }
    // The token is stored before the signal because checkForMagicTokenAuth is connected to it and
    // reads the member. With a channel present and a call from the object's own thread, the log-in
    // is attempted before the emit returns.
    _magicToken = std::move(magicToken);
    emit magicTokenChanged();
}

void AuthenticationService::checkForMagicTokenAuth()
{
    if (!_channel || _magicToken.isEmpty()) {
        return;
    }
    const QByteArray token = _magicToken;
    authenticateWithMagicToken(token);
    // A magic token is used for one attempt, whether that succeeds or fails. The signal below
    // enters this method again through its own connection, and the token emptied here makes that
    // second pass return at the guard.
    _magicToken.clear();
    emit magicTokenChanged();
}

void AuthenticationService::authenticateWithMagicToken(QByteArray magicToken)
{
    guarded(
        "authenticateWithMagicToken",
        [&] {
            // Drops the existing session and reports Busy in one step. The old refresh token goes
            // too, so processAuthenticationReply cannot fall back to one that belonged to the
            // previous session.
            invalidate(Code::Busy, QStringLiteral("magic token login triggered"));
            try {
                authenticationService::AuthenticateRPC call(_channel, magicToken.toStdString());
                if (call.reply.accesstoken().empty()) {
                    FLOG_WARNING << flog::objField(this) << "log-in reply without access token";
                    report(Code::AuthenticationUnknownError);
                    return;
                }
                processAuthenticationReply(call.reply);
            } catch (const ReplyInfoException& e) {
                FLOG_WARNING << flog::objField(this) << "exception on authenticate" << e;
                report(Code::AuthenticationUnknownError);
            } catch (const GRPCException& e) {
                const Code code = codeOfStatus(e.code, false);
                FLOG_WARNING << flog::objField(this) << "exception on authenticate"
                             << flog::field("authCode", codeName(code)) << e;
                report(code);
            }
        },
        true);
}

void AuthenticationService::authenticateWithRefreshToken(QByteArray refreshToken, QString companyId)
{
    if (!_channel) {
        FLOG_DEBUG << flog::objField(this) << "cannot authenticate because the channel is null";
        return;
    }
    try {
        // Looks up the company's subdomain ahead of the log-in. Platform errors in the lookup are
        // logged inside fetchVanityDomain and do not stop the log-in.
        fetchVanityDomain(companyId);
        try {
            authenticationService::RefreshAuthenticationRPC call(_channel, refreshToken.toStdString(), utf8(companyId));
            if (call.reply.accesstoken().empty()) {
                FLOG_WARNING << flog::objField(this) << "log-in reply without access token";
                emit authenticateWithRefreshTokenFailed();
                report(Code::AuthenticationUnknownError);
                return;
            }
            // Must come before processAuthenticationReply, which falls back to this member when
            // the reply carries no new refresh token. Without it the session would keep an older
            // token or none, and with none the refresh timer would not run.
            _refreshToken = refreshToken;
            processAuthenticationReply(call.reply);
        } catch (const ReplyInfoException& e) {
            FLOG_WARNING << flog::objField(this) << "exception on authenticate" << e;
            emit authenticateWithRefreshTokenFailed();
            report(Code::AuthenticationUnknownError);
        } catch (const GRPCException& e) {
            FLOG_WARNING << flog::objField(this) << "exception on authenticate" << e;
            emit authenticateWithRefreshTokenFailed();
            report(codeOfStatus(e.code, true));
        }
    } catch (const std::exception& e) {
        FLOG_ERROR << flog::objField(this) << "unexpected exception" << flog::field("in", "authenticateWithRefreshToken")
                   << flog::field("exception", e);
        emit authenticateWithRefreshTokenFailed();
        report(Code::AuthenticationUnknownError);
    }
}

void AuthenticationService::processAuthenticationReply(const authentication::AuthenticationReply& reply)
{
    // An empty field means that the token already held stays in use. After a magic-token log-in
    // there is none to keep, so the session then has no refresh token, is not saved and is not
    // renewed by the timer.
    const QByteArray refresh = reply.refreshtoken().empty() ? _refreshToken : bytes(reply.refreshtoken());
    takeOverSession(refresh, text(reply.companyid()), bytes(reply.accesstoken()), text(reply.userid()),
        reply.expiresat(), fromPermissionMap(reply.permissions()), accountIds(reply));
}

// Counterpart of processAuthenticationReply for the second version's result, where company, user,
// expiry and rights sit in the access token's attributes. Both bring their reply into the same
// form for takeOverSession.
void AuthenticationService::processAuthenticationResult(const authService::v2::AuthenticationResult& result)
{
    const QByteArray refresh = result.refreshtoken().empty() ? _refreshToken : bytes(result.refreshtoken());
    QStringList ids;
    for (const auto& id : result.accessiblecompanyids()) {
        ids.append(text(id));
    }
    const auto& attributes = result.accesstokenattributes();
    takeOverSession(refresh, text(attributes.companyid()), bytes(result.accesstoken()), text(attributes.userid()),
        attributes.expiresat().seconds(), fromPermissionList(attributes.effectivepermissions()), ids);
}

// Common end of the log-ins. The tokens are stored first because later steps read them:
// updateRefreshTimer looks at the refresh token, and fetchCompanyDetails returns at once while the
// access token is empty. NoError is reported last, when the session is complete.
void AuthenticationService::takeOverSession(const QByteArray& refreshToken, const QString& companyId,
    const QByteArray& accessToken, const QString& userId, qint64 expiresAt, const BackendPermissionsInfo& permissions,
    const QStringList& companyIds)
{
    setRefreshTokenAndCompanyId(refreshToken, companyId);
    setToken(accessToken);
    setLoggedInUserId(userId);
    _tokenExpirationDate = QDateTime::fromSecsSinceEpoch(expiresAt);
    FLOG_DEBUG << flog::objField(this) << "authentication succeeded"
               << flog::field("expireDate", _tokenExpirationDate.toString(Qt::ISODate))
               << flog::field("refreshTokenAvailable", _refreshToken.isEmpty() ? "no" : "yes");
    emit backendPermissionsInfoUpdated(permissions);
    emit newCompanyInfos(idOnly(companyIds));
    updateRefreshTimer();
    if (!companyIds.isEmpty()) {
        // Each log-in that lists companies starts with a full allowance of retries, whatever an
        // earlier session used up.
        _companyDetailsRetriesLeft = companyDetailsRetries;
        fetchCompanyDetails(companyIds);
    }
    report(Code::NoError);
}

// Renews the access token without reporting an authentication code, so a failed attempt in the
// background does not disturb the user. The current token and expiry stay as they were, and the
// next timer tick tries again.
void AuthenticationService::refreshAuthentication()
{
    if (!_channel) {
        FLOG_DEBUG << flog::objField(this) << "refreshAuthentication but no channel exists";
        return;
    }
    if (_refreshToken.isEmpty()) {
        FLOG_DEBUG << flog::objField(this) << "refreshAuthentication but no refresh token exists";
        return;
    }
    attempt(
        this, "exception on authentication refresh",
        [&] {
            authenticationService::RefreshAuthenticationRPC call(
                _channel, _refreshToken.toStdString(), utf8(_companyId));
            if (call.reply.accesstoken().empty()) {
                // Treated like a refused refresh: the session keeps its token.
                FLOG_WARNING << flog::objField(this) << "exception on authentication refresh"
                             << flog::field("reason", "reply without access token");
                return;
            }
            // The company id is handed back unchanged, so the credentials are saved again just
            // when the platform has issued a different refresh token.
            setRefreshTokenAndCompanyId(
                call.reply.refreshtoken().empty() ? _refreshToken : bytes(call.reply.refreshtoken()), _companyId);
            setToken(bytes(call.reply.accesstoken()));
            _tokenExpirationDate = QDateTime::fromSecsSinceEpoch(call.reply.expiresat());
            emit backendPermissionsInfoUpdated(fromPermissionMap(call.reply.permissions()));
            fetchCompanyDetails(accountIds(call.reply));
        },
        [] {});
}

void AuthenticationService::updateRefreshTimer()
{
    if (_channel && !_refreshToken.isEmpty()) {
        // Starting an active QTimer restarts its interval. Without this check, repeated calls
        // could keep pushing the next refresh back.
        if (!_refreshTimer.isActive()) {
            _refreshTimer.start();
        }
    } else if (_refreshTimer.isActive()) {
        _refreshTimer.stop();
    }
}

void AuthenticationService::checkLoginTokenAge()
{
    if (_token.isEmpty()) {
        return;
    }
    FLOG_DEBUG << flog::objField(this) << "try to refresh the token"
               << flog::field("tokenExpirationDate", _tokenExpirationDate.toString(Qt::ISODate));
    // The refresh blocks until its reply is handled, so the checks below see the new expiry if it
    // succeeded and the old one if it failed or had no channel.
    refreshAuthentication();
    if (!_tokenExpirationDate.isValid()) {
        FLOG_ERROR << flog::objField(this) << "token is valid but token expiration date is not";
        return;
    }
    // A token counts as stale once less than one refresh interval is left, since it could expire
    // before the next tick. If the interval were 10 minutes and the expiry 12:00, the session
    // would be dropped after 11:50.
    if (QDateTime::currentDateTime() > _tokenExpirationDate.addMSecs(-refreshIntervalMs)) {
        invalidate(Code::TokenOutdated, QStringLiteral("token is stale"));
        emit loginTokenStale();
    }
}

void AuthenticationService::checkVersion()
{
    if (!_channel) {
        FLOG_ERROR << flog::objField(this) << "aborting check version call due to channel is nullptr";
        return;
    }
    try {
        // Constructing the object makes the call and a refusal arrives as an exception, so the
        // reply is not read and success emits nothing.
        clientService::CheckVersionRPC call(_channel, buildinfo::buildNumber());
    } catch (const ReplyInfoException& e) {
        FLOG_WARNING << flog::objField(this) << "error on checkVersion RPC call" << e;
        emit versionCheckFailure(grpc_utils::toServiceErrorCode(e.code));
    } catch (const GRPCException& e) {
        FLOG_WARNING << flog::objField(this) << "GRPC error on checkVersion RPC call" << e;
        emit versionCheckFailure(ServiceError::Code::UnknownError);
    } catch (const std::exception& e) {
        FLOG_WARNING << flog::objField(this) << "error on checkVersion RPC call" << flog::field("exception", e);
        emit versionCheckFailure(ServiceError::Code::UnknownError);
    }
}

void AuthenticationService::setChannel(GrpcSharedChannel channel)
{
    if (channel == _channel) {
        return;
    }
    FLOG_INFO << flog::objField(this) << "new grpc channel received"
              << flog::field("channelPtr", static_cast<const void*>(channel.get()));
    _channel = std::move(channel);
    // Runs for a null channel too, which stops the timer while the session's tokens are kept. The
    // version check comes before channelChanged because that signal can start a magic-token
    // log-in.
    updateRefreshTimer();
    if (_channel) {
        checkVersion();
    }
    emit channelChanged();
}

void AuthenticationService::fetchCompanyDetails(QStringList companyIds)
{
    // Also ends a delayed retry quietly when the user has logged out or the channel has gone in
    // the meantime.
    if (!_channel || _token.isEmpty()) {
        return;
    }
    attempt(
        this, "exception on company list",
        [&] {
            companyService::CompanyListRPC call(_channel, _token, companyIds);
            QList<CompanyInfo> infos;
            for (const auto& [id, company] : call.reply.companies()) {
                CompanyInfo info;
                info.id = text(id);
                info.displayName = text(company.displayname());
                info.brandingEnabled = company.branding().enabled();
                info.logoUrlNormal = text(company.branding().logosquare48url());
                info.logoUrlHdpi = text(company.branding().logosquare96url());
                // The setting is optional in the reply: absent counts as false, just like an
                // explicit false. The same holds for the meeting-room logo below.
                info.hideStockLogo = company.branding().has_stockbrandingdisabled()
                    && company.branding().stockbrandingdisabled().value();
                info.showCustomLogoInRoom = company.branding().has_logoinmeetingroomenabled()
                    && company.branding().logoinmeetingroomenabled().value();
                FLOG_INFO << flog::objField(this) << "fetched company details" << flog::field("company", info);
                infos.append(info);
            }
            emit newCompanyInfos(infos);
        },
        [&] { emit fetchCompanyDetailsFailed(companyIds); });
}

void AuthenticationService::onFetchCompanyDetailsFailed(QStringList companyIds)
{
    // The allowance counts retries, not attempts. With 2 left, the first failure leaves 1 and the
    // second 0, both scheduling another try; the third gives -1 and stops.
    if (--_companyDetailsRetriesLeft < 0) {
        FLOG_ERROR << flog::objField(this) << "fetching company details failed too many times in a row";
        return;
    }
    // Passing `this` as the context cancels the pending call if the service is destroyed before
    // the delay is over.
    QTimer::singleShot(companyDetailsRetryMs, Qt::CoarseTimer, this,
        [this, companyIds] { fetchCompanyDetails(companyIds); });
}

void AuthenticationService::fetchVanityDomain(QString companyId)
{
    if (!_channel) {
        return;
    }
    attempt(
        this, "exception on requesting vanity domain",
        [&] {
            companyService::GetVanityDomainRPC call(_channel, companyId);
            const QString domain = text(call.reply.domain());
            // Keeps the part before the first dot, so a.b.c yields a; a domain without a dot is
            // passed on whole.
            emit newVanitySubdomain(domain.section(QLatin1Char('.'), 0, 0));
        },
        [] {});
}

void AuthenticationService::switchCompany(QString companyId)
{
    if (!_channel) {
        FLOG_ERROR << flog::objField(this) << "no channel provided";
        return;
    }
    if (_token.isEmpty()) {
        FLOG_ERROR << flog::objField(this) << "no access token provided";
        emit switchCompanyFailed(companyId);
        return;
    }
    if (_refreshToken.isEmpty()) {
        FLOG_ERROR << flog::objField(this) << "no refresh token provided";
        emit switchCompanyFailed(companyId);
        return;
    }
    if (companyId.isEmpty()) {
        FLOG_ERROR << flog::objField(this) << "no company id provided";
        emit switchCompanyFailed(companyId);
        return;
    }
    // Asking for the current company counts as neither success nor failure, so no signal is sent.
    if (companyId == _companyId) {
        FLOG_DEBUG << flog::objField(this)
                   << "company switch will do nothing because target companyId is the same as current companyId";
        return;
    }
    FLOG_INFO << flog::objField(this) << "attempting to switch companies" << flog::field("companyId", companyId);
    attempt(
        this, "exception on company switch",
        [&] {
            authenticationService::SwitchCompanyRPC call(
                _channel, _token.toStdString(), _refreshToken.toStdString(), utf8(companyId));
            if (call.reply.accesstoken().empty()) {
                FLOG_WARNING << flog::objField(this) << "exception on company switch"
                             << flog::field("reason", "reply without access token");
                // The return below leaves the lambda normally, so attempt does not run its failure
                // callback and the signal has to be sent here. The present session has not been
                // touched at this point.
                emit switchCompanyFailed(companyId);
                return;
            }
            setToken(bytes(call.reply.accesstoken()));
            setRefreshTokenAndCompanyId(bytes(call.reply.refreshtoken()), text(call.reply.companyid()));
            _tokenExpirationDate = QDateTime::fromSecsSinceEpoch(call.reply.expiresat());
            emit backendPermissionsInfoUpdated(fromPermissionMap(call.reply.permissions()));
            updateRefreshTimer();
            fetchCompanyDetails(accountIds(call.reply));
        },
        [&] { emit switchCompanyFailed(companyId); });
}

// Clears the session in memory and stops the refresh timer. It does not ask for stored credentials
// to be removed, and the code is reported last so that its listeners find the session already
// gone.
void AuthenticationService::invalidate(Code code, QString reason)
{
    FLOG_DEBUG << flog::objField(this) << "clearing authentication service tokens" << flog::field("reason", reason)
               << flog::field("authCode", codeName(code));
    if (!_token.isEmpty()) {
        _token.clear();
        emit tokenChanged(_token);
    }
    // Two empty values cannot trigger a save, so clearing them here does not overwrite what was
    // stored earlier.
    setRefreshTokenAndCompanyId({}, {});
    setLoggedInUserId({});
    _tokenExpirationDate = QDateTime();
    setMfaLoginSessionToken({});
    emit backendPermissionsInfoUpdated(BackendPermissionsInfo());
    updateRefreshTimer();
    report(code);
}

void AuthenticationService::logout(bool clearLastUsername)
{
    // Removal of the stored credentials has to be requested separately, since invalidate leaves
    // them alone.
    emit clearCredentialsRequested(clearLastUsername);
    invalidate(Code::NoError, QStringLiteral("logout"));
    emit logoutCompleted();
}

// Drops the whole session, refresh token included, so a new log-in is needed. TokenOutdated keeps
// its meaning for the user; other service errors become the unknown error.
void AuthenticationService::onTokenError(ServiceError::Code code)
{
    invalidate(code == ServiceError::Code::TokenOutdated ? Code::TokenOutdated : Code::AuthenticationUnknownError,
        QStringLiteral("token error occurred"));
}

void AuthenticationService::setToken(QByteArray token)
{
    // An unchanged token sends no signal, so listeners are not made to react to a renewal that
    // changed nothing.
    if (token == _token) {
        return;
    }
    _token = std::move(token);
    emit tokenChanged(_token);
}

void AuthenticationService::setLoggedInUserId(QString userId)
{
    if (userId == _loggedInUserId) {
        return;
    }
    _loggedInUserId = std::move(userId);
    emit loggedInUserIdChanged(_loggedInUserId);
}

void AuthenticationService::setMfaLoginSessionToken(std::string token) { _mfaLoginSessionToken = std::move(token); }

void AuthenticationService::setRefreshTokenAndCompanyId(QByteArray refreshToken, QString companyId)
{
    const bool companyChanges = companyId != _companyId;
    // Worked out before the members are overwritten, because it compares the new values with the
    // old. A save needs both values present and at least one changed: the same token with another
    // company is saved, an empty token is not.
    const bool save = !refreshToken.isEmpty() && !companyId.isEmpty()
        && (companyChanges || refreshToken != _refreshToken);
    if (refreshToken != _refreshToken) {
        _refreshToken = refreshToken;
    }
    if (companyChanges) {
        _companyId = companyId;
        emit companyIdChanged(_companyId);
    }
    if (save) {
        // Sent after both members are updated, so a listener that reads the service back sees the
        // pair it is asked to store.
        emit saveCredentialsRequested(_refreshToken, _companyId);
    }
}
