/*
 * Answers the log-in, company, user and room calls of a local platform from an in-memory scenario.
 * registerHandlers ties full gRPC method paths to handlers, which cast the generic message to its
 * request type and return an Answer holding a reply message or a gRPC error. Log-in calls store
 * access and refresh tokens in maps under _mutex, and later calls look the access token up there
 * to learn the user and company. Room calls pass checkRoomAccess first, then find the room again
 * under _roomMutex to read or change it. None of the mutexes is recursive, so _mutex must be free
 * when issueAccessToken or checkAccessToken is called.
 */
#include "platform_state.h"

#include <algorithm>
#include <optional>
#include <random>

#include "authService/authenticationService.pb.h"
#include "authServiceV2/authService.pb.h"
#include "clientService/clientService.pb.h"
#include "common/chat.pb.h"
#include "companyService/companyService.pb.h"
#include "companyService/settingsService.pb.h"
#include "errorService/errorService.pb.h"
#include "roomService/roomService.pb.h"
#include "roomStateService/roomStateService.pb.h"
#include "userService/userService.pb.h"

#include <google/protobuf/util/json_util.h>

namespace localplatform {

namespace {

// These numbers travel inside a reply's ReplyInfo, or as korvanta.status metadata when a
// second-version log-in fails. They are separate from the gRPC status codes.
constexpr int statusAuthenticationError = 1002;
constexpr int statusInsufficientPermissions = 1006;
constexpr int statusRoomNotFound = 1025;
constexpr int statusVersionOutdated = 1042;
constexpr int statusTokenOutdated = 1049;

// The six company-level rights the client reads from a log-in reply.
constexpr int readPermissions[] = { 2, 4, 5, 10, 15, 16 };

// One random device serves all threads, and the local mutex is needed because concurrent calls on
// it are not synchronized. The result can hold zero bytes and values above 127, so treat it as
// counted binary data and not as text.
std::string randomBytes(std::size_t count)
{
    static std::mutex mutex;
    static std::random_device device;
    std::lock_guard<std::mutex> lock(mutex);
    std::string out(count, '\0');
    for (auto& c : out) {
        c = static_cast<char>(device() & 0xff);
    }
    return out;
}

std::string randomText(std::size_t count)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string bytes = randomBytes(count);
    for (auto& c : bytes) {
        // sizeof counts the terminating zero, hence the minus one, which leaves 36 characters. The
        // cast keeps bytes above 127 from becoming a negative index: byte 200 gives 200 % 36 = 20,
        // the letter 'u'.
        c = alphabet[static_cast<unsigned char>(c) % (sizeof(alphabet) - 1)];
    }
    return bytes;
}

// Takes the reply by value and moves it to the heap, because Answer owns its message through a
// pointer to the base class. The gRPC status is left at its default.
template <typename Reply> Answer ok(Reply reply)
{
    Answer a;
    a.reply = std::make_unique<Reply>(std::move(reply));
    return a;
}

// A reply whose ReplyInfo carries an error status.
template <typename Reply> Answer replyStatus(int status, const std::string& message)
{
    Reply reply;
    // Works for any reply type with a replyinfo field, which is created on this first mutable
    // access. The error is part of a normal reply, so a client has to read ReplyInfo to notice it.
    reply.mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(status));
    reply.mutable_replyinfo()->set_statusmessage(message);
    return ok(std::move(reply));
}

// A failed log-in of the second version: the status goes into the response headers and trailers.
Answer v2Failure(grpc::StatusCode code, const std::string& message, int replyStatus)
{
    Answer a;
    // Unlike replyStatus, this fails the call at gRPC level and leaves the reply pointer unset, so
    // whoever handles the Answer has to look at the status first.
    a.status = grpc::Status(code, message);
    a.initialMetadata
        = { { "korvanta.status", std::to_string(replyStatus) }, { "korvanta.status_message", message } };
    a.trailingMetadata = a.initialMetadata;
    return a;
}

// The cast is unchecked. It holds only while each handler is registered under a path whose request
// type is the one named here; a mismatch is undefined behaviour.
template <typename Request> const Request& as(const google::protobuf::Message& m)
{
    return static_cast<const Request&>(m);
}

} // namespace

PlatformState::PlatformState(Scenario scenario)
    : _scenario(std::move(scenario))
{
}

// The lookup is an exact match on the full path, with leading slash and letter case. The set is
// built once, on the first call, which the language makes thread-safe.
bool PlatformState::answersByDefault(const std::string& method)
{
    static const std::set<std::string> methods = {
        "/clientService.clientService/RoomInfo",
        "/meetingService.meeting/CanCreate",
        "/meetingService.meeting/GetCreateLink",
        "/meetingService.meeting/GetEditLink",
        "/meetingService.meeting/List",
        "/meetingService.meeting/Cancel",
        "/roomStateService.roomStateService/Status",
        "/transcriptionService.TranscriptionService/GetSettings",
        "/transcriptionService.TranscriptionService/Languages",
        "/transcriptionService.TranscriptionService/UpdateSettings",
        "/transcriptionService.TranscriptionService/UpdateUserSettings",
        "/toolboxService.internal/ListTools",
        "/user.UserService/userList",
    };
    return methods.count(method) > 0;
}

// An empty string stands for "no canned reply", so a scenario entry whose text is itself empty
// cannot be told apart from a missing one.
std::string PlatformState::cannedReply(const std::string& method) const
{
    const auto it = _scenario.replies.find(method);
    return it == _scenario.replies.end() ? std::string() : it->second;
}

// The handlers keep a pointer to this object, so it must outlive whatever `add` stores them in.
void PlatformState::registerHandlers(const std::function<void(const std::string&, Handler)>& add)
{
    // Adapts a member function that needs just the message to the Handler signature by dropping
    // the CallInfo.
    auto bind = [this](Answer (PlatformState::*f)(const google::protobuf::Message&)) {
        return [this, f](const google::protobuf::Message& m, const CallInfo&) { return (this->*f)(m); };
    };
    add("/authentication.AuthenticationService/authenticate", bind(&PlatformState::authenticate));
    add("/authService.v2.AuthService/AuthenticateUsernamePassword",
        bind(&PlatformState::authenticateUsernamePassword));
    add("/authService.v2.AuthService/FinishMultiFactorAuthentication",
        bind(&PlatformState::finishMultiFactor));
    add("/clientService.clientService/CheckVersion", bind(&PlatformState::checkVersion));
    add("/companyService.CompanyService/companyList", bind(&PlatformState::companyList));
    add("/companyService.SettingsService/getVanityDomain", bind(&PlatformState::vanityDomain));
    add("/roomService.roomService/List", bind(&PlatformState::roomList));
    add("/roomService.roomService/Update", bind(&PlatformState::roomUpdate));
    add("/user.UserService/userList", bind(&PlatformState::userList));
    add("/roomStateService.roomStateService/UpdateOption", bind(&PlatformState::updateOption));
    // Ping and error reports get a fixed empty reply, with no look at the request and no token
    // check.
    add("/clientService.clientService/Ping",
        [](const google::protobuf::Message&, const CallInfo&) { return ok(clientService::PingReply()); });
    add("/errorService.ErrorService/Report",
        [](const google::protobuf::Message&, const CallInfo&) { return ok(errorService::ReportReply()); });
    // The room actions from here on differ only in where the request keeps its room id. Each
    // lambda digs that out with the concrete type, and roomAction does the rest through
    // reflection.
    add("/clientService.clientService/ChatSend", [this](const google::protobuf::Message& m, const CallInfo&) {
        return roomAction(m, as<common::ChatSendRequest>(m).chatmessage().receiver().roomid());
    });
    add("/clientService.clientService/ChangeHand",
        [this](const google::protobuf::Message& m, const CallInfo&) {
            return roomAction(m, as<clientService::ChangeHandRequest>(m).roomid());
        });
    add("/clientService.clientService/Promote", [this](const google::protobuf::Message& m, const CallInfo&) {
        return roomAction(m, as<clientService::PromoteRequest>(m).roomid());
    });
    add("/clientService.clientService/MoveUser", [this](const google::protobuf::Message& m, const CallInfo&) {
        return roomAction(m, as<clientService::MoveUserRequest>(m).roomid());
    });
    add("/clientService.clientService/FakeUser", [this](const google::protobuf::Message& m, const CallInfo&) {
        return roomAction(m, as<clientService::FakeUserRequest>(m).roomid());
    });
}

// Scans in scenario order, so the first of two equal ids wins, and gives null when there is none.
// The pointer leads into _scenario.users and dies if that vector is changed.
const UserEntry* PlatformState::userById(const std::string& id) const
{
    for (const auto& u : _scenario.users) {
        if (u.id == id) {
            return &u;
        }
    }
    return nullptr;
}

// The comparison is exact, so an address typed in other letter case finds no user.
const UserEntry* PlatformState::userByEmail(const std::string& email) const
{
    for (const auto& u : _scenario.users) {
        if (u.email == email) {
            return &u;
        }
    }
    return nullptr;
}

const CompanyEntry* PlatformState::company(const std::string& id) const
{
    for (const auto& c : _scenario.companies) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

// Searches the rooms of all companies, so a room id has to be unique across them; with a duplicate
// the first company wins. `companyId` is required and is written only on a hit. No lock is taken
// here: the caller must hold one for as long as it uses the returned pointer.
RoomEntry* PlatformState::room(const std::string& id, std::string* companyId)
{
    for (auto& c : _scenario.companies) {
        for (auto& r : c.rooms) {
            if (r.id == id) {
                *companyId = c.id;
                return &r;
            }
        }
    }
    return nullptr;
}

// Expired entries stay in the map, which is what lets Expired be told from Unknown. `session` may
// be null when only the state matters, and it is left untouched unless the token is valid.
PlatformState::TokenState PlatformState::checkAccessToken(const std::string& token, Session* session) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _accessTokens.find(token);
    if (it == _accessTokens.end()) {
        return TokenState::Unknown;
    }
    // The expiry instant itself already counts as expired: a token issued at 12:00:00 for 60
    // seconds is refused from 12:01:00 on.
    if (Clock::now() >= it->second.expiry) {
        return TokenState::Expired;
    }
    if (session) {
        *session = it->second.session;
    }
    return TokenState::Valid;
}

// Neither the user nor the company is checked against the scenario; the log-in handlers do that
// before they call this.
std::string PlatformState::issueAccessToken(const std::string& userId, const std::string& companyId)
{
    std::string token = randomBytes(32);
    const auto expiry = Clock::now() + std::chrono::seconds(_scenario.accessTokenSeconds);
    // Taken here and not by the caller. A caller that already holds _mutex would deadlock, which
    // is why the log-in handlers close their locked block first.
    std::lock_guard<std::mutex> lock(_mutex);
    _accessTokens[token] = TokenEntry { { userId, companyId }, expiry };
    return token;
}

// Fills `error` and returns false for an empty token, an unknown user or a company the user does
// not belong to. With companies A and B, an empty companyId becomes A, while C is refused. A token
// that is already stored is overwritten.
bool PlatformState::addRefreshToken(
    const std::string& token, const std::string& userId, std::string companyId, std::string* error)
{
    const UserEntry* user = userById(userId);
    if (token.empty() || !user) {
        *error = token.empty() ? "an empty refresh token" : "no user '" + userId + "'";
        return false;
    }
    // Needs a user with at least one company, since front() on an empty list is undefined. The
    // log-in handlers rely on the same rule.
    if (companyId.empty()) {
        companyId = user->companies.front();
    }
    if (std::find(user->companies.begin(), user->companies.end(), companyId) == user->companies.end()) {
        *error = "'" + userId + "' is not a member of '" + companyId + "'";
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _refreshTokens[token] = RefreshEntry { userId, companyId };
    return true;
}

// Works in three steps: turn the credentials into a user, a company and perhaps an old refresh
// token; check the membership; issue the new tokens. The credentials are looked up in one locked
// block that ends before issueAccessToken takes the same mutex.
Answer PlatformState::authenticate(const google::protobuf::Message& message)
{
    const auto& request = as<authentication::AuthenticationRequest>(message);
    std::string userId;
    std::string companyId;
    std::string oldRefreshToken;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (request.has_magictokencredentials()) {
            const std::string& token = request.magictokencredentials().magictoken();
            const auto found = std::find_if(_scenario.magicTokens.begin(), _scenario.magicTokens.end(),
                [&](const MagicTokenEntry& m) { return m.token == token; });
            // The test and the insert below run under one lock, so two simultaneous calls cannot
            // both use the same magic token.
            if (found == _scenario.magicTokens.end() || _usedMagicTokens.count(token)) {
                return Answer { grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "magic token not valid"), {},
                    {}, {} };
            }
            // The token counts as used from here on, even if the membership check further down
            // refuses the log-in.
            _usedMagicTokens.insert(token);
            userId = found->user;
            companyId = found->company;
        } else if (request.has_refreshtokencredentials() || request.has_companyswitchcredentials()) {
            const bool isSwitch = request.has_companyswitchcredentials();
            const std::string& refresh = isSwitch ? request.companyswitchcredentials().refreshtoken()
                                                  : request.refreshtokencredentials().refreshtoken();
            // A refresh may name a company as well as a switch. Both end up in companyId and pass
            // the same membership check later.
            companyId = isSwitch ? request.companyswitchcredentials().companyid()
                                 : request.refreshtokencredentials().companyid();
            const auto it = _refreshTokens.find(refresh);
            if (it == _refreshTokens.end()) {
                return Answer { grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "refresh token not valid"),
                    {}, {}, {} };
            }
            userId = it->second.userId;
            // A switch also has to present an access token that belongs to the owner of the
            // refresh token. Only the owner is compared, not the expiry.
            if (isSwitch) {
                const auto access = _accessTokens.find(request.companyswitchcredentials().accesstoken());
                if (access == _accessTokens.end() || access->second.session.userId != userId) {
                    return Answer { grpc::Status(
                                        grpc::StatusCode::PERMISSION_DENIED, "access token not valid"),
                        {}, {}, {} };
                }
            }
            // A request that names no company stays in the one the refresh token was last used
            // for.
            if (companyId.empty()) {
                companyId = it->second.companyId;
            }
            // Only remembered here and not erased yet, so a request refused by the membership
            // check leaves the client's refresh token usable.
            oldRefreshToken = refresh;
        } else {
            return Answer { grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no credentials"), {}, {}, {} };
        }
    }
    // The pointer is used without a null test. Refresh tokens are stored only for known users, but
    // a magic token in the scenario must name an existing user for this to hold.
    const UserEntry* user = userById(userId);
    if (companyId.empty()) {
        companyId = user->companies.front();
    }
    if (std::find(user->companies.begin(), user->companies.end(), companyId) == user->companies.end()) {
        return Answer { grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "not a member of this company"), {},
            {}, {} };
    }

    authentication::AuthenticationReply reply;
    reply.set_accesstoken(issueAccessToken(userId, companyId));
    // Whole seconds since the epoch, with the fraction cut off. This is worked out anew after the
    // token was issued, so it can differ slightly from the expiry stored with the token.
    reply.set_expiresat(std::chrono::duration_cast<std::chrono::seconds>(
        (Clock::now() + std::chrono::seconds(_scenario.accessTokenSeconds)).time_since_epoch())
                            .count());
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::string refresh = oldRefreshToken;
        // A magic-token log-in has no old refresh token and gets a new one; the erase then finds
        // nothing, because an empty token is never stored. With rotation on, the old token is
        // erased and replaced. With rotation off, the same token is kept, but its entry is
        // rewritten: after a switch from A to B, a later refresh without a company lands in B.
        if (refresh.empty() || _scenario.rotateRefreshTokens) {
            _refreshTokens.erase(refresh);
            refresh = randomText(40);
        }
        _refreshTokens[refresh] = RefreshEntry { userId, companyId };
        reply.set_refreshtoken(refresh);
    }
    reply.set_userid(userId);
    reply.set_companyid(companyId);
    // Each listed key is sent, with false for a right the user lacks: a user with rights 2 and 10
    // gets those as true and 4, 5, 15 and 16 as false. Rights outside the list are not sent.
    for (int key : readPermissions) {
        (*reply.mutable_permissions())[key]
            = std::find(user->permissions.begin(), user->permissions.end(), key) != user->permissions.end();
    }
    for (const auto& c : user->companies) {
        reply.add_accessibleaccounts()->set_companyid(c);
    }
    return ok(std::move(reply));
}

namespace {

// Names the user's first company as the token's company, which is right only because both callers
// issue the token for that company. Rights are copied as the scenario lists them, without the
// readPermissions filter that authenticate applies.
void fillResult(authService::v2::AuthenticationResult* result, const std::string& token,
    const std::string& refresh, const UserEntry& user, std::int64_t expiresAt)
{
    result->set_accesstoken(token);
    result->set_refreshtoken(refresh);
    auto* attributes = result->mutable_accesstokenattributes();
    attributes->mutable_expiresat()->set_seconds(expiresAt);
    attributes->set_userid(user.id);
    attributes->set_companyid(user.companies.front());
    for (int p : user.permissions) {
        attributes->add_effectivepermissions(p);
    }
    for (const auto& c : user.companies) {
        result->add_accessiblecompanyids(c);
    }
}

} // namespace

Answer PlatformState::authenticateUsernamePassword(const google::protobuf::Message& message)
{
    const auto& request = as<authService::v2::AuthenticateUsernamePasswordRequest>(message);
    const UserEntry* user = userByEmail(request.username());
    // An unknown user and a wrong password give the same answer, so the reply does not tell which
    // of the two was wrong.
    if (!user || user->password != request.password()) {
        return v2Failure(
            grpc::StatusCode::UNAUTHENTICATED, "wrong user name or password", statusAuthenticationError);
    }
    authService::v2::AuthenticateUsernamePasswordReply reply;
    // Either a one-time code or a recovery code in the scenario switches the second factor on. The
    // reply then carries just a session token, and the access and refresh tokens have to wait for
    // finishMultiFactor.
    if (!user->totp.empty() || !user->recoveryCodes.empty()) {
        std::string session = randomBytes(24);
        std::lock_guard<std::mutex> lock(_mutex);
        _mfaSessions[session]
            = MfaSession { user->id, Clock::now() + std::chrono::seconds(_scenario.mfaSessionSeconds) };
        reply.set_mfaloginsessiontoken(session);
        return ok(std::move(reply));
    }
    // The request has no company, so the log-in starts in the user's first one; authenticate can
    // switch it later with the refresh token.
    const std::string token = issueAccessToken(user->id, user->companies.front());
    std::string refresh = randomText(40);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _refreshTokens[refresh] = RefreshEntry { user->id, user->companies.front() };
    }
    fillResult(reply.mutable_authenticationresult(), token, refresh, *user,
        std::chrono::duration_cast<std::chrono::seconds>(
            (Clock::now() + std::chrono::seconds(_scenario.accessTokenSeconds)).time_since_epoch())
            .count());
    return ok(std::move(reply));
}

// The session is erased only on success, so a wrong code can be followed by another try with the
// same session token until it expires. The lock is held from the lookup to the erase, which keeps
// the iterator valid and lets a session succeed only once.
Answer PlatformState::finishMultiFactor(const google::protobuf::Message& message)
{
    const auto& request = as<authService::v2::FinishMultiFactorAuthenticationRequest>(message);
    std::string userId;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const auto it = _mfaSessions.find(request.mfaloginsessiontoken());
        if (it == _mfaSessions.end() || Clock::now() >= it->second.expiry) {
            return v2Failure(
                grpc::StatusCode::UNAUTHENTICATED, "second-factor session not valid", statusTokenOutdated);
        }
        userId = it->second.userId;
        const UserEntry* user = userById(userId);
        // Stays false when the request carries no code at all, so that case is refused like a
        // wrong code.
        bool accepted = false;
        if (request.code_case() == authService::v2::FinishMultiFactorAuthenticationRequest::kTotpCode) {
            // The code is compared with a fixed text from the scenario; nothing is computed from
            // the time. Without the empty test, an empty code would pass for a user who has only
            // recovery codes.
            accepted = !user->totp.empty() && request.totpcode() == user->totp;
        } else if (request.code_case()
            == authService::v2::FinishMultiFactorAuthenticationRequest::kRecoveryCode) {
            const std::string& code = request.recoverycode();
            // The order matters: a code is recorded as used only after it was found in the user's
            // list. The insert reports false for a pair that is already there, so the first use
            // passes and the second is refused. The user id in the pair lets two users have the
            // same code.
            accepted = std::find(user->recoveryCodes.begin(), user->recoveryCodes.end(), code)
                    != user->recoveryCodes.end()
                && _usedRecoveryCodes.insert({ userId, code }).second;
        }
        if (!accepted) {
            return v2Failure(grpc::StatusCode::UNAUTHENTICATED, "wrong code", statusAuthenticationError);
        }
        _mfaSessions.erase(it);
    }
    // The lock has been released by now, as issueAccessToken takes it again.
    const UserEntry* user = userById(userId);
    const std::string token = issueAccessToken(userId, user->companies.front());
    std::string refresh = randomText(40);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _refreshTokens[refresh] = RefreshEntry { userId, user->companies.front() };
    }
    authService::v2::FinishMultiFactorAuthenticationReply reply;
    fillResult(reply.mutable_authenticationresult(), token, refresh, *user,
        std::chrono::duration_cast<std::chrono::seconds>(
            (Clock::now() + std::chrono::seconds(_scenario.accessTokenSeconds)).time_since_epoch())
            .count());
    return ok(std::move(reply));
}

Answer PlatformState::checkVersion(const google::protobuf::Message& message)
{
    const auto& request = as<clientService::CheckVersionRequest>(message);
    // The minimum itself is accepted: with a minimum of 100, build 99 is refused and build 100
    // passes. No access token is needed.
    if (request.clientversion() < _scenario.minimumBuild) {
        return replyStatus<clientService::CheckVersionReply>(
            statusVersionOutdated, "client version outdated");
    }
    return ok(clientService::CheckVersionReply());
}

namespace {

// Turns a token state into a ready error answer, or into nothing when the token is valid. It is a
// template because the error has to be wrapped in the reply type of the calling method.
template <typename Reply> std::optional<Answer> tokenFailure(PlatformState::TokenState state)
{
    if (state == PlatformState::TokenState::Unknown) {
        return replyStatus<Reply>(statusAuthenticationError, "access token not valid");
    }
    if (state == PlatformState::TokenState::Expired) {
        return replyStatus<Reply>(statusTokenOutdated, "access token expired");
    }
    return std::nullopt;
}

} // namespace

Answer PlatformState::companyList(const google::protobuf::Message& message)
{
    const auto& request = as<companyService::CompanyListRequest>(message);
    Session session;
    if (auto failure = tokenFailure<companyService::CompanyListReply>(
            checkAccessToken(request.accessinfo().accesstoken(), &session))) {
        return std::move(*failure);
    }
    const UserEntry* user = userById(session.userId);
    companyService::CompanyListReply reply;
    for (const auto& id : request.companyidlist()) {
        const CompanyEntry* c = company(id);
        // Companies that are unknown or not the user's own are left out without an error, so the
        // reply can hold fewer entries than were asked for.
        if (!c || std::find(user->companies.begin(), user->companies.end(), id) == user->companies.end()) {
            continue;
        }
        common::Company out;
        out.set_displayname(c->name);
        (void)google::protobuf::util::JsonStringToMessage(c->brandingJson, out.mutable_branding());
        // Comes after the branding JSON is read, so these values win over the scenario's. Port 0
        // means there is no web listener to point at. A company with the id c1 gets image paths
        // ending in /logos/c1-48.png and /logos/c1-96.png.
        if (c->logo && _webPort.load() != 0) {
            const std::string base
                = "https://127.0.0.1:" + std::to_string(_webPort.load()) + "/logos/" + c->id;
            out.mutable_branding()->set_enabled(true);
            out.mutable_branding()->set_logosquare48url(base + "-48.png");
            out.mutable_branding()->set_logosquare96url(base + "-96.png");
        }
        (*reply.mutable_companies())[id] = out;
        // The map has no order, so the requested order is kept in this list. An id asked for twice
        // appears twice here but once in the map.
        reply.add_orderedcompanyids(id);
    }
    return ok(std::move(reply));
}

// The asked users of the caller's company: e-mail, initials and city, and the profile.
Answer PlatformState::userList(const google::protobuf::Message& message)
{
    const auto& request = as<user::UserListRequest>(message);
    Session session;
    if (auto failure
        = tokenFailure<user::UserListReply>(checkAccessToken(request.accessinfo().accesstoken(), &session))) {
        return std::move(*failure);
    }
    user::UserListReply reply;
    for (const auto& id : request.useridlist()) {
        const UserEntry* entry = userById(id);
        // Visibility follows the company of the session, not all companies of the caller: someone
        // who shares only another company with the caller is skipped like an unknown id.
        if (!entry
            || std::find(entry->companies.begin(), entry->companies.end(), session.companyId)
                == entry->companies.end()) {
            continue;
        }
        // The access creates the map entry and the fields are filled in place, so a repeated id
        // simply writes the same entry again.
        common::User& out = (*reply.mutable_users())[id];
        out.set_email(entry->email);
        (*out.mutable_metadata())["initials"] = entry->initials;
        (*out.mutable_metadata())["city"] = entry->city;
        out.mutable_userprofile()->set_title(entry->title);
        out.mutable_userprofile()->set_firstname(entry->firstName);
        out.mutable_userprofile()->set_lastname(entry->lastName);
    }
    return ok(std::move(reply));
}

// Needs no access token: the company id alone decides the answer.
Answer PlatformState::vanityDomain(const google::protobuf::Message& message)
{
    const auto& request = as<companyService::GetVanityDomainRequest>(message);
    const CompanyEntry* c = company(request.companyid());
    if (!c) {
        return replyStatus<companyService::GetVanityDomainReply>(1045, "company not found");
    }
    companyService::GetVanityDomainReply reply;
    reply.set_domain(c->vanityDomain);
    return ok(std::move(reply));
}

// The order of the checks decides the status: an unknown room is reported as not found even with a
// bad token, then the room's link token is tried, and only then a log-in token.
int PlatformState::checkRoomAccess(const std::string& token, const std::string& roomId)
{
    std::string companyId;
    {
        // Keeps editScenario from changing the rooms while `r` is in use. The company id is copied
        // out, so the lock can end before checkAccessToken takes _mutex and the two are never held
        // together here.
        std::shared_lock<std::shared_mutex> lock(_scenarioMutex);
        const RoomEntry* r = room(roomId, &companyId);
        if (!r) {
            return statusRoomNotFound;
        }
        // An empty linkToken means the room has no link. Without this test, a call with an empty
        // token would match it and be let in.
        if (!r->linkToken.empty() && token == r->linkToken) {
            return 0;
        }
    }
    Session session;
    switch (checkAccessToken(token, &session)) {
    case TokenState::Unknown:
        return statusAuthenticationError;
    case TokenState::Expired:
        return statusTokenOutdated;
    case TokenState::Valid:
        break;
    }
    // A valid log-in is enough only in the company the room belongs to: a session in A gets the
    // permission status for a room of B, even if the user is a member of both, until it switches.
    return session.companyId == companyId ? 0 : statusInsufficientPermissions;
}

// Features and subrooms are passed apart from the entry, so a caller can describe a room with
// other sets than the stored ones; toRoom passes the entry's own.
common::Room roomRecord(
    const RoomEntry& entry, const std::vector<int>& features, const std::vector<SubroomEntry>& subrooms)
{
    common::Room out;
    out.set_displayname(entry.name);
    out.set_parentid(entry.parentId.empty() ? "00000000-0000-0000-0000-000000000000" : entry.parentId);
    out.set_type(static_cast<common::RoomType>(entry.type));
    out.set_sort(entry.sort);
    // Only features that are on are listed, each as ENABLED; one that is off is simply absent.
    for (int f : features) {
        auto* feature = out.add_features();
        feature->set_id(static_cast<common::RoomFeatureId>(f));
        feature->set_state(common::ENABLED);
    }
    for (const auto& s : subrooms) {
        common::SubRoom sub;
        sub.set_id(s.id);
        sub.set_displayname(s.name);
        sub.set_sort(static_cast<std::uint32_t>(s.sort));
        (*out.mutable_subrooms())[s.id] = sub;
    }
    return out;
}

namespace {

common::Room toRoom(const RoomEntry& entry)
{
    return roomRecord(entry, entry.features, entry.subrooms);
}

} // namespace

// Has two modes. With a filter it returns exactly the named rooms and accepts their link tokens;
// without one it pages through the rooms of the session's company and needs a log-in token.
Answer PlatformState::roomList(const google::protobuf::Message& message)
{
    const auto& request = as<roomService::RoomListRequest>(message);
    const std::string& token = request.accessinfo().accesstoken();
    roomService::RoomListReply reply;
    if (request.filterroomids_size() > 0) {
        for (const auto& id : request.filterroomids()) {
            // One refused id fails the whole call, and rooms gathered so far are dropped.
            if (const int status = checkRoomAccess(token, id); status != 0) {
                return replyStatus<roomService::RoomListReply>(status, "room not available");
            }
            // Locked only after checkRoomAccess has returned. The lookup result is dereferenced
            // directly because that check has just found the room. `companyId` serves only as the
            // output room() requires.
            std::lock_guard<std::mutex> lock(_roomMutex);
            std::string companyId;
            (*reply.mutable_rooms())[id] = toRoom(*room(id, &companyId));
        }
        return ok(std::move(reply));
    }
    Session session;
    if (auto failure = tokenFailure<roomService::RoomListReply>(checkAccessToken(token, &session))) {
        return std::move(*failure);
    }
    std::lock_guard<std::mutex> lock(_roomMutex);
    const CompanyEntry* c = company(session.companyId);
    const std::size_t offset = request.offset();
    // A limit of 0 means all rooms. With 5 rooms, offset 3 and limit 4, the loop stops at the end
    // of the list and returns indexes 3 and 4; an offset of 5 or more gives an empty reply.
    const std::size_t limit = request.limit() == 0 ? c->rooms.size() : request.limit();
    for (std::size_t i = offset; i < c->rooms.size() && i < offset + limit; ++i) {
        (*reply.mutable_rooms())[c->rooms[i].id] = toRoom(c->rooms[i]);
    }
    return ok(std::move(reply));
}

// Applies only the features of the sent room; its other fields are ignored. The reply carries the
// room as it stands after the change.
Answer PlatformState::roomUpdate(const google::protobuf::Message& message)
{
    const auto& request = as<roomService::RoomUpdateRequest>(message);
    const int status = checkRoomAccess(request.accessinfo().accesstoken(), request.roomid());
    if (status != 0) {
        return replyStatus<roomService::RoomUpdateReply>(status, "room not available");
    }
    std::lock_guard<std::mutex> lock(_roomMutex);
    std::string companyId;
    RoomEntry* r = room(request.roomid(), &companyId);
    // A feature change carries one feature: merge it into the room's set.
    for (const auto& feature : request.room().features()) {
        auto& on = r->features;
        // Removing the id first keeps the set free of duplicates. From {1, 2}, enabling 1 gives
        // {2, 1}, while disabling or removing it gives {2}.
        on.erase(std::remove(on.begin(), on.end(), static_cast<int>(feature.id())), on.end());
        if (feature.state() == common::ENABLED && !feature.remove()) {
            on.push_back(feature.id());
        }
    }
    roomService::RoomUpdateReply reply;
    *reply.mutable_room() = toRoom(*r);
    return ok(std::move(reply));
}

Answer PlatformState::updateOption(const google::protobuf::Message& message)
{
    const auto& request = as<roomStateService::UpdateOptionRequest>(message);
    const int status = checkRoomAccess(request.accessinfo().accesstoken(), request.roomid());
    if (status != 0) {
        return replyStatus<roomStateService::UpdateOptionReply>(status, "room not available");
    }
    std::lock_guard<std::mutex> lock(_roomMutex);
    std::string companyId;
    RoomEntry* r = room(request.roomid(), &companyId);
    // Other kinds of option update change nothing and are still answered with an empty reply.
    if (request.has_waitingroomoptionsupdate()) {
        const auto& options = request.waitingroomoptionsupdate();
        // Presence is tested and not the value, so a field that was not sent keeps its old
        // setting, while an explicit false or an empty note is stored.
        if (options.has_enabled()) {
            r->waitingRoomEnabled = options.enabled();
        }
        if (options.has_welcomenote()) {
            r->waitingRoomNote = options.welcomenote();
        }
    }
    return ok(roomStateService::UpdateOptionReply());
}

// Checks the access and builds the matching reply, but changes no state: on success the client
// gets an empty reply of the right type.
Answer PlatformState::roomAction(const google::protobuf::Message& message, const std::string& roomId)
{
    // Every room action's request has its AccessInfo in field 1.
    const auto* field = message.GetDescriptor()->FindFieldByNumber(1);
    // If the request has no AccessInfo, reflection returns the default one, whose empty token then
    // goes through the normal check.
    const auto& access
        = static_cast<const common::AccessInfo&>(message.GetReflection()->GetMessage(message, field));
    const int status = checkRoomAccess(access.accesstoken(), roomId);
    // The reply type is found by name: the 7 letters of "Request" are cut and "Reply" is added, so
    // clientService.PromoteRequest leads to clientService.PromoteReply. A new action has to follow
    // this naming and have its reply type linked in, or the lookup gives null.
    const auto* replyType = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
        message.GetDescriptor()->full_name() == "common.ChatSendRequest"
            ? "common.ChatSendReply"
            : message.GetDescriptor()->full_name().substr(0, message.GetDescriptor()->full_name().size() - 7)
                + "Reply");
    std::unique_ptr<google::protobuf::Message> reply(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(replyType)->New());
    if (status != 0) {
        // Relies on field 1 of each of these replies being its ReplyInfo, as the cast is
        // unchecked. On success the field stays unset.
        auto* info = static_cast<common::ReplyInfo*>(
            reply->GetReflection()->MutableMessage(reply.get(), replyType->FindFieldByNumber(1)));
        info->set_statuscode(static_cast<common::ReplyStatusCode>(status));
        info->set_statusmessage("room not available");
    }
    Answer a;
    a.reply = std::move(reply);
    return a;
}

} // namespace localplatform
