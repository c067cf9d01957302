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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(localplatform::parseScenario(c.json, &error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

} // namespace
