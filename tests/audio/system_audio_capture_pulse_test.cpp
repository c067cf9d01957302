// The system sound share on a private PulseAudio server, with paplay as the other application:
// a capture by pid hears only that process, "all" hears it but not this process's own sound,
// blocks start after four periods and follow pause, resume and stop, a stop right after the
// start leaves nothing running, a killed server reports the error, and with no microphone open
// the back end sends the captured sound upstream in stereo.

#include <cmath>
#include <mutex>
#include <sstream>

#include <signal.h>
#include <unistd.h>

#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "audio/bass_audio_backend.h"
#include "audio/system_audio_capture.h"
#include "audio/system_audio_capture_pulse.h"
#include "audio_test_signals.h"
#include "audioengine/engine.h"
#include "private_pulse.h"
#include "pulse_engine_support.h"
#include "spin_until.h"

namespace ae = audioengine;
using Worker = SystemAudioCapturePulse;

namespace {

using testsignals::amplitudeAt;

constexpr double tonePaplay = 440.0;
constexpr double toneOwn = 1000.0;
constexpr int rate = 48000;

// The left channel of the last `frames` frames of stereo blocks.
std::vector<float> lastLeft(const std::vector<AudioData>& blocks, std::size_t frames)
{
    std::vector<float> left;
    for (const AudioData& b : blocks) {
        if (b.numChannels != 2) {
            continue;
        }
        for (qsizetype i = 0; i < b.samples.size(); i += 2) {
            left.push_back(b.samples[i]);
        }
    }
    if (left.size() > frames) {
        left.erase(left.begin(), left.end() - static_cast<std::ptrdiff_t>(frames));
    }
    return left;
}

// The worker's blocks and signals, from whichever thread.
struct Collector {
    std::mutex mutex;
    std::vector<AudioData> blocks;
    std::vector<std::string> emitted;

    void watch(Worker* worker)
    {
        QObject::connect(
            worker, &AudioSource::audioDataOut, worker,
            [this](AudioData b) {
                std::lock_guard<std::mutex> lock(mutex);
                blocks.push_back(b);
                emitted.push_back("block");
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &Worker::stopped, worker,
            [this] {
                std::lock_guard<std::mutex> lock(mutex);
                emitted.push_back("stopped");
            },
            Qt::DirectConnection);
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return blocks.size();
    }
    std::vector<AudioData> copy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return blocks;
    }
    // Waits for `more` blocks beyond those there are now.
    bool waitForMore(std::size_t more)
    {
        const std::size_t target = count() + more;
        return spinUntil([&] { return count() >= target; });
    }
};

class PulseShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
        ASSERT_TRUE(dir.isValid());
        tone = dir.filePath("paplay.wav");
        ASSERT_TRUE(testsignals::writeWav(tone.toStdString(), testsignals::sine(tonePaplay, 0.3, rate * 30)));
    }
    void TearDown() override
    {
        for (qint64 pid : players) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Another application playing the file (paplay); its pid. Started detached: it is not one
    // of this process's descendants, which "all" would leave out. With a short latency: a
    // monitor hears what the sink renders from its start on, and a sink renders as far ahead as
    // its streams allow (paplay's default, 2 s).
    qint64 play(const QString& file)
    {
        qint64 pid = 0;
        if (!QProcess::startDetached(
                QStringLiteral("paplay"), { QStringLiteral("--latency-msec=20"), file }, QString(), &pid)) {
            return 0;
        }
        players.push_back(pid);
        return pid;
    }
    // Source outputs on the server: our monitor streams.
    int sourceOutputs() const
    {
        std::istringstream lines(server.pactl({ "list", "short", "source-outputs" }));
        int n = 0;
        for (std::string line; std::getline(lines, line);) {
            n += line.empty() ? 0 : 1;
        }
        return n;
    }
    PrivatePulse server;
    QTemporaryDir dir;
    QString tone;
    std::vector<qint64> players;
};

// This process plays its own tone through the engine, as the client plays its sounds.
struct OwnTone {
    ae::Handle mixer = 0;
    ae::Handle sample = 0;
    bool start()
    {
        const int device = pulsetest::playbackNumber("korvanta_a");
        const std::vector<unsigned char> wav = testsignals::encodeTone("wav", rate, toneOwn, 0.3, 10.0);
        if (device < 0 || !ae::init(device)) {
            return false;
        }
        mixer = ae::mixerCreate(rate, 2);
        sample = ae::sampleLoad(wav.data(), wav.size(), 1, ae::flagLoop);
        const ae::Handle channel = sample ? ae::sampleGetChannel(sample) : 0;
        return mixer && channel && ae::mixerAddChannel(mixer, channel, 0) && ae::channelPlay(mixer, false);
    }
    ~OwnTone()
    {
        if (sample) {
            ae::sampleFree(sample);
        }
        ae::freeDevice();
    }
};

} // namespace

TEST_F(PulseShare, ByPidOnlyThatApplicationIsHeard)
{
    QTemporaryDir other;
    const QString otherTone = other.filePath("other.wav");
    ASSERT_TRUE(testsignals::writeWav(otherTone.toStdString(), testsignals::sine(toneOwn, 0.3, rate * 30)));
    Worker worker;
    Collector blocks;
    blocks.watch(&worker);
    // The capture starts first: applications that start later are followed.
    const qint64 target = play(tone);
    ASSERT_GT(target, 0);
    worker.startCapture(target);
    ASSERT_EQ(worker.state(), Worker::Capturing);
    ASSERT_GT(play(otherTone), 0);
    ASSERT_TRUE(spinUntil([&] { return amplitudeAt(lastLeft(blocks.copy(), rate / 2), tonePaplay) > 0.2; }))
        << "the target's tone is heard";
    ASSERT_TRUE(blocks.waitForMore(25));
    const std::vector<float> heard = lastLeft(blocks.copy(), rate / 2);
    EXPECT_GT(amplitudeAt(heard, tonePaplay), 0.2);
    EXPECT_LT(amplitudeAt(heard, toneOwn), 0.01) << "the other application is not";
    EXPECT_TRUE(worker.requestStop());
    EXPECT_EQ(sourceOutputs(), 0);
}

TEST_F(PulseShare, AllHearsOtherApplicationsNotTheClientAndStartsAfterFourPeriods)
{
    OwnTone own;
    ASSERT_TRUE(own.start());
    ASSERT_GT(play(tone), 0);
    Worker worker;
    Collector blocks;
    blocks.watch(&worker);
    worker.startCapture(0);
    ASSERT_TRUE(spinUntil([&] { return amplitudeAt(lastLeft(blocks.copy(), rate / 2), tonePaplay) > 0.2; }));
    ASSERT_TRUE(blocks.waitForMore(25));
    const std::vector<AudioData> all = blocks.copy();
    const std::vector<float> heard = lastLeft(all, rate / 2);
    EXPECT_GT(amplitudeAt(heard, tonePaplay), 0.2);
    EXPECT_LT(amplitudeAt(heard, toneOwn), 0.01) << "the client's own sound is left out";
    // Four periods come as the first block, then one at a time.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].samples.size(), 4 * 1920);
    EXPECT_EQ(all[1].samples.size(), 1920);
    EXPECT_EQ(all[2].samples.size(), 1920);
    EXPECT_TRUE(worker.requestStop());

    // The client's tone was playing all along: a capture of this process's tree hears it alone.
    Worker self;
    Collector selfBlocks;
    selfBlocks.watch(&self);
    self.startCapture(getpid());
    ASSERT_TRUE(spinUntil([&] { return amplitudeAt(lastLeft(selfBlocks.copy(), rate / 2), toneOwn) > 0.2; }));
    EXPECT_LT(amplitudeAt(lastLeft(selfBlocks.copy(), rate / 2), tonePaplay), 0.01);
    EXPECT_TRUE(self.requestStop());
}

TEST_F(PulseShare, PauseResumeAndStop)
{
    ASSERT_GT(play(tone), 0);
    Worker worker;
    Collector blocks;
    blocks.watch(&worker);
    worker.startCapture(0);
    ASSERT_TRUE(spinUntil([&] { return amplitudeAt(lastLeft(blocks.copy(), rate / 4), tonePaplay) > 0.2; }));

    struct Step {
        const char* name;
        bool paused;
        bool silentAtTheEnd;
    };
    for (const Step& step : { Step { "paused", true, true }, Step { "resumed", false, false } }) {
        SCOPED_TRACE(step.name);
        const std::size_t before = blocks.count();
        worker.setPaused(step.paused);
        ASSERT_TRUE(blocks.waitForMore(8));
        const std::vector<AudioData> all = blocks.copy();
        // The block that fades: the last sound before the silence, or the first sound after it
        // (blocks of the old state may still be in flight).
        std::size_t fade = before;
        if (step.paused) {
            while (fade < all.size() && !all[fade].silent) {
                ++fade;
            }
            ASSERT_GT(fade, before);
            --fade;
        } else {
            while (fade < all.size() && all[fade].silent) {
                ++fade;
            }
        }
        ASSERT_LT(fade + 4, all.size());
        const QList<float>& f = all[fade].samples;
        const double head = testsignals::rms(std::vector<float>(f.begin(), f.begin() + f.size() / 8));
        const double tail = testsignals::rms(std::vector<float>(f.end() - f.size() / 8, f.end()));
        if (step.paused) {
            EXPECT_GT(head, tail * 4) << "the block fades out";
        } else {
            EXPECT_GT(tail, head * 4) << "the block fades in";
        }
        for (std::size_t i = all.size() - 3; i < all.size(); ++i) {
            EXPECT_EQ(all[i].silent, step.silentAtTheEnd);
            if (step.silentAtTheEnd) {
                EXPECT_TRUE(std::all_of(
                    all[i].samples.begin(), all[i].samples.end(), [](float v) { return v == 0.0f; }));
            }
        }
    }

    ASSERT_TRUE(worker.requestStop());
    const std::vector<AudioData> all = blocks.copy();
    EXPECT_EQ(all.back().samples.size(), Worker::finalSilenceSamples);
    EXPECT_TRUE(all.back().silent);
    std::lock_guard<std::mutex> lock(blocks.mutex);
    EXPECT_EQ(blocks.emitted.back(), "stopped");
    EXPECT_EQ(sourceOutputs(), 0);
}

TEST_F(PulseShare, AStopRightAfterTheStartLeavesNothingRunning)
{
    ASSERT_GT(play(tone), 0);
    SystemAudioCapture capture;
    ASSERT_TRUE(capture.isFeatureAvailable());
    QSignalSpy running(&capture, &SystemAudioCapture::runningChanged);
    capture.startSystemCapture();
    QPointer<Worker> worker(capture.worker());
    ASSERT_FALSE(worker.isNull());
    capture.stopCapture();
    // The worker goes once its thread is past the start it cancelled.
    ASSERT_TRUE(spinUntil([&] { return worker.isNull(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(capture.running());
    EXPECT_EQ(running.count(), 0) << "it never ran";
    EXPECT_EQ(sourceOutputs(), 0);
}

TEST_F(PulseShare, WithTheMicrophoneClosedTheBackEndSendsTheShareInStereo)
{
    // Declared before the back end, so they outlive its thread's last delivery even when an
    // assertion ends the test early.
    std::mutex mutex;
    std::vector<AudioData> upstream;
    BassAudioBackend backend;
    QObject::connect(
        &backend, &BassAudioBackend::audioDataOut, &backend,
        [&](AudioData b) {
            std::lock_guard<std::mutex> lock(mutex);
            upstream.push_back(b);
        },
        Qt::DirectConnection);
    ASSERT_GT(play(tone), 0);
    SystemAudioCapture capture;
    capture.startSystemCapture();
    ASSERT_TRUE(spinUntil([&] { return capture.running(); }));
    ASSERT_TRUE(spinUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return amplitudeAt(lastLeft(upstream, rate / 4), tonePaplay) > 0.05;
    })) << "the share is mixed into the upstream";
    QPointer<Worker> worker(capture.worker());
    capture.stopCapture();
    // Its final silence reaches the back end on its thread before it goes.
    ASSERT_TRUE(spinUntil([&] { return worker.isNull(); }));
    std::lock_guard<std::mutex> lock(mutex);
    const auto stereo = std::count_if(upstream.begin(), upstream.end(),
        [](const AudioData& b) { return b.numChannels == 2 && b.samples.size() == 1920; });
    EXPECT_GE(stereo, rate / 4 / 960);
    upstream.clear();
}

TEST_F(PulseShare, AStartOnAServerThatDoesNotAnswerEndsWithAnError)
{
    ae::setConfig(ae::optionServerWaitMs, 300);
    server.stopProcess();
    Worker worker;
    QSignalSpy errors(&worker, &Worker::hasError);
    worker.startCapture(0); // returns: every wait on the server ends within the limit
    EXPECT_EQ(worker.state(), Worker::Error);
    EXPECT_EQ(errors.count(), 1);
    server.continueProcess();
    ae::setConfig(ae::optionServerWaitMs, 0); // back to the default
    EXPECT_TRUE(worker.requestStop());
}

// Last: the server is killed.
TEST_F(PulseShare, AKilledServerEndsTheCaptureWithAnError)
{
    ASSERT_GT(play(tone), 0);
    SystemAudioCapture capture;
    capture.startSystemCapture();
    ASSERT_TRUE(spinUntil([&] { return capture.running(); }));
    server.kill();
    ASSERT_TRUE(spinUntil([&] { return capture.hasError(); }));
    EXPECT_FALSE(capture.running());
    capture.stopCapture();
    EXPECT_FALSE(capture.hasError());
}
