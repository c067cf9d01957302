// korvanta-audiotool share: bad usage, a capture of paplay on a private PulseAudio server with
// a pause and a resume, and a capture that cannot start.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <gtest/gtest.h>

#include "audio_test_signals.h"
#include "private_pulse.h"

namespace {

using testsignals::amplitudeAt;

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

TEST(AudiotoolShare, BadUsageExitsTwo)
{
    for (const char* args : { "share", "share --all", "share --all x out.wav", "share --pid 0 1 out.wav",
             "share --pid 5 --all 1 out.wav", "share 1 out.wav", "share --all 1 out.wav --pause-at",
             "share --all 1 out.wav --bogus 3" }) {
        SCOPED_TRACE(args);
        EXPECT_EQ(tool(args).code, 2);
    }
}

TEST(AudiotoolShare, CapturesAnotherApplicationWithItsPauseAndLogsEachBlock)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    const std::string tone = server.dir() + "/tone.wav";
    const std::string out = server.dir() + "/out.wav";
    ASSERT_TRUE(testsignals::writeWav(tone, testsignals::sine(440.0, 0.3, 48000 * 20)));
    // paplay, detached by a shell: it is no descendant of the tool or of this test. With a short
    // latency: a monitor hears what the sink renders from its start on, and a sink renders as
    // far ahead as its streams allow (paplay's default, 2 s).
    ASSERT_EQ(std::system(("setsid sh -c 'paplay --latency-msec=20 \"" + tone + "\" & echo $! > \""
                  + server.dir() + "/paplay.pid\"' </dev/null >/dev/null 2>&1")
                              .c_str()),
        0);

    // Once it plays (the cap only keeps a broken start from hanging the test).
    for (int i = 0; i < 500 && server.pactl({ "list", "short", "sink-inputs" }).empty(); ++i) {
        usleep(10 * 1000);
    }
    ASSERT_FALSE(server.pactl({ "list", "short", "sink-inputs" }).empty());

    // A monitor hears a stream that just started only once the sink renders past what it
    // rendered ahead before: the pause comes well after that.
    const Result r = tool("share --all 3.5 '" + out + "' --pause-at 2.3 --resume-at 2.8");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("started at"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("block 1 frames 3840 at"), std::string::npos) << "four periods first\n" << r.out;
    EXPECT_NE(r.out.find("block 2 frames 960 at"), std::string::npos) << r.out;
    const std::size_t pause = r.out.find("pause at");
    const std::size_t resume = r.out.find("resume at");
    ASSERT_NE(pause, std::string::npos);
    ASSERT_NE(resume, std::string::npos);
    // Sound before the pause, silence while paused, sound again after the resume.
    auto soundIn = [&](std::size_t from, std::size_t to) {
        std::istringstream lines(r.out.substr(from, to - from));
        bool sound = false;
        for (std::string line; std::getline(lines, line);) {
            sound = sound || (line.rfind("block ", 0) == 0 && line.find(" silent") == std::string::npos);
        }
        return sound;
    };
    EXPECT_TRUE(soundIn(0, pause)) << r.out;
    EXPECT_NE(r.out.substr(pause, resume - pause).find(" silent\n"), std::string::npos) << r.out;
    EXPECT_TRUE(soundIn(resume, r.out.size())) << r.out;

    const std::vector<float> left = testsignals::readWav(out);
    ASSERT_GT(left.size(), 3u * 48000u);
    EXPECT_GT(amplitudeAt(std::vector<float>(left.end() - 24000, left.end()), 440.0), 0.2)
        << "the tone at the end of the file\n"
        << r.out;

    std::string pid;
    std::ifstream(server.dir() + "/paplay.pid") >> pid;
    if (!pid.empty()) {
        ::kill(std::atoi(pid.c_str()), SIGKILL);
    }
}

TEST(AudiotoolShare, ACaptureThatCannotStartExitsOne)
{
    PrivatePulse server; // started and killed: nothing answers at its socket
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    server.kill();
    const Result r = tool("share --all 1 '" + server.dir() + "/out.wav'");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("capture failed"), std::string::npos) << r.out;
}
