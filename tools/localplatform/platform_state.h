#pragma once

// The platform's side of log-in, companies and rooms over a scenario: access tokens with their
// lifetime, rotating refresh tokens, second-factor sessions, one-time recovery codes and magic
// tokens, and the rooms with their features and waiting-room options.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>

#include "common/room.pb.h"
#include "local_platform.h"
#include "scenario.h"

namespace localplatform {

// A room as the room calls carry it: name, parent (the nil UUID at the top), type, the features
// switched on and the subrooms with their sort; no rights.
common::Room roomRecord(
    const RoomEntry& entry, const std::vector<int>& features, const std::vector<SubroomEntry>& subrooms);

class PlatformState {
public:
    using Clock = std::chrono::system_clock;

    explicit PlatformState(Scenario scenario);

    // Adds the handlers of the authentication, company, client, room and error services.
    void registerHandlers(const std::function<void(const std::string&, Handler)>& add);
    // The canned reply of a method (protobuf JSON), or empty.
    std::string cannedReply(const std::string& method) const;
    // Methods that answer OK with an empty reply unless the scenario gives one.
    static bool answersByDefault(const std::string& method);

    enum class TokenState { Valid, Unknown, Expired };
    struct Session {
        std::string userId;
        std::string companyId;
    };
    // Checks a log-in access token; fills `session` when valid.
    TokenState checkAccessToken(const std::string& token, Session* session) const;
    // Issues an access token (tests use it to act as a logged-in user).
    std::string issueAccessToken(const std::string& userId, const std::string& companyId);
    // Takes `token` as a refresh token of the user in the company (the user's first when empty), as
    // if an earlier run of the platform had issued it: the stored credentials a client starts with.
    bool addRefreshToken(
        const std::string& token, const std::string& userId, std::string companyId, std::string* error);

    const Scenario& scenario() const { return _scenario; }
    // The web listener's port once it listens (0: none): a company with `logo` names its logos
    // there in its branding.
    void setWebPort(int port) { _webPort.store(port); }
    // Changes the scenario's rooms, meetings or room settings. Only on the user-stream server's
    // thread, the one that reads them besides the room checks, which take the same lock.
    void editScenario(const std::function<void(Scenario&)>& edit)
    {
        std::unique_lock<std::shared_mutex> lock(_scenarioMutex);
        edit(_scenario);
    }
    // The reply status of a room call with `token` on `roomId` (0: allowed), for the user stream.
    int roomAccessStatus(const std::string& token, const std::string& roomId) const
    {
        return const_cast<PlatformState*>(this)->checkRoomAccess(token, roomId);
    }

private:
    std::atomic<int> _webPort { 0 };
    struct RefreshEntry {
        std::string userId;
        std::string companyId;
    };
    struct MfaSession {
        std::string userId;
        Clock::time_point expiry;
    };
    struct TokenEntry {
        Session session;
        Clock::time_point expiry;
    };

    const UserEntry* userById(const std::string& id) const;
    const UserEntry* userByEmail(const std::string& email) const;
    const CompanyEntry* company(const std::string& id) const;
    RoomEntry* room(const std::string& id, std::string* companyId);
    // The reply status of a room call with `token` on `roomId` (0: allowed).
    int checkRoomAccess(const std::string& token, const std::string& roomId);

    Answer authenticate(const google::protobuf::Message& request);
    Answer authenticateUsernamePassword(const google::protobuf::Message& request);
    Answer finishMultiFactor(const google::protobuf::Message& request);
    Answer checkVersion(const google::protobuf::Message& request);
    Answer userList(const google::protobuf::Message& message);
    Answer companyList(const google::protobuf::Message& request);
    Answer vanityDomain(const google::protobuf::Message& request);
    Answer roomList(const google::protobuf::Message& request);
    Answer roomUpdate(const google::protobuf::Message& request);
    Answer updateOption(const google::protobuf::Message& request);
    Answer roomAction(const google::protobuf::Message& request, const std::string& roomId);

    mutable std::mutex _mutex; // tokens, sessions, used codes
    std::mutex _roomMutex; // room features and options
    mutable std::shared_mutex _scenarioMutex; // the companies' rooms, changed by editScenario
    Scenario _scenario;
    std::map<std::string, TokenEntry> _accessTokens;
    std::map<std::string, RefreshEntry> _refreshTokens;
    std::map<std::string, MfaSession> _mfaSessions;
    std::set<std::string> _usedMagicTokens;
    std::set<std::pair<std::string, std::string>> _usedRecoveryCodes; // (user id, code)
};

} // namespace localplatform
