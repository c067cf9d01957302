/*
 * Checks what reaches the log for a shutdown reason, which prints as its name or as a fallback
 * text for an unknown number, and for the fields of an access info message.
 */
#include <gtest/gtest.h>

#include "common/accessInfo.pb.h"
#include "log_capture.h"
#include "roomstate/access_info_log.h"
#include "roomstate/shutdown_reason.h"

namespace {

TEST(ShutdownReasonTest, PrintsNames)
{
    const std::vector<std::pair<ShutdownReason, std::string>> cases = {
        { ShutdownReason::None, "None" },
        { ShutdownReason::Quitting, "Quitting" },
        { ShutdownReason::Updating, "Updating" },
        { ShutdownReason::ChangingRoom, "ChangingRoom" },
        { static_cast<ShutdownReason>(9), "unknown reason" },
    };
    for (const auto& [reason, text] : cases) {
        EXPECT_EQ(flog::detail::formatValue(reason), text);
    }
}

TEST(AccessInfoLogTest, TokenSizeOnlyForATokenAndNeverTheToken)
{
    LogCapture& logs = LogCapture::instance();
    common::AccessInfo info;
    info.set_requestid("req-1");

    logs.clear();
    logAccessInfoFields(FLOG_INFO << "call", info);
    auto found = logs.find("call");
    // Asserted because the optional is dereferenced in the next lines.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->field("reqID"), "req-1");
    EXPECT_FALSE(found->hasField("tokenSize"));

    // The token is 12 characters long, and that count is what tokenSize must show. The search
    // through the whole dump makes sure that the token's text is in none of the captured records.
    info.set_accesstoken("s3cr3t-token");
    logs.clear();
    logAccessInfoFields(FLOG_INFO << "call", info);
    found = logs.find("call");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->field("tokenSize"), "12");
    EXPECT_EQ(logs.dump().find("s3cr3t"), std::string::npos);
}

} // namespace
