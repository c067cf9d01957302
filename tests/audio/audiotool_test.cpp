// korvanta-audiotool against a private PulseAudio server and offline.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "audio_test_signals.h"
#include "audioengine/engine.h"
#include "private_pulse.h"
#include "pulse_engine_support.h"

namespace {

// Runs the command line tool as a child process through the shell and judges it by its exit code,
// its printed text and the WAV files it writes. Where a test needs devices it starts its own
// PulseAudio server, and the server object's folder also holds the input and output files. A run
// blocks the test until the tool exits, so whatever has to happen meanwhile, such as feeding the
// pipe source or removing a sink, is done on a second thread or between reads of the tool's
// output. Results are checked against generated tones whose length, level or exact samples are
// known beforehand.
struct Result {
    int code = -1;
    std::string out;
};

// The shell splits args as it stands, so a caller puts its own quotes around each path. Standard
// error is merged into standard output, which lets the tests look for error messages in the same
// string as normal output.
Result tool(const std::string& args)
{
    const std::string command = std::string("'") + KORVANTA_AUDIOTOOL + "' " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    // A line longer than the buffer arrives in pieces and is joined again by appending. When popen
    // failed the loop is skipped and the result keeps an empty text.
    while (pipe && fgets(buffer, sizeof buffer, pipe)) {
        r.out += buffer;
    }
    const int status = pipe ? pclose(pipe) : -1;
    // pclose gives a wait status, not an exit code: an exit with 2 arrives as 512 and WEXITSTATUS
    // turns it back into 2. A failed popen leaves the status at -1, which does not count as a
    // normal exit, so the code stays -1 and matches no expected value.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The number the tool's "devices" lists for a device of that kind ("output", "input") and name;
// -1 when it is not listed.
int listedNumber(const std::string& devices, const std::string& kind, const std::string& name)
{
    // The quotes are part of the search, so a name that is only the beginning of a longer one does
    // not match.
    const std::size_t at = devices.find("\"" + name + "\"");
    // Searches backwards from the name to the nearest word of that kind. In the line output 0 "No
    // sound" 1 the name is found at 9, the kind at 0, and the number is read from 0 + 6 + 1 = 7;
    // atoi stops at the space behind it.
    const std::size_t line = devices.rfind(kind + " ", at);
    if (at == std::string::npos || line == std::string::npos) {
        return -1;
    }
    return std::atoi(devices.c_str() + line + kind.size() + 1);
}

// A file that cannot be opened gives an empty vector, so the caller has to check the size before
// it indexes.
std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // The byte is held in an int, because a char could not tell the value 0xFF from EOF.
    for (int c; f && (c = std::fgetc(f)) != EOF;) {
        bytes.push_back(static_cast<unsigned char>(c));
    }
    if (f) {
        std::fclose(f);
    }
    return bytes;
}

// Reads a little-endian number of up to four bytes, starting from the highest one. The bytes 80 BB
// 00 00 give 0, 0, 0xBB and then 0xBB80, which is 48000. There is no bounds check: at + bytes must
// lie within the vector.
std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    }
    return v;
}

} // namespace

TEST(Audiotool, BadOptionsExitTwoNamingThem)
{
    // The option is unknown but everything before it is well formed, so the exit code can only
    // come from the option. No server is started, as each of these commands must be turned down
    // for its arguments alone.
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
    // The far end has another frequency than the input, so far-end sound leaking into the Raw tap
    // would show in the sample compared below.
    const Result r = tool("chain '" + in + "' '" + out + "' --far '" + far
        + "' --stage Raw --modes 0 --config noise_suppression_level=3");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("WebRTCAudio debug config was set"), std::string::npos);
    const std::vector<float> raw = testsignals::readWav(out);
    // One second goes in and exactly one second must come out, with no samples added for delay or
    // lost at the end.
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
    std::atomic<bool> recordingDone { false };
    std::thread writer([&] {
        // Opening a FIFO for writing blocks until a reader has it open, which is one reason to do
        // this on the thread.
        const int fd = ::open(server.pipePath().c_str(), O_WRONLY);
        // 480 samples: whole periods, and below PIPE_BUF so that each write is all or nothing.
        const std::vector<float> data = testsignals::sine(1000.0, 0.25, 480);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, O_NONBLOCK); // the source stops reading while nobody records
        }
        while (fd >= 0 && !recordingDone) {
            pollfd p { fd, POLLOUT, 0 };
            // The 50 ms limit lets the loop look at the flag again even while the pipe stays full.
            // EAGAIN only means there was no room and the block is tried again; another error ends
            // the feeding.
            if (::poll(&p, 1, 50) == 1 && ::write(fd, data.data(), data.size() * sizeof(float)) < 0
                && errno != EAGAIN) {
                break;
            }
        }
        if (fd >= 0) {
            ::close(fd);
        }
    });
    const std::string recorded = server.dir() + "/rec.wav";
    // Zero seconds is a valid length and must succeed. The next run writes to the same path, so
    // its exact size check also shows that the file was replaced and not appended to.
    r = tool("record 0 '" + recorded + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    r = tool("record 1 '" + recorded + "' --device 0");
    // The flag is set and the thread joined before the next assertion: a failed ASSERT returns
    // from the test, and destroying a thread that is still joinable ends the whole process.
    recordingDone = true;
    writer.join();
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<float> got = testsignals::readWav(recorded);
    ASSERT_EQ(got.size(), 48000u);
    // The level of a sine is its amplitude divided by the square root of two, here about 0.177,
    // wherever in the cycle the recording begins. Silence or gaps would pull it below the
    // tolerance.
    EXPECT_NEAR(testsignals::rms(got), 0.25 / std::sqrt(2.0), 0.02);

    // The source goes away while recording: "device lost", exit 3.
    const std::string module = server.loadModule("module-null-sink", "sink_name=korvanta_lose rate=48000");
    std::thread unloader([&] {
        // Wait until the tool's capture stream is on the monitor, then remove it.
        for (;;) {
            // The sink may go only once the tool is recording from it; removed earlier, the tool
            // would fail to open the device instead of losing it.
            const std::string outputs = server.pactl({ "list", "short", "source-outputs" });
            if (outputs.find("protocol-native") != std::string::npos) {
                break;
            }
            usleep(20 * 1000);
        }
        server.unloadModule(module);
    });
    r = tool("devices");
    // The number is looked up because it depends on the devices the server has at this moment.
    const int monitor = listedNumber(r.out, "input", "Monitor of Null Output");
    ASSERT_GE(monitor, 1) << r.out;
    // Thirty seconds is far longer than the removal takes, so the run ends through the loss and
    // not because its time is up.
    r = tool("record 30 '" + recorded + "' --device " + std::to_string(monitor));
    unloader.join();
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("device lost"), std::string::npos);
}

// A float WAV's format chunk carries the extension size field after PCM's 16 bytes, and a fact
// chunk gives the frame count; sox reads such a file without a warning.
TEST(Audiotool, FloatWavCarriesTheFormatExtensionAndTheFactChunk)
{
    PrivatePulse scratch; // only for its private folder
    const std::string in = scratch.dir() + "/in.wav";
    const std::string out = scratch.dir() + "/out.wav";
    ASSERT_TRUE(testsignals::writeWav(in, testsignals::sine(440.0, 0.3, 9600)));
    const Result r = tool("chain '" + in + "' '" + out + "' --stage Raw");
    ASSERT_EQ(r.code, 0) << r.out;

    const std::vector<unsigned char> b = fileBytes(out);
    // The RIFF header is 12 bytes long, and the checks below and the chunk walk index past it
    // without further tests.
    ASSERT_GE(b.size(), 12u);
    ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
    // The offset of a chunk's body and its size; 0 and 0 when there is none.
    auto chunk = [&](const std::string& id) -> std::pair<std::size_t, std::uint32_t> {
        // Each step skips the 8-byte chunk header, the body and a padding byte when the size is
        // odd. An 18-byte body at 12 leads to 12 + 8 + 18 = 38, while a 5-byte body takes 8 + 5 +
        // 1 = 14 bytes. The loop condition keeps the header reads within the file.
        for (std::size_t at = 12; at + 8 <= b.size(); at += 8 + le(b, at + 4, 4) + (le(b, at + 4, 4) & 1u)) {
            if (std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                    b.begin() + static_cast<std::ptrdiff_t>(at + 4))
                == id) {
                return { at + 8, le(b, at + 4, 4) };
            }
        }
        return { 0, 0 };
    };
    const auto [fmt, fmtSize] = chunk("fmt ");
    ASSERT_EQ(fmtSize, 18u) << "the format chunk with its extension size field";
    EXPECT_EQ(le(b, fmt, 2), 3u) << "IEEE float";
    EXPECT_EQ(le(b, fmt + 2, 2), 1u) << "channels";
    EXPECT_EQ(le(b, fmt + 4, 4), 48000u) << "rate";
    // 48000 frames of one channel with 4 bytes each make 192000.
    EXPECT_EQ(le(b, fmt + 8, 4), 192000u) << "bytes per second";
    EXPECT_EQ(le(b, fmt + 12, 2), 4u) << "block align";
    EXPECT_EQ(le(b, fmt + 14, 2), 32u) << "bits";
    EXPECT_EQ(le(b, fmt + 16, 2), 0u) << "extension size";
    const auto [fact, factSize] = chunk("fact");
    ASSERT_EQ(factSize, 4u);
    EXPECT_EQ(le(b, fact, 4), 9600u) << "frames";
    const auto [data, dataSize] = chunk("data");
    EXPECT_EQ(dataSize, 9600u * 4u);
    // The data chunk has to be the last one and end exactly where the file does, which shows that
    // the sizes were filled in after writing.
    EXPECT_EQ(data + dataSize, b.size());
    // The RIFF size leaves out the 8 bytes of its own id and size field.
    EXPECT_EQ(le(b, 4, 4), b.size() - 8) << "RIFF size";
    // Floats are compared exactly, since neither the tap nor the file format may round them.
    EXPECT_EQ(testsignals::readWav(out), testsignals::readWav(in)) << "the Raw tap is the input";

    // The stat effect of sox prints to standard error, so that has to be merged in for popen to
    // see it.
    const std::string soxCommand = "sox '" + out + "' -n stat 2>&1";
    std::string sox;
    FILE* pipe = popen(soxCommand.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) {
        sox += buffer;
    }
    // pclose is called only for a pipe that was opened; a missing sox also ends here, through the
    // shell's nonzero exit.
    ASSERT_TRUE(pipe && pclose(pipe) == 0) << sox;
    EXPECT_EQ(sox.find("WARN"), std::string::npos) << sox;
    EXPECT_NE(sox.find("Samples read:              9600"), std::string::npos) << sox;
}

// An output that cannot be written ends with exit 1 and says which file and why.
TEST(Audiotool, ChainAndRecordSayWhyTheOutputCannotBeWritten)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    const std::string in = server.dir() + "/in.wav";
    ASSERT_TRUE(testsignals::writeWav(in, testsignals::sine(440.0, 0.3, 4800)));
    // The folder does not exist, so creating the file fails with the same system error for either
    // command.
    const std::string unwritable = server.dir() + "/no-such-folder/out.wav";
    for (const std::string& command :
        { "chain '" + in + "' '" + unwritable + "'", "record 0 '" + unwritable + "'" }) {
        SCOPED_TRACE(command);
        const Result r = tool(command);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find("cannot write " + unwritable + ": "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("No such file or directory"), std::string::npos) << r.out;
    }
}

// "play" returns once the device played the file's last frame: heard through a sink's monitor,
// every frame of the file, the server's silence at underruns cut out.
TEST(Audiotool, PlayIsHeardToTheFilesLastFrame)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    const Result devices = tool("devices");
    const int output = listedNumber(devices.out, "output", "Korvanta_B");
    ASSERT_GE(output, 2) << devices.out;

    // Never silent: 200 ms around 0.25.
    std::vector<float> file = testsignals::sine(500.0, 0.1, 9600);
    for (float& v : file) {
        v += 0.25f;
    }
    const std::string path = server.dir() + "/tone.wav";
    ASSERT_TRUE(testsignals::writeWav(path, file));

    // Capture has to be running before the tool starts, otherwise the first frames would be gone
    // and the comparison of the front sample would fail.
    ASSERT_TRUE(audioengine::recordInit(pulsetest::captureNumber("korvanta_b.monitor")));
    pulsetest::Recorder heard;
    const audioengine::Handle rec
        = audioengine::recordStart(audioengine::mixRate, 1, pulsetest::Recorder::proc, &heard);
    ASSERT_TRUE(rec != 0 && audioengine::channelPlay(rec, false));
    const Result r = tool("play '" + path + "' --device " + std::to_string(output));
    EXPECT_EQ(r.code, 0) << r.out;
    // Everything the tool played has reached the sink; what follows on the monitor is silence.
    auto silentAfterSound = [&] {
        // The recorder goes on adding samples while this looks at them, hence the lock.
        std::lock_guard<std::mutex> lock(heard.mutex);
        const auto lastSound
            = std::find_if(heard.samples.rbegin(), heard.samples.rend(), [](float v) { return v != 0.0f; });
        // The distance from the end is the number of trailing zero samples; 4800 of them are 100
        // ms. Reaching rend means nothing has been heard yet, which must not pass for silence
        // after the sound.
        return lastSound != heard.samples.rend() && lastSound - heard.samples.rbegin() >= 4800;
    };
    while (!silentAfterSound()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Recording is stopped before the samples are read without the lock.
    audioengine::recordFree();
    const testsignals::CutSound cut = testsignals::cutSilentRuns(heard.samples);
    // With the silent runs removed, 9600 samples must remain. The join positions in the message
    // show where the sound was interrupted.
    ASSERT_EQ(cut.sound.size(), file.size()) << "cut at " << ::testing::PrintToString(cut.joins);
    EXPECT_EQ(cut.sound.front(), file.front());
    EXPECT_EQ(cut.sound.back(), file.back()) << "the last frame";
}

namespace {

// Feeds the pipe source with a tone until stopped (the source stops reading while nobody records).
class ToneFeeder {
public:
    // The path is captured by value, so the thread does not depend on the caller's string. The
    // blocking open happens on the thread as well, and the constructor returns at once.
    explicit ToneFeeder(const std::string& pipe)
        : _thread([this, pipe] {
            const int fd = ::open(pipe.c_str(), O_WRONLY);
            const std::vector<float> data = testsignals::sine(1000.0, 0.25, 480);
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, O_NONBLOCK);
            }
            while (fd >= 0 && !_done) {
                pollfd p { fd, POLLOUT, 0 };
                if (::poll(&p, 1, 50) == 1 && ::write(fd, data.data(), data.size() * sizeof(float)) < 0
                    && errno != EAGAIN) {
                    break;
                }
            }
            if (fd >= 0) {
                ::close(fd);
            }
        })
    {
    }
    ~ToneFeeder()
    {
        // The flag has to be set before the join, or the loop would go on and the join would wait
        // for it. The poll limit makes the thread notice within about 50 ms.
        _done = true;
        _thread.join();
    }

private:
    // Declared before the thread, because members are initialized in this order and the thread
    // reads the flag as soon as it starts.
    std::atomic<bool> _done { false };
    std::thread _thread;
};

std::size_t position(const std::string& text, const std::string& part)
{
    return text.find(part);
}

} // namespace

TEST(Audiotool, TestCallRecordsFiveSecondsAndPlaysThemBack)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    const std::string saved = server.dir() + "/call.wav";
    Result r;
    {
        // The inner scope ends the feeder as soon as the tool has returned, well before the server
        // is killed further down.
        ToneFeeder feeder(server.pipePath());
        r = tool("testcall --save '" + saved + "'");
    }
    ASSERT_EQ(r.code, 0) << r.out;
    // The line break belongs to the search, so the state has to be the whole rest of the line.
    const std::size_t recording = position(r.out, "state Recording\n");
    const std::size_t playing = position(r.out, "state Playing\n");
    const std::size_t stopped = position(r.out, "state Stopped\n");
    ASSERT_NE(recording, std::string::npos) << r.out;
    ASSERT_NE(playing, std::string::npos) << r.out;
    ASSERT_NE(stopped, std::string::npos) << r.out;
    EXPECT_LT(recording, playing);
    EXPECT_LT(playing, stopped);
    const std::vector<float> got = testsignals::readWav(saved);
    // Five seconds at 48000 Hz are 240000 samples; the last block may carry the recording a little
    // beyond that.
    ASSERT_GE(got.size(), 240000u);
    EXPECT_EQ(got.front(), 0.0f) << "faded in";
    // A low bound that only tells sound from silence, as the level may change on its way through
    // the call.
    EXPECT_GT(testsignals::rms(got), 0.01) << "the tone was recorded";

    // No server: the devices do not open, exit 1.
    server.kill();
    r = tool("testcall");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("cannot open the"), std::string::npos) << r.out;
}

TEST(Audiotool, ModelsListTheRowsThenWatchChangesAndLosses)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    // Loaded before the first listing, so that it is an existing device which can be chosen and
    // later removed.
    const std::string spare = server.loadModule(
        "module-null-sink", "sink_name=korvanta_c rate=48000 sink_properties=device.description=Spare");
    ASSERT_FALSE(spare.empty());

    Result r = tool("models");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("id=\"korvanta_b\" name=\"Korvanta_B\" default=no headset=yes"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("id=\"korvanta_pipe\" name=\"Korvanta_Pipe\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("monitor"), std::string::npos) << "monitors are not listed";
    EXPECT_NE(r.out.find("default output"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("current input"), std::string::npos) << r.out;
    // An id that no device has is a failure at run time and exits with 1, while a watch time that
    // is not a number is bad usage and exits with 2.
    EXPECT_EQ(tool("models --output nowhere").code, 1);
    EXPECT_EQ(tool("models --watch soon").code, 2);

    // Watching: a headset plugged in, the chosen output taken away.
    const std::string command
        = std::string("'") + KORVANTA_AUDIOTOOL + "' models --watch 7 --output korvanta_c 2>&1";
    // Opened directly instead of through tool(), because the devices must change while the command
    // is still running.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    bool changed = false;
    while (fgets(buffer, sizeof buffer, pipe)) {
        out += buffer;
        // The devices are changed only after the tool has printed its current output, so they are
        // reported as changes and not as part of the starting list. The flag is needed because the
        // text stays in the collected output and would match again on each later line.
        if (!changed && out.find("current output") != std::string::npos) {
            changed = true;
            // This source and the sink loaded next carry the same label in parentheses, which is
            // what the companion line expected below ties together.
            server.loadModule(
                "module-null-source", "source_name=hs_mic description=Microphone_(Jabra_Evolve)");
            server.pactl({ "load-module", "module-null-sink", "sink_name=hs", "rate=48000",
                "sink_properties=device.description=Speaker_(Jabra_Evolve)" });
            // Takes away the very output chosen on the command line, so both a removal and a lost
            // output have to be reported.
            server.unloadModule(spare);
        }
    }
    const int status = pclose(pipe);
    // The loop above ends when the tool closes its output at the end of the watch, so the full
    // text is there when it is checked.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("current output \"korvanta_c\""), std::string::npos) << out;
    EXPECT_NE(out.find("added output id=\"hs\""), std::string::npos) << out;
    EXPECT_NE(out.find("added input id=\"hs_mic\""), std::string::npos) << out;
    EXPECT_NE(out.find("companion output id=\"hs\" input=\"hs_mic\""), std::string::npos) << out;
    EXPECT_NE(out.find("removed output id=\"korvanta_c\""), std::string::npos) << out;
    EXPECT_NE(out.find("lost output, now "), std::string::npos) << out;
}
