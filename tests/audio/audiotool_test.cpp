// korvanta-audiotool against a private PulseAudio server and offline.

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "audio_test_signals.h"
#include "private_pulse.h"

namespace {

struct Result {
    int code = -1;
    std::string out;
};

Result tool(const std::string& args)
{
    const std::string command = std::string("'") + KORVANTA_AUDIOTOOL + "' " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) {
        r.out += buffer;
    }
    const int status = pipe ? pclose(pipe) : -1;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

TEST(Audiotool, BadOptionsExitTwoNamingThem)
{
    const Result r = tool("record 1 /dev/null --bogus 3");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("--bogus"), std::string::npos) << r.out;
    EXPECT_EQ(tool("chain a.wav b.wav --stage Nowhere").code, 2);
    EXPECT_EQ(tool("frobnicate").code, 2);
}

TEST(Audiotool, ChainRunsOfflineWithStageTap)
{
    PrivatePulse scratch; // only for its private folder
    const std::string in = scratch.dir() + "/in.wav";
    const std::string far = scratch.dir() + "/far.wav";
    const std::string out = scratch.dir() + "/out.wav";
    ASSERT_TRUE(testsignals::writeWav(in, testsignals::sine(440.0, 0.3, 48000)));
    ASSERT_TRUE(testsignals::writeWav(far, testsignals::sine(300.0, 0.3, 48000)));
    const Result r = tool("chain '" + in + "' '" + out + "' --far '" + far +
                          "' --stage Raw --modes 0 --config noise_suppression_level=3");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("WebRTCAudio debug config was set"), std::string::npos);
    const std::vector<float> raw = testsignals::readWav(out);
    ASSERT_EQ(raw.size(), 48000u);
    EXPECT_NEAR(raw[1000], testsignals::sine(440.0, 0.3, 1001)[1000], 1e-6f) << "the Raw tap is the input";
}

TEST(Audiotool, DevicesPlayRecordAndLoss)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    Result r = tool("devices");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("output 0 \"No sound\" 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Korvanta_B\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Korvanta_Pipe\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("can_use=no"), std::string::npos) << "monitors are logged as unusable";

    const std::string file = server.dir() + "/tone.wav";
    ASSERT_TRUE(testsignals::writeWav(file, testsignals::sine(500.0, 0.2, 9600)));
    r = tool("play '" + file + "'");
    EXPECT_EQ(r.code, 0) << r.out;

    // Record a second from the pipe source while a writer keeps feeding it.
    std::atomic<bool> recordingDone{false};
    std::thread writer([&] {
        const int fd = ::open(server.pipePath().c_str(), O_WRONLY);
        // 480 samples: whole periods, and below PIPE_BUF so that each write is all or nothing.
        const std::vector<float> data = testsignals::sine(1000.0, 0.25, 480);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, O_NONBLOCK); // the source stops reading while nobody records
        }
        while (fd >= 0 && !recordingDone) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) == 1 && ::write(fd, data.data(), data.size() * sizeof(float)) < 0 && errno != EAGAIN) {
                break;
            }
        }
        if (fd >= 0) {
            ::close(fd);
        }
    });
    const std::string recorded = server.dir() + "/rec.wav";
    r = tool("record 0 '" + recorded + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    r = tool("record 1 '" + recorded + "' --device 0");
    recordingDone = true;
    writer.join();
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<float> got = testsignals::readWav(recorded);
    ASSERT_EQ(got.size(), 48000u);
    EXPECT_NEAR(testsignals::rms(got), 0.25 / std::sqrt(2.0), 0.02);

    // The source goes away while recording: "device lost", exit 3.
    const std::string module = server.loadModule("module-null-sink", "sink_name=korvanta_lose rate=48000");
    std::thread unloader([&] {
        // Wait until the tool's capture stream is on the monitor, then remove it.
        for (;;) {
            const std::string outputs = server.pactl({"list", "short", "source-outputs"});
            if (outputs.find("protocol-native") != std::string::npos) {
                break;
            }
            usleep(20 * 1000);
        }
        server.unloadModule(module);
    });
    r = tool("devices");
    int monitor = -1;
    {
        const std::size_t at = r.out.find("\"Monitor of Null Output\"");
        std::size_t line = r.out.rfind("input ", at);
        if (at != std::string::npos && line != std::string::npos) {
            monitor = std::atoi(r.out.c_str() + line + 6);
        }
    }
    ASSERT_GE(monitor, 1) << r.out;
    r = tool("record 30 '" + recorded + "' --device " + std::to_string(monitor));
    unloader.join();
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("device lost"), std::string::npos);
}
