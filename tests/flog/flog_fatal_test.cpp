// A fatal Qt message writes its line, then ends the process.

#include "core/flog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>

namespace {

TEST(QtFatalDeathTest, WritesTheLineThenAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs this body again in the child: the path must be the same there.
    const char* root = std::getenv("KORVANTA_TEST_TMP");
    const std::string path = std::string(root ? root : "/tmp") + "/flog-fatal.log";
    std::remove(path.c_str());

    EXPECT_EXIT(
        {
            flog::installQtMessageHandler();
            flog::global_logger.add_hook(std::make_unique<flog::file_hook>(path));
            qFatal("cannot go on: %s", "broken");
            std::exit(0); // not reached
        },
        ::testing::KilledBySignal(SIGABRT), "");

    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line.rfind("CRIT[", 0), 0u) << line;
    EXPECT_NE(line.find(" cannot go on: broken "), std::string::npos) << line;
    EXPECT_NE(line.find(" category=default location="), std::string::npos) << line;
}

} // namespace
