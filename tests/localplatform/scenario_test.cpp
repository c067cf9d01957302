// Scenario files: the demo reads back, and every malformed key is refused with its name.

#include <gtest/gtest.h>

#include "scenario.h"

namespace {

TEST(ScenarioTest, DemoReadsBack)
{
    std::string error;
    const auto demo = localplatform::parseScenario(localplatform::demoScenarioJson(), &error);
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
    EXPECT_EQ(demo->companies[0].rooms.size(), 15u);
    EXPECT_FALSE(demo->mediaServers);
}

TEST(ScenarioTest, RoomAndUserKeys)
{
    std::string error;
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
    EXPECT_EQ(room.features, (std::vector<int> { 8, 2 }));
    EXPECT_TRUE(room.waitingRoomEnabled);
    EXPECT_EQ(room.waitingRoomNote, "wait");
    ASSERT_EQ(room.subrooms.size(), 1u);
    EXPECT_EQ(room.subrooms[0].name, "");
    EXPECT_EQ(room.subrooms[0].sort, 7);
    EXPECT_EQ(s->users[0].city, "Oslo");
    EXPECT_EQ(s->users[0].initials, "UU");
    ASSERT_TRUE(s->mediaServers);
    ASSERT_EQ(s->mediaServers->audio.size(), 2u);
    EXPECT_EQ(s->mediaServers->audio[0].priority, 3);
    EXPECT_EQ(s->mediaServers->audio[1].priority, 1);
    EXPECT_TRUE(s->mediaServers->video.empty());
}

TEST(ScenarioTest, MalformedKeysAreNamed)
{
    const struct {
        const char* json;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(localplatform::parseScenario(c.json, &error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

} // namespace
