// The engine's contract on a private PulseAudio server: device lists, pipe-source capture, a tone
// through a null sink and its monitor, hot-plug and device removal.

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "audio_test_signals.h"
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

// Writes float samples into the pipe source from a thread of its own.
class PipeWriter {
public:
    PipeWriter(const std::string& path, std::vector<float> samples)
        : _thread([path, samples = std::move(samples)] {
              const int fd = ::open(path.c_str(), O_WRONLY);
              if (fd < 0) {
                  return;
              }
              const auto* bytes = reinterpret_cast<const char*>(samples.data());
              std::size_t left = samples.size() * sizeof(float);
              while (left > 0) {
                  const ssize_t n = ::write(fd, bytes, left);
                  if (n <= 0) {
                      break;
                  }
                  bytes += n;
                  left -= static_cast<std::size_t>(n);
              }
              ::close(fd);
          })
    {
    }
    ~PipeWriter() { _thread.join(); }

private:
    std::thread _thread;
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

TEST_F(PulseEngine, PipeSourceCaptureArrivesWholeOnOneThreadUnchanged)
{
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    const int pipe = captureNumber("korvanta_pipe");
    ASSERT_GE(pipe, 1);
    ASSERT_TRUE(ae::recordInit(pipe));
    pulsetest::Recorder rec;
    const ae::Handle h = ae::recordStart(48000, 1, pulsetest::Recorder::proc, &rec);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(ae::channelPlay(h, false));
    std::vector<float> signal(48000);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] = static_cast<float>((i * 7919) % 20011) / 20011.0f - 0.5f; // no silence inside
    }
    {
        PipeWriter writer(server.pipePath(), signal);
    }
    rec.waitFor(signal.size());
    ae::recordFree();
    std::lock_guard<std::mutex> lock(rec.mutex);
    for (auto s : rec.sizes) {
        ASSERT_EQ(s, 960u * 4);
    }
    for (auto id : rec.threads) {
        ASSERT_EQ(id, rec.threads.front());
    }
    // The signal shows up contiguous and bit for bit.
    auto it = std::search(rec.samples.begin(), rec.samples.end(), signal.begin(), signal.begin() + 16);
    ASSERT_NE(it, rec.samples.end());
    const std::size_t start = static_cast<std::size_t>(it - rec.samples.begin());
    ASSERT_GE(rec.samples.size(), start + signal.size());
    EXPECT_TRUE(std::equal(signal.begin(), signal.end(), rec.samples.begin() + static_cast<std::ptrdiff_t>(start)));
    closeDevices();
}

namespace {
struct Tone {
    double phase = 0;
    static std::uint32_t proc(ae::Handle, void* buffer, std::uint32_t bytes, void* user)
    {
        auto* t = static_cast<Tone*>(user);
        auto* f = static_cast<float*>(buffer);
        for (std::uint32_t i = 0; i < bytes / 4; ++i) {
            f[i] = static_cast<float>(0.4 * std::sin(t->phase));
            t->phase += 2.0 * M_PI * 750.0 / 48000.0;
        }
        return bytes;
    }
};
} // namespace

TEST_F(PulseEngine, ToneIntoNullSinkShowsOnItsMonitor)
{
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    const int b = playbackNumber("korvanta_b");
    const int monitor = captureNumber("korvanta_b.monitor");
    ASSERT_TRUE(ae::init(b));
    ASSERT_TRUE(ae::recordInit(monitor));
    pulsetest::Recorder rec;
    const ae::Handle r = ae::recordStart(48000, 1, pulsetest::Recorder::proc, &rec);
    ASSERT_TRUE(ae::channelPlay(r, false));
    Tone tone;
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    const ae::Handle s = ae::streamCreate(48000, 1, Tone::proc, &tone);
    ASSERT_TRUE(ae::mixerAddChannel(mixer, s, 0));
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    rec.waitFor(48000);
    std::vector<float> got;
    {
        std::lock_guard<std::mutex> lock(rec.mutex);
        got = rec.samples;
    }
    // The monitor's last half second is the tone at its level.
    const std::vector<float> tail(got.end() - 24000, got.end());
    EXPECT_NEAR(testsignals::frequency(tail, 48000), 750.0, 3.0);
    EXPECT_NEAR(testsignals::rms(tail), 0.4 / std::sqrt(2.0), 0.02);
    closeDevices();
}

TEST_F(PulseEngine, UnloadingOpenSinkOrSourceFiresDeviceFailOnce)
{
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    const std::string sinkModule = server.loadModule("module-null-sink", "sink_name=korvanta_gone rate=48000");
    const std::string sourceModule = server.loadModule(
        "module-null-sink", "sink_name=korvanta_gone_src rate=48000");
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    ASSERT_TRUE(ae::init(playbackNumber("korvanta_gone")));
    ASSERT_TRUE(ae::recordInit(captureNumber("korvanta_gone_src.monitor")));
    pulsetest::OpenDevicesWatch watch;
    ASSERT_TRUE(watch.start());
    pulsetest::SyncCounter& outLost = watch.outLost;
    pulsetest::SyncCounter& inLost = watch.inLost;

    ASSERT_TRUE(server.unloadModule(sinkModule));
    outLost.wait(1);
    EXPECT_EQ(inLost.value(), 0);
    ASSERT_TRUE(server.unloadModule(sourceModule));
    inLost.wait(1);
    // Still once each after the dust settles: the next enumeration round-trips the server.
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    EXPECT_EQ(outLost.value(), 1);
    EXPECT_EQ(inLost.value(), 1);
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
