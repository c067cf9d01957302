#pragma once

// What the local platform server knows: companies with their rooms, users with their passwords,
// rights and second factors, one-time magic tokens, injected faults and canned replies. Read from
// a JSON file (or the built-in demo) with strict checking: an unknown key or a wrong type is an
// error that names the key.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace google::protobuf {
class MethodDescriptor;
}

namespace localplatform {

struct SubroomEntry {
    std::string id;
    std::string name; // may be empty
    int sort = 0;
};

// A scenario user sitting in a room without a stream of their own.
struct PresentEntry {
    std::string user;
    std::string subroom; // empty: the lobby
    bool onBreak = false;
    bool guest = false;
};

// A room's toolbox: the tool list's cards and controls as protobuf JSON, and which options the
// web listener answers ("post": toggles the option, "fail": answers 500), by option id.
struct ToolboxEntry {
    std::string json = "{}";
    std::map<std::string, std::string> actions;
};

struct TranscriptionEntry {
    bool available = false;
    bool active = false;
    std::string spokenLanguage;
    bool allowUserOverride = false;
    std::vector<std::string> translations;
    std::map<std::string, std::string> userSettings; // user id -> spoken language
};

struct RoomEntry {
    std::string id;
    std::string name;
    std::string parentId;
    int type = 2; // common.RoomType ROOM
    std::vector<int> features; // common.RoomFeatureId values switched on
    bool waitingRoomEnabled = false;
    std::string waitingRoomNote;
    std::vector<SubroomEntry> subrooms;
    std::string linkToken;
    std::vector<std::string> admins; // user ids holding every right in the room
    int sort = 0;
    std::vector<PresentEntry> present;
    ToolboxEntry toolbox;
    TranscriptionEntry transcription;
};

// A meeting of a company; its times count in minutes from the platform's start.
struct MeetingEntry {
    std::string id; // its meeting room's id, if it has one
    std::string title;
    int startMinutes = 0;
    int minutes = 60;
    int state = 0; // meetingService.State
    bool callerCanJoinNow = false;
    std::vector<std::string> forUsers; // who sees it
};

// The languages a company's rooms may transcribe, and per spoken language the translations.
struct LanguagesEntry {
    std::vector<std::string> transcription;
    std::map<std::string, std::vector<std::string>> translations;
};

struct CompanyEntry {
    std::string id;
    std::string name;
    std::string vanityDomain;
    std::string brandingJson; // common.Branding as protobuf JSON ("{}" when absent)
    std::vector<RoomEntry> rooms;
    std::vector<MeetingEntry> meetings;
    LanguagesEntry languages;
};

struct UserEntry {
    std::string id;
    std::string email;
    std::string password;
    std::string name;
    std::vector<std::string> companies; // the first is the default company
    std::vector<int> permissions; // granted common.BackendPermission numbers
    std::string totp; // six digits; empty: no second factor
    std::vector<std::string> recoveryCodes;
    std::string city;
    std::string initials;
    std::string title; // the directory profile; firstName defaults to name
    std::string firstName;
    std::string lastName;
    bool canCreateMeetings = false;
};

struct MagicTokenEntry {
    std::string token;
    std::string user;
    std::string company;
};

struct Fault {
    enum class MetadataPlace { Initial, Trailing, Both };

    std::string method; // full path, "/clientService.clientService/Ping"
    std::string credentials; // authenticate only: "magic", "refresh", "switch" or empty (any)
    int times = -1; // -1: always
    int delayMs = 0;
    std::optional<int> grpcStatus;
    std::string grpcMessage;
    std::optional<int> replyStatus;
    std::string replyMessage;
    std::optional<std::string> metadataStatus; // sent as is
    std::optional<std::string> metadataMessage;
    MetadataPlace metadataPlace = MetadataPlace::Both;
    bool emptyReply = false;
};

struct MediaServerEntry {
    std::string uri;
    int priority = 1;
};

// The media-server lists handed to clients on request.
struct MediaServers {
    std::vector<MediaServerEntry> audio;
    std::vector<MediaServerEntry> video;
};

struct Scenario {
    int minimumBuild = 0;
    int accessTokenSeconds = 3600;
    int mfaSessionSeconds = 300;
    bool rotateRefreshTokens = false;
    std::vector<CompanyEntry> companies;
    std::vector<UserEntry> users;
    std::vector<MagicTokenEntry> magicTokens;
    std::vector<Fault> faults;
    std::map<std::string, std::string> replies; // method path -> reply as protobuf JSON
    std::optional<MediaServers> mediaServers; // absent: the deployment's media server
};

// Parses a scenario; on failure returns nothing and sets `error` to a text naming the key.
std::optional<Scenario> parseScenario(const std::string& json, std::string* error);
// Parses one fault object (the form of the "faults" entries).
std::optional<Fault> parseFault(const std::string& json, std::string* error);

// The single entries of a scenario in their scenario form, for the control's commands (the same
// checks; references to users and rooms are the caller's to check). On failure nothing, with
// `error` naming the key.
std::optional<RoomEntry> parseRoomEntry(const std::string& json, std::string* error);
std::optional<MeetingEntry> parseMeetingEntry(const std::string& json, std::string* error);
std::optional<PresentEntry> parsePresentEntry(const std::string& json, std::string* error);
std::optional<ToolboxEntry> parseToolboxEntry(const std::string& json, std::string* error);

// Whether a text may be sent as a metadata value: printable ASCII only (gRPC refuses anything
// else by ending the process).
bool isMetadataText(const std::string& text);

// The schema's method of a call path ("/package.Service/Method"), or null.
const google::protobuf::MethodDescriptor* findMethod(const std::string& path);

// The demo: two companies, ada and grace, one magic token.
Scenario demoScenario();
// The demo as JSON text (what the README shows and `parseScenario` reads back).
std::string demoScenarioJson();

} // namespace localplatform
