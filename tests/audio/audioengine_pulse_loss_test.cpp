// The engine when the sound server dies, hangs or is missing: device-fail syncs once on every
// open device, empty lists and failed opens, one wait and one record per stall, and no server
// spawned.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "audio/bass_device_manager.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"
#include "private_pulse.h"
#include "pulse_engine_support.h"

namespace ae = audioengine;
using pulsetest::captureNumber;

TEST(PulseEngineLoss, KillingServerFiresDeviceFailOnceOnEachOpenDevice)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    ASSERT_TRUE(ae::init(ae::playbackDeviceDefault));
    ASSERT_TRUE(ae::recordInit(captureNumber("korvanta_pipe")));
    pulsetest::OpenDevicesWatch watch;
    ASSERT_TRUE(watch.start());
    pulsetest::SyncCounter& outLost = watch.outLost;
    pulsetest::SyncCounter& inLost = watch.inLost;
    server.kill();
    outLost.wait(1);
    inLost.wait(1);
    // The next enumeration finds no server: empty lists, failed opens.
    ae::DeviceInfo d;
    EXPECT_TRUE(ae::getDeviceInfo(0, &d));
    EXPECT_FALSE(ae::getDeviceInfo(1, &d));
    EXPECT_FALSE(ae::recordGetDeviceInfo(0, &d));
    EXPECT_EQ(outLost.value(), 1);
    EXPECT_EQ(inLost.value(), 1);
    ae::freeDevice();
    ae::recordFree();
}

TEST(PulseEngineLoss, MissingServerGivesEmptyListsAndFailedOpensWithoutWaiting)
{
    PrivatePulse missing; // never started: its socket does not exist
    setenv("PULSE_SERVER", ("unix:" + missing.dir() + "/native").c_str(), 1);
    const int timeoutsBefore = ae::testing::serverWaitTimeouts();
    ae::DeviceInfo d;
    EXPECT_TRUE(ae::getDeviceInfo(0, &d));
    EXPECT_FALSE(ae::getDeviceInfo(1, &d));
    EXPECT_FALSE(ae::recordGetDeviceInfo(0, &d));
    EXPECT_FALSE(ae::init(ae::playbackDeviceDefault));
    EXPECT_FALSE(ae::recordInit(ae::captureDeviceDefault));
    EXPECT_FALSE(hasPulseaudioChild()) << "nothing is spawned";
    EXPECT_EQ(ae::testing::serverWaitTimeouts(), timeoutsBefore) << "a refused connection is no stall";
    EXPECT_TRUE(ae::init(ae::playbackDeviceNoSound));
    ae::freeDevice();
}

// Lists until the server is listed again. No time limit: a server that never comes back ends the
// test at its timeout.
void awaitServerListed()
{
    while (!ae::getDeviceInfo(0, nullptr) || !ae::getDeviceInfo(1, nullptr)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A stopped server accepts the connection and never answers. The first wait on it runs out and
// is logged once; later listings, opens and the device manager's scans fail at once until the
// server answers again, and then list it without a new record. Waits are counted by the back
// end. While the server is stopped every wait ends by the limit, so a short one is safe there;
// a running server on a busy machine gets the default.
TEST(PulseEngineLoss, StoppedServerIsWaitedForOnceAndLoggedOncePerStall)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    LogCapture& logs = LogCapture::instance();
    ae::DeviceInfo d;
    struct Stage {
        const char* name;
        bool connectedBefore; // the stall hits an operation of a ready connection, not the connect
    };
    for (const Stage stage : { Stage { "while connecting", false }, Stage { "while listing", true } }) {
        SCOPED_TRACE(stage.name);
        if (stage.connectedBefore) {
            awaitServerListed();
        }
        logs.clear();
        const int timeoutsBefore = ae::testing::serverWaitTimeouts();
        server.stopProcess();
        ae::setConfig(ae::optionServerWaitMs, 200);

        BassDeviceManager::logDevices(); // the start's hardware records list both directions
        BassDeviceManager::logDevices();
        {
            BassDeviceManager manager; // its first scan
            EXPECT_TRUE(manager.devices(true).isEmpty());
            EXPECT_TRUE(manager.devices(false).isEmpty());
        }
        EXPECT_TRUE(ae::getDeviceInfo(0, &d));
        EXPECT_FALSE(ae::getDeviceInfo(1, &d));
        EXPECT_FALSE(ae::recordGetDeviceInfo(0, &d));
        EXPECT_FALSE(ae::init(ae::playbackDeviceDefault));
        EXPECT_FALSE(ae::recordInit(ae::captureDeviceDefault));
        EXPECT_EQ(ae::testing::serverWaitTimeouts() - timeoutsBefore, 1);
        const auto stalled = logs.withMessage("sound server did not answer");
        ASSERT_EQ(stalled.size(), 1u) << logs.dump();
        EXPECT_EQ(stalled[0].level, flog::warning_level);
        EXPECT_EQ(stalled[0].field("waitMs"), "200");

        ae::setConfig(ae::optionServerWaitMs, 0);
        server.continueProcess();
        awaitServerListed();
        EXPECT_EQ(ae::testing::serverWaitTimeouts() - timeoutsBefore, 1);
        EXPECT_EQ(logs.withMessage("sound server did not answer").size(), 1u);
        EXPECT_EQ(logs.withMessage("sound server answers again").size(), 1u);
    }
    ASSERT_TRUE(ae::init(ae::playbackDeviceDefault)) << "the server is used again";
    ae::freeDevice();
    server.kill();
}
