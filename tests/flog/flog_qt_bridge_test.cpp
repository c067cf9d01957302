// Qt's own messages routed into the global logger.

#include "flog_test_support.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

Q_LOGGING_CATEGORY(testCategory, "korvanta.test")

// The global logger keeps its hooks for the whole process: one capture hook for all tests here.
flogtest::CaptureHook* globalCapture()
{
    static flogtest::CaptureHook* hook = [] {
        flog::installQtMessageHandler();
        auto owned = std::make_unique<flogtest::CaptureHook>();
        flogtest::CaptureHook* raw = owned.get();
        flog::global_logger.add_hook(std::move(owned));
        return raw;
    }();
    return hook;
}

class QtBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        globalCapture()->clear();
        _previous = flog::global_logger.set_level(flog::debug_level);
    }
    void TearDown() override { flog::global_logger.set_level(_previous); }

    flogtest::FixedClock _clock;
    flog::level _previous = flog::info_level;
};

TEST_F(QtBridge, MessageTypesMapToLevels)
{
    const struct {
        QtMsgType type;
        const char* tag;
    } table[] = { { QtDebugMsg, "DEBU" }, { QtInfoMsg, "INFO" }, { QtWarningMsg, "WARN" },
        { QtCriticalMsg, "ERRO" } };
    for (const auto& row : table) {
        globalCapture()->clear();
        const QMessageLogContext context("src/x.cpp", 17, "void demo::Thing::run(int)", "korvanta.test");
        flog::qtMessageHandler(row.type, context, QStringLiteral("caf\u00e9 closed"));
        const auto lines = globalCapture()->lines();
        ASSERT_EQ(lines.size(), 1u) << row.tag;
        EXPECT_EQ(lines[0],
            std::string(row.tag) + flogtest::fixedStamp + " caf\xc3\xa9 closed" + std::string(43, ' ')
                + "func=demo::Thing::run category=korvanta.test\n");
    }
}

TEST_F(QtBridge, QtMacrosReachTheLogger)
{
    qWarning() << "plain warning";
    qCInfo(testCategory) << "categorised";
    qDebug("debug %d", 5);
    const auto fields = globalCapture()->fields();
    const auto lines = globalCapture()->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("WARN", 0), 0u);
    EXPECT_NE(lines[0].find(" plain warning"), std::string::npos);
    EXPECT_EQ(fields[0].back().key, "category");
    EXPECT_EQ(fields[0].back().value, "default");
    EXPECT_EQ(lines[1].rfind("INFO", 0), 0u);
    EXPECT_EQ(fields[1].back().value, "korvanta.test");
    EXPECT_NE(lines[2].find(" debug 5"), std::string::npos);
}

TEST_F(QtBridge, MissingContextBecomesUnknownAndNullptr)
{
    const QMessageLogContext context(nullptr, 0, nullptr, nullptr);
    flog::qtMessageHandler(QtCriticalMsg, context, QStringLiteral("no context"));
    const auto fields = globalCapture()->fields();
    ASSERT_EQ(fields.size(), 1u);
    ASSERT_EQ(fields[0].size(), 2u);
    EXPECT_EQ(fields[0][0].value, "unknown");
    EXPECT_EQ(fields[0][1].key, "category");
    EXPECT_EQ(fields[0][1].value, "nullptr");
}

TEST_F(QtBridge, LevelFilterStillApplies)
{
    flog::global_logger.set_level(flog::warning_level);
    qInfo() << "dropped";
    qCritical() << "kept";
    const auto lines = globalCapture()->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ERRO", 0), 0u);
}

} // namespace
