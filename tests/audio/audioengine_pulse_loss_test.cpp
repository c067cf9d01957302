// The engine when the sound server dies, hangs or is missing: device-fail syncs once on every
// open device, empty lists and failed opens within the wait limit, and no server spawned.

#include <gtest/gtest.h>

#include "audioengine/engine.h"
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

TEST(PulseEngineLoss, NoServerAndStoppedServerGiveEmptyListsAndFailedOpens)
{
    {
        PrivatePulse missing; // never started: its socket does not exist
        setenv("PULSE_SERVER", ("unix:" + missing.dir() + "/native").c_str(), 1);
        ae::DeviceInfo d;
        EXPECT_TRUE(ae::getDeviceInfo(0, &d));
        EXPECT_FALSE(ae::getDeviceInfo(1, &d));
        EXPECT_FALSE(ae::recordGetDeviceInfo(0, &d));
        EXPECT_FALSE(ae::init(ae::playbackDeviceDefault));
        EXPECT_FALSE(ae::recordInit(ae::captureDeviceDefault));
        EXPECT_FALSE(hasPulseaudioChild()) << "nothing is spawned";
        EXPECT_TRUE(ae::init(ae::playbackDeviceNoSound));
        ae::freeDevice();
    }
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    ae::DeviceInfo d;
    ASSERT_TRUE(ae::getDeviceInfo(0, &d));
    ASSERT_TRUE(ae::getDeviceInfo(1, &d)) << "the next enumeration reconnects";
    ae::setConfig(ae::optionServerWaitMs, 300);
    server.stopProcess();
    EXPECT_TRUE(ae::getDeviceInfo(0, &d));
    EXPECT_FALSE(ae::getDeviceInfo(1, &d));
    EXPECT_FALSE(ae::init(ae::playbackDeviceDefault));
    EXPECT_FALSE(ae::recordInit(ae::captureDeviceDefault));
    server.continueProcess();
    ae::setConfig(ae::optionServerWaitMs, 0);
    EXPECT_TRUE(ae::getDeviceInfo(0, &d));
    EXPECT_TRUE(ae::getDeviceInfo(1, &d));
    server.kill();
}
