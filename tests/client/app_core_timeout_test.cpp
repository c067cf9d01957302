/*
 * Drives a shutdown that cannot complete and checks that the object holding it up is reported
 * before the process is ended. A callback stands in for the process end and stores the exit code,
 * so the test keeps running and can examine the log.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <optional>

#include "app_core/app_core.h"
#include "log_capture.h"
#include "client_test_support.h"

namespace {

class TestCore : public AppCore {
public:
    using AppCore::AppCore;
    bool openUrlExternally(const QUrl&) override { return false; }
};

// A monitor that never completes: after the timeout and its report, the process ends with -3.
TEST(AppCoreShutdownTimeout, EndsTheProcessAfterTheReports)
{
    // Declared before the core, so it outlives the core. Being empty means "not ended yet", which
    // a plain 0 could not express.
    std::optional<int> ended;
    AppCore::setProcessEndForTesting([&](int code) { ended = code; });
    TestCore core(QCoreApplication::instance(), false);
    core.shutdownHandler().registry().setTimeout(std::chrono::milliseconds(1));

    QObject stuck;
    stuck.setObjectName(QStringLiteral("stuck"));
    ShutdownMonitor monitor(core.shutdownHandler().registry(), nullptr);
    monitor.add(&stuck);

    LogCapture::instance().clear();
    core.shutdown();
    for (int i = 0; i < 100000 && !ended; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, -3);

    const auto records = LogCapture::instance().records();
    int reportAt = -1;
    int endAt = -1;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        // The name is searched for inside the message, and the last match is kept, so even the
        // latest report must precede the end record.
        if (records[i].message.find("stuck") != std::string::npos)
            reportAt = i;
        if (records[i].message == "shutdown timed out, ending the process") {
            endAt = i;
            EXPECT_EQ(records[i].level, flog::error_level);
            EXPECT_EQ(records[i].field("retVal"), "-3");
        }
    }
    ASSERT_GE(endAt, 0);
    ASSERT_GE(reportAt, 0);
    EXPECT_LT(reportAt, endAt);
    monitor.internalRemove(ShutdownMonitor::describeObject(&stuck));
    EXPECT_TRUE(waitForServiceWorkersGone());
}

} // namespace
