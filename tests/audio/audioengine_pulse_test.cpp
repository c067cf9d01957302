// What only a real PulseAudio server shows, on a private one: device lists, hot-plug and the
// "Default" device following the server's default. The contract both back ends share (capture,
// a tone heard on a null sink's monitor, device loss, ...) is audioengine_contract_test.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "audioengine/engine.h"
#include "private_pulse.h"
#include "pulse_engine_support.h"

namespace ae = audioengine;
using pulsetest::captureNumber;
using pulsetest::playbackNumber;

namespace {

class PulseEngine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start(PrivatePulse::standardScript())); }
    void TearDown() override
    {
        closeDevices();
        server.kill();
    }
    // Tests call it before their callbacks' data goes out of scope: after it no callback runs.
    static void closeDevices()
    {
        if (ae::isStarted()) {
            ae::freeDevice();
        }
        if (ae::recordIsInitialised()) {
            ae::recordFree();
        }
    }
    PrivatePulse server;
};

} // namespace

TEST_F(PulseEngine, ListsNamesDriversDefaultAndMonitors)
{
    ae::DeviceInfo d;
    ASSERT_TRUE(ae::getDeviceInfo(0, &d));
    EXPECT_EQ(d.name, "No sound");
    ASSERT_TRUE(ae::getDeviceInfo(1, &d));
    EXPECT_EQ(d.name, "Default");
    EXPECT_EQ(d.driver, "");
    EXPECT_EQ(d.flags, ae::deviceEnabled | ae::deviceDefault);

    const int a = playbackNumber("korvanta_a");
    const int b = playbackNumber("korvanta_b");
    ASSERT_GE(a, 2);
    ASSERT_GE(b, 2);
    ASSERT_TRUE(ae::getDeviceInfo(a, &d));
    EXPECT_EQ(d.name, "Korvanta_A");
    EXPECT_EQ(d.flags, ae::deviceEnabled | ae::deviceDefault);
    ASSERT_TRUE(ae::getDeviceInfo(b, &d));
    EXPECT_EQ(d.name, "Korvanta_B");
    EXPECT_EQ(d.flags, ae::deviceEnabled | ae::deviceTypeHeadphones);

    ASSERT_TRUE(ae::recordGetDeviceInfo(0, &d));
    EXPECT_EQ(d.name, "Default");
    const int pipe = captureNumber("korvanta_pipe");
    ASSERT_GE(pipe, 1);
    ASSERT_TRUE(ae::recordGetDeviceInfo(pipe, &d));
    EXPECT_EQ(d.flags, ae::deviceEnabled | ae::deviceDefault);
    const int monitor = captureNumber("korvanta_a.monitor");
    ASSERT_GE(monitor, 1);
    ASSERT_TRUE(ae::recordGetDeviceInfo(monitor, &d));
    EXPECT_EQ(d.flags & ae::deviceNotListed, ae::deviceNotListed);

    // Hot-plug: a loaded sink is listed at the next scan, and keeps its number after removal.
    const std::string module = server.loadModule("module-null-sink", "sink_name=korvanta_c rate=48000");
    ASSERT_FALSE(module.empty());
    const int c = playbackNumber("korvanta_c");
    ASSERT_GT(c, b);
    ASSERT_TRUE(server.unloadModule(module));
    ASSERT_TRUE(ae::getDeviceInfo(0, &d));
    ASSERT_TRUE(ae::getDeviceInfo(c, &d));
    EXPECT_EQ(d.driver, "korvanta_c");
    EXPECT_EQ(d.flags & ae::deviceEnabled, 0u);
}

// Sinks and no source: the server's default source is a sink's monitor, and the capture
// "Default" is not usable; a source plugged in makes it usable again.
TEST_F(PulseEngine, CaptureDefaultNeedsASourceBesideTheMonitors)
{
    std::string pipeModule;
    std::istringstream modules(server.pactl({"list", "short", "modules"}));
    for (std::string line; std::getline(modules, line);) {
        if (line.find("source_name=korvanta_pipe") != std::string::npos) {
            pipeModule = line.substr(0, line.find('\t'));
        }
    }
    ASSERT_FALSE(pipeModule.empty());
    ASSERT_TRUE(server.unloadModule(pipeModule));

    ae::DeviceInfo d;
    ASSERT_TRUE(ae::recordGetDeviceInfo(ae::captureDeviceDefault, &d));
    EXPECT_EQ(d.name, "Default");
    EXPECT_EQ(d.flags & ae::deviceEnabled, 0u);
    EXPECT_FALSE(ae::recordInit(ae::captureDeviceDefault)) << "it would record a monitor";
    EXPECT_EQ(ae::errorCode(), ae::errorDevice);
    const int monitor = captureNumber("korvanta_a.monitor");
    ASSERT_GE(monitor, 1);
    ASSERT_TRUE(ae::recordGetDeviceInfo(monitor, &d));
    EXPECT_EQ(d.flags & (ae::deviceEnabled | ae::deviceNotListed), ae::deviceEnabled | ae::deviceNotListed)
        << "the monitor itself stays as it was";

    ASSERT_FALSE(server.loadModule("module-pipe-source",
                          "source_name=korvanta_mic file=" + server.dir() + "/mic.pipe format=float32le rate=48000 channels=1")
                     .empty());
    ASSERT_TRUE(ae::recordGetDeviceInfo(ae::captureDeviceDefault, &d));
    EXPECT_EQ(d.flags & ae::deviceEnabled, ae::deviceEnabled);
    EXPECT_TRUE(ae::recordInit(ae::captureDeviceDefault));
    closeDevices();
}

TEST_F(PulseEngine, DefaultFollowsServerDefault)
{
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    const std::string module = server.loadModule("module-null-sink", "sink_name=korvanta_tmp rate=48000");
    server.pactl({"set-default-sink", "korvanta_tmp"});
    ASSERT_TRUE(ae::init(ae::playbackDeviceDefault));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    pulsetest::SyncCounter lost;
    ae::channelSetSync(mixer, ae::syncDeviceFail, pulsetest::SyncCounter::proc, &lost);
    // The default sink goes away: the stream moves on, nothing is lost.
    ASSERT_TRUE(server.unloadModule(module));
    const std::string inputs = server.pactl({"list", "short", "sink-inputs"});
    EXPECT_NE(inputs.find("protocol-native"), std::string::npos) << "the stream plays on another sink: " << inputs;
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    EXPECT_EQ(lost.value(), 0);
    closeDevices();
}
