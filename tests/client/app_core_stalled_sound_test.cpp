// AppCore's start with a sound server that accepts connections but never answers (a private
// PulseAudio stopped with SIGSTOP): the hardware records list only what needs no server, one
// warning says the server did not answer, and the start waits out at most one server time-out.

#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>

#include "app_core/app_core.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"
#include "private_pulse.h"

namespace {

class TestCore : public AppCore {
public:
    using AppCore::AppCore;
    bool openUrlExternally(const QUrl&) override { return false; }
};

TEST(AppCoreStalledSound, StartWaitsOneServerTimeOutAndSaysSoOnce)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    server.stopProcess();
    // The server cannot answer, so every wait on it ends by the limit: a short one keeps the test
    // quick and changes nothing it checks.
    audioengine::setConfig(audioengine::optionServerWaitMs, 200);
    const int timeoutsBefore = audioengine::testing::serverWaitTimeouts();
    LogCapture::instance().clear();

    auto core = std::make_unique<TestCore>(QCoreApplication::instance(), false);

    EXPECT_EQ(audioengine::testing::serverWaitTimeouts() - timeoutsBefore, 1)
        << "the start waited on the stopped server more than once";
    const auto stalled = LogCapture::instance().withMessage("sound server did not answer");
    ASSERT_EQ(stalled.size(), 1u) << LogCapture::instance().dump();
    EXPECT_EQ(stalled[0].level, flog::warning_level);
    EXPECT_EQ(stalled[0].field("waitMs"), "200");
    // Only the device that needs no server is logged.
    const auto outputs = LogCapture::instance().withMessage("audio output device");
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].field("name"), "No sound");
    EXPECT_TRUE(LogCapture::instance().withMessage("audio input device").empty());
    EXPECT_EQ(LogCapture::instance().withMessage("completed hardware info logging").size(), 1u);

    core.reset();
    AppCore::releaseRunningInstance();
    server.continueProcess();
    server.kill();
}

} // namespace
