// Scenario files: the demo reads back, and every malformed key is refused with its name.

#include <gtest/gtest.h>

#include "scenario.h"

namespace {

// Pins a few values of the built-in demo scenario by feeding its own JSON text through the same
// parser the other tests use. Changing the demo's companies, tokens or rooms means updating the
// numbers here.
TEST(ScenarioTest, DemoReadsBack)
{
    std::string error;
    const auto demo = localplatform::parseScenario(localplatform::demoScenarioJson(), &error);
    // Fatal on purpose: the lines below dereference demo, which holds nothing when parsing fails.
    // The streamed error then tells which key was refused.
    ASSERT_TRUE(demo) << error;
    ASSERT_EQ(demo->companies.size(), 2u);
    EXPECT_EQ(demo->companies[0].rooms[0].linkToken, "demo-link");
    EXPECT_EQ(demo->users[1].totp, "424242");
    EXPECT_EQ(demo->magicTokens[0].token, "demo-magic-ada");
    // Ada administers the demo company's rooms, grace none; only the waiting room starts on.
    for (const auto& room : demo->companies[0].rooms) {
        SCOPED_TRACE(room.id);
        EXPECT_EQ(room.admins, std::vector<std::string> { "user-ada" });
        EXPECT_EQ(room.waitingRoomEnabled, room.id == "waiting-room");
    }
    // An exact count, so adding or removing a demo room fails here even when the loop above still
    // holds for every room.
    EXPECT_EQ(demo->companies[0].rooms.size(), 15u);
    // Not set at all, which differs from a given object with empty lists: RoomAndUserKeys gets a
    // set mediaServers whose video list is empty.
    EXPECT_FALSE(demo->mediaServers);
}

// Reads one small scenario that gives the room, user and media server keys explicitly, then checks
// each value on the parsed structure.
TEST(ScenarioTest, RoomAndUserKeys)
{
    std::string error;
    // The room names admin "u" before the users list appears in the text, and the user in turn
    // names company "c". Parsing must succeed, so references between the two lists cannot depend
    // on their order in the document.
    const auto s = localplatform::parseScenario(R"({
        "companies": [{"id": "c", "rooms": [{"id": "r", "admins": ["u"], "features": [8, 2],
            "waitingRoom": {"enabled": true, "note": "wait"},
            "subrooms": [{"id": "g", "name": "", "sort": 7}]}]}],
        "users": [{"id": "u", "companies": ["c"], "city": "Oslo", "initials": "UU"}],
        "mediaServers": {"audio": [{"uri": "127.0.0.1:1", "priority": 3}, {"uri": "127.0.0.1:2"}], "video": []}
    })",
        &error);
    ASSERT_TRUE(s) << error;
    const auto& room = s->companies[0].rooms[0];
    EXPECT_EQ(room.admins, std::vector<std::string> { "u" });
    // The list keeps the order of the text, 8 before 2; sorting it while parsing would break this.
    EXPECT_EQ(room.features, (std::vector<int> { 8, 2 }));
    EXPECT_TRUE(room.waitingRoomEnabled);
    EXPECT_EQ(room.waitingRoomNote, "wait");
    ASSERT_EQ(room.subrooms.size(), 1u);
    // An empty subroom name is accepted and kept as given.
    EXPECT_EQ(room.subrooms[0].name, "");
    EXPECT_EQ(room.subrooms[0].sort, 7);
    EXPECT_EQ(s->users[0].city, "Oslo");
    EXPECT_EQ(s->users[0].initials, "UU");
    ASSERT_TRUE(s->mediaServers);
    ASSERT_EQ(s->mediaServers->audio.size(), 2u);
    EXPECT_EQ(s->mediaServers->audio[0].priority, 3);
    // The second audio entry has no priority key and reads back as 1, while the first keeps its
    // explicit 3.
    EXPECT_EQ(s->mediaServers->audio[1].priority, 1);
    EXPECT_TRUE(s->mediaServers->video.empty());
}

// Covers the keys for presence, toolbox, transcription, meetings and languages in one document,
// including values that are left out and fall back to a default.
TEST(ScenarioTest, DirectoryKeys)
{
    std::string error;
    // Some combinations here are accepted deliberately: the meeting shares the id "r" with the
    // room, and the user setting "fr-FR" is absent from the room's translations, which list only
    // "de-DE". A stricter check on either would make this parse fail.
    const auto s = localplatform::parseScenario(R"({
        "companies": [{"id": "c",
            "rooms": [{"id": "r", "sort": 3, "type": 3, "parentId": "d", "subrooms": [{"id": "g"}],
                "present": [{"user": "u", "subroom": "g", "onBreak": true, "guest": true}],
                "toolbox": {"cards": [{"id": "k", "options": [{"id": "o", "type": 1, "action": "post"},
                    {"id": "q", "url": "https://example.com"}]}], "controls": [{"id": "w", "action": "fail"}]},
                "transcription": {"available": true, "spokenLanguage": "en-US", "allowUserOverride": true,
                    "translations": ["de-DE"], "userSettings": {"u": "fr-FR"}}}],
            "meetings": [{"id": "r", "title": "Sync", "startMinutes": -5, "minutes": 30, "state": "ONGOING",
                "callerCanJoinNow": true, "for": ["u"]}],
            "languages": {"transcription": ["en-US"], "translations": {"en-US": ["de-DE", "fr-FR"]}}}],
        "users": [{"id": "u", "companies": ["c"], "canCreateMeetings": true}]
    })",
        &error);
    ASSERT_TRUE(s) << error;
    const auto& company = s->companies[0];
    const auto& room = company.rooms[0];
    EXPECT_EQ(room.sort, 3);
    ASSERT_EQ(room.present.size(), 1u);
    EXPECT_EQ(room.present[0].subroom, "g");
    EXPECT_TRUE(room.present[0].onBreak);
    EXPECT_TRUE(room.present[0].guest);
    // Actions from card options and from controls land in one map keyed by id: "o" gives post and
    // "w" gives fail. Option "q" has no action, so it gets no entry.
    EXPECT_EQ(
        room.toolbox.actions, (std::map<std::string, std::string> { { "o", "post" }, { "w", "fail" } }));
    // A plain text search over the remaining toolbox JSON, so no id or value in this toolbox may
    // contain the word "action", or the check would fail for the wrong reason.
    EXPECT_EQ(room.toolbox.json.find("action"), std::string::npos)
        << "the actions are taken out: " << room.toolbox.json;
    EXPECT_TRUE(room.transcription.available);
    // The text leaves out "active", so this checks the default, not a parsed value.
    EXPECT_FALSE(room.transcription.active);
    EXPECT_EQ(room.transcription.userSettings.at("u"), "fr-FR");
    ASSERT_EQ(company.meetings.size(), 1u);
    // The state is written as a word and stored as a number: "ONGOING" becomes 1.
    EXPECT_EQ(company.meetings[0].state, 1);
    // A negative start is valid, unlike a negative length: MalformedKeysAreNamed has "minutes": -1
    // refused.
    EXPECT_EQ(company.meetings[0].startMinutes, -5);
    EXPECT_EQ(company.meetings[0].forUsers, std::vector<std::string> { "u" });
    EXPECT_EQ(company.languages.translations.at("en-US"), (std::vector<std::string> { "de-DE", "fr-FR" }));
    EXPECT_TRUE(s->users[0].canCreateMeetings);
}

// Each row is a document that must be refused, with a piece of the error it must produce. When a
// key or a message is added to the parser, its row belongs here.
TEST(ScenarioTest, MalformedKeysAreNamed)
{
    // A row should break one rule only, so that no other check answers first. The unknown subroom
    // row therefore declares user "u", and the canCreateMeetings row declares company "c"; without
    // them the unknown user or company could be reported instead.
    const struct {
        const char* json;
        // A fragment of the message, not the whole. Some rows include the path with its index, as
        // in users[0].companies, others just the key and the reason, so wording around the
        // fragment may change freely.
        const char* named;
    } cases[] = {
        { R"({"colour": 1})", "colour: unknown key" },
        { R"({"minimumBuild": "7"})", "minimumBuild: expected a whole number" },
        { R"({"minimumBuild": 1e300})", "minimumBuild: expected a whole number" },
        { R"({"minimumBuild": 2.5})", "minimumBuild: expected a whole number" },
        { R"({"users": [{"id": "u", "companies": ["c"]}]})", "unknown company 'c'" },
        { R"({"users": [{"id": "u"}]})", "users[0].companies" },
        { R"({"faults": [{"method": "/no.Such/Method"}]})", "unknown method" },
        { R"({"faults": [{"method": "/clientService.clientService/Ping", "grpcStatus": 99}]})", "grpcStatus" },
        { R"({"faults": [{"method": "/clientService.clientService/Ping", "statusMetadata": {"in": "middle"}}]})",
            "in: expected initial, trailing or both" },
        { R"({"replies": {"/clientService.clientService/Ping": {"nope": 1}}})", "replies./clientService.clientService/Ping" },
        { R"({"companies": [{"id": "c", "branding": {"logoURL": 5}}]})", "branding" },
        { R"([1, 2])", "not a JSON object" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "admins": ["ghost"]}]}]})", "admins: unknown user 'ghost'" },
        { R"({"mediaServers": {"audio": [{"uri": "x", "priority": -1}]}})", "priority: must not be negative" },
        { R"({"mediaServers": {"audio": [{"url": "x"}]}})", "url: unknown key" },
        { R"({"mediaServers": []})", "mediaServers: expected an object" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "present": [{"user": "ghost"}]}]}]})",
            "present: unknown user 'ghost'" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "present": [{"user": "u", "subroom": "g"}]}]}],
              "users": [{"id": "u", "companies": ["c"]}]})",
            "present: unknown subroom 'g'" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "present": [{}]}]}]})", "user: missing" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "toolbox": {"cards": [{"id": "k", "options": [{"id": "o", "action": "jump"}]}]}}]}]})",
            "action: expected post or fail" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "toolbox": {"controls": [{"action": "post"}]}}]}]})",
            "needs an id" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "toolbox": {"replyInfo": {}}}]}]})",
            "toolbox.replyInfo: unknown key" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "toolbox": {"cards": [{"id": "k", "sort": "high"}]}}]}]})",
            "toolbox" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "transcription": {"userSettings": {"u": 3}}}]}]})",
            "userSettings.u: expected a string" },
        { R"({"companies": [{"id": "c", "rooms": [{"id": "r", "transcription": {"active": "yes"}}]}]})",
            "active: expected true or false" },
        { R"({"companies": [{"id": "c", "meetings": [{"id": "m", "state": "LATE"}]}]})",
            "state: expected SCHEDULED" },
        { R"({"companies": [{"id": "c", "meetings": [{"title": "no id"}]}]})", "id: missing" },
        { R"({"companies": [{"id": "c", "meetings": [{"id": "m", "minutes": -1}]}]})",
            "minutes: must not be negative" },
        { R"({"companies": [{"id": "c", "meetings": [{"id": "m"}, {"id": "m"}]}]})", "duplicate id 'm'" },
        { R"({"companies": [{"id": "c", "meetings": [{"id": "m", "for": ["ghost"]}]}]})",
            "for: unknown user 'ghost'" },
        { R"({"companies": [{"id": "c", "languages": {"translations": {"en-US": "de-DE"}}}]})",
            "translations.en-US: expected a list" },
        { R"({"users": [{"id": "u", "companies": ["c"], "canCreateMeetings": 1}], "companies": [{"id": "c"}]})",
            "canCreateMeetings: expected true or false" },
    };
    for (const auto& c : cases) {
        // Prints the offending document with any failure, since the rows share the same two
        // checks.
        SCOPED_TRACE(c.json);
        std::string error;
        // Not fatal, so one wrongly accepted document does not hide the results of the rows after
        // it.
        EXPECT_FALSE(localplatform::parseScenario(c.json, &error));
        // The error is streamed because a failed search alone would print only two positions.
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

} // namespace
