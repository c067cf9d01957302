// libprotobuf's log messages reach our log, not standard error, once the third-party libraries
// are started; a flood of them is rate-limited, and the records left out are counted.

#include <google/protobuf/any.pb.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include <QTemporaryFile>

#include "log_capture.h"
#include "protolog/flog_protobuf.h"
#include "startup/third_party_lib_initializer.h"

namespace {

// A google.protobuf.Any whose type_url (a proto3 string) is not UTF-8.
const std::string badUtf8("\x0A\x02\xC3\x28", 4);

class ProtobufBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        flog::setProtobufLogClock([this] { return now; });
        LogCapture::instance().clear();
    }
    void TearDown() override { flog::setProtobufLogClock(nullptr); }

    static std::vector<CapturedRecord> protobufRecords()
    {
        std::vector<CapturedRecord> found;
        for (const CapturedRecord& r : LogCapture::instance().records()) {
            if (r.field("category") == "protobuf") {
                found.push_back(r);
            }
        }
        return found;
    }

    // Parses `count` bad messages with standard error sent to a file; what was written there.
    static std::string parseBad(int count)
    {
        QTemporaryFile captured;
        EXPECT_TRUE(captured.open());
        std::fflush(stderr);
        const int savedStderr = ::dup(STDERR_FILENO);
        ::dup2(captured.handle(), STDERR_FILENO);
        for (int i = 0; i < count; ++i) {
            google::protobuf::Any any;
            EXPECT_FALSE(any.ParseFromString(badUtf8));
        }
        std::fflush(stderr);
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
        captured.seek(0);
        return captured.readAll().toStdString();
    }

    std::chrono::steady_clock::time_point now {};
};

TEST_F(ProtobufBridgeTest, BadUtf8BecomesARecordOfItsCategoryAndNothingOnStandardError)
{
    const ThirdPartyLibInitializer initializer;
    EXPECT_EQ(parseBad(1), "");
    const auto records = protobufRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::warning_level);
    EXPECT_NE(records[0].message.find("String field 'google.protobuf.Any.type_url' contains invalid UTF-8"),
        std::string::npos)
        << records[0].message;
    EXPECT_FALSE(records[0].hasField("suppressed"));
}

TEST_F(ProtobufBridgeTest, AFloodIsCutToTheBurstAndTheRestIsCountedInTheNextWindow)
{
    flog::installProtobufLogHandler();
    constexpr int flood = 1000;
    EXPECT_EQ(parseBad(flood), "");
    EXPECT_EQ(protobufRecords().size(), std::size_t(flog::protobufLogBurst));

    // Still inside the window: nothing more.
    now += flog::protobufLogWindow - std::chrono::milliseconds(1);
    parseBad(1);
    EXPECT_EQ(protobufRecords().size(), std::size_t(flog::protobufLogBurst));

    // A new window: the next record says how many were left out.
    now += std::chrono::milliseconds(1);
    LogCapture::instance().clear();
    parseBad(2);
    const auto records = protobufRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].field("suppressed"), std::to_string(flood + 1 - flog::protobufLogBurst));
    EXPECT_FALSE(records[1].hasField("suppressed"));
}

} // namespace
