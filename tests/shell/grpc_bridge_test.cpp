#include <grpc/support/log.h>

#include <gtest/gtest.h>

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
    gpr_log(GPR_ERROR, "after shutdown");
    EXPECT_TRUE(LogCapture::instance().withMessage("grpc library").empty());
}

} // namespace
