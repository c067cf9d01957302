/*
 * Checks how a branch name selects the build environment and how an environment value becomes
 * text. The first two tests run through fixed tables. The last one compares the branch that
 * buildinfo reports with the one named by an environment variable, then requires buildEnv() to
 * agree with fromBranchName() for it.
 */
#include <gtest/gtest.h>

#include "qt_print.h"

#include "core/build_env.h"
#include "core/buildinfo.h"

namespace {

TEST(BuildEnvTest, BranchNamesMapExactly)
{
    // An unknown name falls back to Production, even one that differs from a known name just by
    // case.
    const std::pair<const char*, BuildEnv::Type> cases[] = {
        { "main", BuildEnv::StagingStable },
        { "staging-beta", BuildEnv::StagingBeta },
        { "staging-internal", BuildEnv::StagingInternal },
        { "production/insider", BuildEnv::ProductionInsider },
        // No prefix, case-insensitive or partial match.
        { "production", BuildEnv::Production },
        { "Production/Insider", BuildEnv::Production },
        { "PRODUCTION/INSIDER", BuildEnv::Production },
        { "Main", BuildEnv::Production },
        { "main2", BuildEnv::Production },
        { "staging", BuildEnv::Production },
        { "v9.22.8", BuildEnv::Production },
        { "", BuildEnv::Production },
    };
    for (const auto& [branch, expected] : cases) {
        SCOPED_TRACE(branch);
        EXPECT_EQ(BuildEnv::fromBranchName(QString::fromLatin1(branch)), expected);
    }
}

TEST(BuildEnvTest, TypeNamesAreTheKeys)
{
    // The numbers are fixed here too, so reordering the enum fails the test; 6 and -1 lie outside
    // it and must give "invalid".
    const std::pair<int, const char*> cases[] = {
        { 0, "StagingStable" },
        { 1, "StagingBeta" },
        { 2, "StagingInternal" },
        { 3, "ProductionInsider" },
        { 4, "Production" },
        { 5, "Dev" },
        { 6, "invalid" },
        { -1, "invalid" },
    };
    for (const auto& [value, name] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(BuildEnv::typeToString(static_cast<BuildEnv::Type>(value)), QString::fromLatin1(name));
    }
}

TEST(BuildEnvTest, ThisBuildFollowsItsBranch)
{
    // The branch the build was configured with (see the test's registration).
    ASSERT_TRUE(qEnvironmentVariableIsSet("KORVANTA_EXPECTED_BRANCH_NAME"));
    const QString branch = qEnvironmentVariable("KORVANTA_EXPECTED_BRANCH_NAME");
    EXPECT_EQ(buildinfo::branchName(), branch);
    EXPECT_EQ(BuildEnv::buildEnv(), BuildEnv::fromBranchName(branch));
}

} // namespace
