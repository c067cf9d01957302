#include <grpc/support/log.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

#include <QTemporaryFile>

#include "log_capture.h"
#include "startup/third_party_lib_initializer.h"

namespace {

TEST(GrpcBridgeTest, EntriesBecomeRecordsWithTheirLevels)
{
    const ThirdPartyLibInitializer initializer;
    LogCapture::instance().clear();

    const int infoLine = __LINE__ + 1;
    gpr_log(GPR_INFO, "channel %s ready", "platform");
    const int errorLine = __LINE__ + 1;
    gpr_log(GPR_ERROR, "connect failed: %d", 14);
    gpr_log(GPR_DEBUG, "not bridged");

    const auto records = LogCapture::instance().withMessage("grpc library");
    ASSERT_EQ(records.size(), 2u);
    struct Expected {
        flog::level level;
        std::string text;
        int line;
    };
    const Expected expected[] = { { flog::info_level, "channel platform ready", infoLine },
        { flog::warning_level, "connect failed: 14", errorLine } };
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& record = records[i];
        EXPECT_EQ(record.level, expected[i].level);
        ASSERT_EQ(record.fields.size(), 4u);
        EXPECT_EQ(record.fields[0].key, "func");
        EXPECT_EQ(record.fields[0].value, "GRPCLogSink::Send");
        EXPECT_EQ(record.fields[1].key, "grpc_msg");
        EXPECT_EQ(record.fields[1].value, expected[i].text);
        EXPECT_EQ(record.fields[2].key, "grpc_file");
        EXPECT_EQ(record.fields[2].value, __FILE__);
        EXPECT_EQ(record.fields[3].key, "grpc_line");
        EXPECT_EQ(record.fields[3].value, std::to_string(expected[i].line));
    }
    EXPECT_EQ(LogCapture::instance().records().size(), 2u) << "the debug entry is dropped";
}

TEST(GrpcBridgeTest, NothingIsBridgedOnceTheInitializerIsGone)
{
    {
        const ThirdPartyLibInitializer initializer;
    }
    LogCapture::instance().clear();
    // gRPC's own logger and verbosity are back: errors go to standard error in its own layout,
    // information entries are not written.
    EXPECT_FALSE(gpr_should_log(GPR_LOG_SEVERITY_INFO));
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(captured.handle(), STDERR_FILENO);
    gpr_log(GPR_INFO, "info after shutdown");
    gpr_log(GPR_ERROR, "after shutdown");
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    EXPECT_TRUE(LogCapture::instance().withMessage("grpc library").empty());
    captured.seek(0);
    const QByteArray text = captured.readAll();
    EXPECT_TRUE(text.startsWith('E')) << text.toStdString();
    EXPECT_TRUE(text.contains("grpc_bridge_test.cpp:") && text.trimmed().endsWith("after shutdown"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("info after shutdown")) << text.toStdString();
}

} // namespace
