// The audio back end on the null engine: device opens and their results, the request handler,
// output volume, media mixing with and without a microphone, test mode, compressor parameters,
// and the media thread kept apart from input changes.

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "audio/audio_device.h"
#include "audio/bass_audio_backend.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"
#include "spin_until.h"

namespace ae = audioengine;
namespace at = audioengine::testing;

namespace {

// Drives the audio back end on a scripted engine without real devices, where sound moves only when
// a test pushes capture samples and advances the engine. The fixture builds a fresh back end with
// its processing switched off and collects the emitted blocks, so channel counts and silence flags
// show how media and microphone were combined. Device calls ending in Internal return their result
// directly, while the plain requests are applied on another thread and have to be waited for. The
// last test runs media, capture and device changes on three threads at once to show that the
// processing chain is entered by one at a time.
constexpr int frame = 960;

// Writes the same sample to each channel, interleaved, so left and right can later be compared for
// exact equality. The phase starts at zero on each call.
std::vector<float> tone(float amplitude, int frames, int channels)
{
    std::vector<float> out(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const float s = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / 48000.0));
        for (int c = 0; c < channels; ++c) {
            out[static_cast<std::size_t>(i * channels + c)] = s;
        }
    }
    return out;
}

// The channel count is passed on unchecked, which lets a test hand over a layout the back end does
// not accept.
AudioData media(const std::vector<float>& samples, int channels)
{
    AudioData d;
    d.samples = QList<float>(samples.begin(), samples.end());
    d.numChannels = channels;
    return d;
}

// Turns the recorded emissions into a list in order of arrival, so one comparison covers the
// values, their order and their number.
std::vector<audio::DeviceOpenResult> results(const QSignalSpy& spy)
{
    std::vector<audio::DeviceOpenResult> out;
    for (const QList<QVariant>& args : spy) {
        out.push_back(args.at(0).value<audio::DeviceOpenResult>());
    }
    return out;
}

// The blocks the back end emits, from whichever thread emits them.
struct Blocks {
    // Guards both lists, since blocks can be emitted on a thread other than the one reading them.
    std::mutex mutex;
    std::vector<AudioData> out;
    std::vector<AudioData> test;
    // The direct connections run the lambdas in the emitting thread, so a block is stored by the
    // time the emit returns and no event loop is needed. The lambdas hold a pointer to this
    // object, which therefore has to outlive the back end's last emission.
    void connect(BassAudioBackend& b)
    {
        QObject::connect(
            &b, &BassAudioBackend::audioDataOut, &b,
            [this](AudioData d) {
                std::lock_guard<std::mutex> lock(mutex);
                out.push_back(d);
            },
            Qt::DirectConnection);
        QObject::connect(
            &b, &BassAudioBackend::testModeAudioDataOut, &b,
            [this](AudioData d) {
                std::lock_guard<std::mutex> lock(mutex);
                test.push_back(d);
            },
            Qt::DirectConnection);
    }
    // Counts the normal blocks only; those of the test mode are kept in the other list.
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return out.size();
    }
};

// Each test gets its own back end, while the null engine is selected once for the whole suite.
class Backend : public ::testing::Test {
protected:
    static void SetUpTestSuite() { at::useNullBackend(); }
    void SetUp() override
    {
        // The script belongs to the engine and not to the back end, so a failure set by an earlier
        // test would otherwise still be in force here.
        at::setScript(at::NullScript {});
        b = std::make_unique<BassAudioBackend>();
        // A chain that lets every block through, so mixing and gating are all that is seen.
        b->setAecEnabled(false);
        b->webRTCAudioProcessor()->setNoiseSuppressionEnabled(false);
        b->webRTCAudioProcessor()->setAgcEnabled(false);
        b->setVadModes({});
        b->enableNoiseReduction(false);
        b->setInputSendEnabled(true);
        blocks.connect(*b);
    }
    void TearDown() override
    {
        // The back end goes before the members are destroyed, because the block list is declared
        // after it and would be destroyed first while the connections still point to it.
        b.reset();
        spinUntil([] { return true; });
    }
    std::unique_ptr<BassAudioBackend> b;
    Blocks blocks;
};

} // namespace

TEST_F(Backend, InputOpenCloseAndFailureResults)
{
    // One way to open the input, with the return value, the reported results and the log line it
    // must produce.
    struct Row {
        const char* what;
        at::NullScript script;
        QString id;
        QString name;
        bool expected;
        std::vector<audio::DeviceOpenResult> results;
        const char* log;
    };
    at::NullScript refused;
    refused.refuseCaptureStart = true;
    at::NullScript failing;
    failing.failCaptureOpen = true;
    // The second row has an unknown id but a known name and still opens, so the name serves as a
    // fallback. The last two rows match a device and fail in the engine, once at the start of
    // recording and once at the opening, which must be reported differently.
    const std::vector<Row> rows {
        { "by id and name", {}, "null-input", "Null Input", true, { audio::Opened }, "init record device" },
        { "by name only", {}, "gone", "Null Input", true, { audio::Opened }, "init record device" },
        { "no match", {}, "gone", "Gone", false, { audio::Error }, "no input device match found" },
        { "access refused", refused, "null-input", "Null Input", false, { audio::AccessDenied },
            "unable to start recording" },
        { "init failed", failing, "null-input", "Null Input", false, { audio::Error },
            "unable to init recording device" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        at::setScript(row.script);
        // Cleared for each row, so the single log entry expected below comes from this row alone.
        LogCapture::instance().clear();
        QSignalSpy spy(b.get(), &BassAudioBackend::inputDeviceStateChanged);
        EXPECT_EQ(b->setInputDeviceInternal(row.id, row.name, true), row.expected);
        EXPECT_EQ(results(spy), row.results);
        EXPECT_EQ(LogCapture::instance().withMessage(row.log).size(), 1u);
        EXPECT_EQ(at::captureOpen(), row.expected);
        spy.clear();
        // Closing reports Closed only when a recording existed.
        EXPECT_TRUE(b->setInputDeviceInternal({}, {}, false));
        // The close itself succeeds in both cases; only the report differs. After a failed open
        // there was no recording, and a Closed result would announce the end of something that had
        // not begun.
        EXPECT_EQ(results(spy),
            row.expected ? std::vector<audio::DeviceOpenResult> { audio::Closed }
                         : std::vector<audio::DeviceOpenResult> {});
        EXPECT_FALSE(at::captureOpen());
    }
}

TEST_F(Backend, OutputOpenCloseMuteAndDestruction)
{
    QSignalSpy spy(b.get(), &BassAudioBackend::outputDeviceStateChanged);
    // Closing an output that is not open counts as success and reports nothing.
    EXPECT_TRUE(b->setOutputDeviceInternal({}, {}, false));
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_FALSE(b->setOutputDeviceInternal("nowhere", "Nowhere", true));
    EXPECT_EQ(results(spy), std::vector<audio::DeviceOpenResult> { audio::Error });

    // Muting while closed changes only the flag; the next open starts the mixer silent.
    b->setMuteOutput(true);
    // Drops the earlier Error result, so the list below holds only what the open reports.
    spy.clear();
    ASSERT_TRUE(b->setOutputDeviceInternal("null-output", "Null Output", true));
    EXPECT_EQ(results(spy), std::vector<audio::DeviceOpenResult> { audio::Opened });
    // Starts at a value no gain can have, so a call that leaves it untouched cannot pass as
    // silence.
    float volume = -1.0f;
    ASSERT_TRUE(ae::channelGetAttribute(b->mixer(), ae::attributeVolume, &volume));
    EXPECT_EQ(volume, 0.0f);
    // Unmuting slides the volume instead of setting it, so the engine has to be advanced before
    // the final value can be read.
    b->setMuteOutput(false);
    at::advance(5); // the 60 ms slide
    ASSERT_TRUE(ae::channelGetAttribute(b->mixer(), ae::attributeVolume, &volume));
    EXPECT_FLOAT_EQ(volume, 1.0f);

    // Reopening closes the old mixer first.
    spy.clear();
    ASSERT_TRUE(b->setOutputDeviceInternal("null-output", "Null Output", true));
    EXPECT_EQ(results(spy), (std::vector<audio::DeviceOpenResult> { audio::Closed, audio::Opened }));

    // The destructor reports the output closed, whether or not one was open.
    for (bool open : { true, false }) {
        auto other = std::make_unique<BassAudioBackend>();
        if (open) {
            ASSERT_TRUE(other->setOutputDeviceInternal("null-output", "Null Output", true));
        }
        // The spy is attached after the open, so its list holds only what the destructor emits.
        QSignalSpy closed(other.get(), &BassAudioBackend::outputDeviceStateChanged);
        other.reset();
        EXPECT_EQ(results(closed), std::vector<audio::DeviceOpenResult> { audio::Closed });
        EXPECT_FALSE(at::playbackOpen());
    }
}

TEST_F(Backend, RequestsAreAppliedOnceAndAFailureIsRetried)
{
    AudioDevice output("null-output", "Null Output", false, false, false);
    QSignalSpy spy(b.get(), &BassAudioBackend::outputDeviceStateChanged);
    // The same request ten times over must open the device once. If one of the repeats were
    // applied again, it would add a Closed and an Opened to the list checked below.
    for (int i = 0; i < 10; ++i) {
        b->setOutputDevice(&output, true);
    }
    ASSERT_TRUE(spinUntil([&] { return spy.count() >= 1; }));
    // Once more and wait for it: every earlier apply has run by then.
    AudioDevice missing("missing", "Missing", false, false, false);
    // Asking for an unknown device first closes the open one and then fails, which adds Closed and
    // Error and makes three results in all.
    b->setOutputDevice(&missing, true);
    ASSERT_TRUE(spinUntil([&] { return spy.count() >= 3; }));
    EXPECT_EQ(
        results(spy), (std::vector<audio::DeviceOpenResult> { audio::Opened, audio::Closed, audio::Error }));

    // The failed request is tried again when it comes next.
    spy.clear();
    // This equals the last request, and an equal request is normally dropped. After a failure it
    // must be tried again, hence the second Error.
    b->setOutputDevice(&missing, true);
    ASSERT_TRUE(spinUntil([&] { return spy.count() >= 1; }));
    EXPECT_EQ(results(spy), std::vector<audio::DeviceOpenResult> { audio::Error });

    // A null device closes.
    b->setOutputDevice(&output, true);
    ASSERT_TRUE(spinUntil([&] { return at::playbackOpen(); }));
    // The flag still asks for an open device, but without a device there is nothing to open, so
    // the output ends up closed.
    b->setOutputDevice(nullptr, true);
    ASSERT_TRUE(spinUntil([&] { return !at::playbackOpen(); }));
}

TEST_F(Backend, LostDevicesAreReportedAndClosed)
{
    AudioDevice input("null-input", "Null Input", false, false, false);
    AudioDevice output("null-output", "Null Output", false, false, false);
    QSignalSpy in(b.get(), &BassAudioBackend::inputDeviceStateChanged);
    QSignalSpy out(b.get(), &BassAudioBackend::outputDeviceStateChanged);
    b->setInputDevice(&input, true);
    b->setOutputDevice(&output, true);
    // Both devices have to be open before they are taken away, otherwise there would be no loss to
    // report.
    ASSERT_TRUE(spinUntil([&] { return in.count() == 1 && out.count() == 1; }));
    LogCapture::instance().clear();
    at::loseCapture();
    at::losePlayback();
    // Three results for each device: the opening, the loss and the close.
    ASSERT_TRUE(spinUntil([&] { return in.count() == 3 && out.count() == 3; }));
    // The loss is reported on the backend's own thread and the lost device closed on the device
    // handler's: the two results come in either order, each once.
    const auto lossThenClose = [](std::vector<audio::DeviceOpenResult> seen) {
        // Brings the two allowed orders into one form: Opened, Closed, DeviceLost becomes Opened,
        // DeviceLost, Closed. Other sequences stay as they are and fail the comparison.
        if (seen.size() == 3 && seen[1] == audio::Closed)
            std::swap(seen[1], seen[2]);
        return seen;
    };
    EXPECT_EQ(lossThenClose(results(in)),
        (std::vector<audio::DeviceOpenResult> { audio::Opened, audio::DeviceLost, audio::Closed }));
    EXPECT_EQ(lossThenClose(results(out)),
        (std::vector<audio::DeviceOpenResult> { audio::Opened, audio::DeviceLost, audio::Closed }));
    // Exactly one entry each, so a loss must not be handled twice although two threads take part
    // in it.
    EXPECT_EQ(LogCapture::instance().withMessage("Lost recording device").size(), 1u);
    EXPECT_EQ(LogCapture::instance().withMessage("Lost playback device").size(), 1u);
}

// The manager asks for a lost device again as soon as the loss is reported, while the close of
// the lost one may not have been applied yet: the two must not fold into "nothing changed".
TEST_F(Backend, ALostDeviceAskedForAgainAtOnceIsReopened)
{
    AudioDevice input("null-input", "Null Input", false, false, false);
    AudioDevice output("null-output", "Null Output", false, false, false);
    // The results as the manager sees them, on this thread, where it asks again at the loss.
    std::vector<audio::DeviceOpenResult> in;
    std::vector<audio::DeviceOpenResult> out;
    // Looks at the last result of each list, so it holds only when both devices have come back,
    // whatever was reported in between.
    const auto reopened = [&] {
        return !in.empty() && in.back() == audio::Opened && !out.empty() && out.back() == audio::Opened;
    };
    // Declared after the lists, so gone before them: the back end's last result (its
    // destructor's) finds no connection.
    QObject context;
    // With the context object as receiver, results emitted on another thread are queued to this
    // one. The lists are therefore touched by one thread only and need no lock.
    QObject::connect(
        b.get(), &BassAudioBackend::inputDeviceStateChanged, &context, [&](audio::DeviceOpenResult r) {
            in.push_back(r);
            if (r == audio::DeviceLost) {
                // Asked for from within the report of the loss, the earliest moment possible, when
                // the close of the old device may still be waiting.
                b->setInputDevice(&input, true);
            }
        });
    QObject::connect(
        b.get(), &BassAudioBackend::outputDeviceStateChanged, &context, [&](audio::DeviceOpenResult r) {
            out.push_back(r);
            if (r == audio::DeviceLost) {
                b->setOutputDevice(&output, true);
            }
        });
    b->setInputDevice(&input, true);
    b->setOutputDevice(&output, true);
    ASSERT_TRUE(spinUntil(reopened));
    // Whether the close or the new request is applied first depends on timing, so one round could
    // pass by luck.
    for (int round = 0; round < 20; ++round) {
        // With both lists empty the condition is false again, so the wait below cannot be
        // satisfied by the Opened results of the round before.
        in.clear();
        out.clear();
        at::loseCapture();
        at::losePlayback();
        ASSERT_TRUE(spinUntil(reopened)) << "round " << round;
        // The first thing seen in each round must be the loss itself, which shows that the
        // reopening answers it.
        EXPECT_EQ(in.front(), audio::DeviceLost);
        EXPECT_EQ(out.front(), audio::DeviceLost);
        EXPECT_TRUE(at::captureOpen());
        EXPECT_TRUE(at::playbackOpen());
    }
}

TEST_F(Backend, OutputVolumeMapsAndClampsTheModifier)
{
    ASSERT_TRUE(b->setOutputDeviceInternal("null-output", "Null Output", true));
    struct Row {
        float modifier;
        float gain;
    };
    // The top of the range is 15 dB, a gain of about 5.62.
    const float max = std::pow(10.0f, 15.0f / 20.0f);
    // The modifier is not a linear gain: 0.5, 0.75 and 1.0 stand for -20, -10 and 0 dB, which
    // gives 0.1, 0.316 and 1. Zero is a true zero and not just a low level. NaN cannot be ordered
    // against the limits, so it needs an answer of its own, and that is silence.
    const std::vector<Row> rows {
        { 0.5f, 0.1f },
        { 0.0f, 0.0f },
        { 1.0f, 1.0f },
        { 1.2f, max },
        { 0.75f, 0.316227766f },
        // A stored setting out of range reaches the engine clamped: never an infinite gain.
        { 11.5f, max },
        { std::numeric_limits<float>::infinity(), max },
        { -3.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.modifier);
        b->setOutputVolumeModifier(row.modifier);
        // The tolerance grows with the gain; the small constant keeps it above zero for the rows
        // that expect silence.
        EXPECT_NEAR(b->outputVolume(), row.gain, row.gain * 1e-5f + 1e-9f);
        // The volume slides to its new value, so it is read from the mixer only after some steps.
        at::advance(4);
        float volume = -1.0f;
        ASSERT_TRUE(ae::channelGetAttribute(b->mixer(), ae::attributeVolume, &volume));
        EXPECT_NEAR(volume, row.gain, row.gain * 1e-5f + 1e-9f);
    }
    // The last row leaves the gain at zero, yet the output does not count as muted: volume and
    // mute are separate states.
    EXPECT_FALSE(b->muteOutput());
}

TEST_F(Backend, MediaWithoutMicrophoneDrivesBlocks)
{
    const std::vector<float> slice = tone(0.3f, frame, 2);
    // With no microphone open each whole slice produces a block before the call returns, on this
    // thread, so the list can be read afterwards without the lock.
    for (int i = 0; i < 8; ++i) {
        b->processMediaAudio(media(slice, 2));
    }
    ASSERT_EQ(blocks.count(), 8u);
    // Five mono silent blocks while the ring fills and the hold-off runs, then stereo.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(blocks.out[i].numChannels, 1);
        EXPECT_TRUE(blocks.out[i].silent);
        EXPECT_EQ(blocks.out[i].samples.size(), frame);
    }
    for (int i = 5; i < 8; ++i) {
        SCOPED_TRACE(i);
        const AudioData& d = blocks.out[i];
        ASSERT_EQ(d.numChannels, 2);
        // The size counts samples and not frames: two channels of 960 make 1920.
        ASSERT_EQ(d.samples.size(), 2 * frame);
        EXPECT_FALSE(d.silent);
        float peak = 0.0f;
        for (int k = 0; k < frame; ++k) {
            EXPECT_EQ(d.samples[2 * k], d.samples[2 * k + 1]);
            peak = std::max(peak, std::fabs(d.samples[2 * k]));
        }
        // The input peaks at 0.3; the bound only proves that sound came through, whatever level
        // the processing gives it.
        EXPECT_GT(peak, 0.01f);
    }
}

TEST_F(Backend, MediaSlicesAreWholeAndMonoBecomesStereo)
{
    struct Row {
        const char* what;
        int frames;
        int channels;
        std::size_t blocks;
    };
    // The first row leaves half a slice over and the second brings another half. They would make a
    // whole block together, so the 0 in the second row shows that a remainder is dropped and not
    // carried into the next call. Three channels are turned down altogether.
    const std::vector<Row> rows {
        { "one and a half slices", frame * 3 / 2, 2, 1 },
        { "a short tail only", frame / 2, 2, 0 },
        { "two mono slices", 2 * frame, 1, 2 },
        { "three channels", frame, 3, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        blocks.out.clear();
        b->processMediaAudio(media(tone(0.3f, row.frames, row.channels), row.channels));
        EXPECT_EQ(blocks.count(), row.blocks);
    }
    // Mono media comes out in both channels once the hold-off has passed.
    blocks.out.clear();
    // Eight calls are enough to get past the five silent blocks seen with a newly created back
    // end, so the last block has to contain the media.
    for (int i = 0; i < 8; ++i) {
        b->processMediaAudio(media(tone(0.3f, frame, 1), 1));
    }
    ASSERT_EQ(blocks.count(), 8u);
    const AudioData& last = blocks.out.back();
    ASSERT_EQ(last.numChannels, 2);
    EXPECT_FALSE(last.silent);
    for (int k = 0; k < frame; ++k) {
        ASSERT_EQ(last.samples[2 * k], last.samples[2 * k + 1]);
    }
}

TEST_F(Backend, MicrophoneBlocksMixMediaAfterTheHoldOffAndUnderrun)
{
    ASSERT_TRUE(b->setInputDeviceInternal("null-input", "Null Input", true));
    const std::vector<float> mic = tone(0.1f, frame, 1);
    const std::vector<float> slice = tone(0.3f, frame, 2);
    // Pushes one block of microphone sound and lets the engine run one step, which yields one
    // emitted block.
    auto block = [&] {
        at::pushCapture(mic);
        at::advance(1);
    };
    // Media is queued ahead: more slots than a block's frames.
    for (int i = 0; i < 5; ++i) {
        b->processMediaAudio(media(slice, 2));
    }
    EXPECT_EQ(blocks.count(), 0u); // with a microphone, media only queues
    std::vector<int> channels;
    // Each round adds one slice and the block takes at most one, so the queue cannot run dry and
    // the channel counts show the hold-off alone.
    for (int i = 0; i < 6; ++i) {
        b->processMediaAudio(media(slice, 2));
        block();
    }
    // No slot is mixed during the first 4 blocks of a new input.
    std::lock_guard<std::mutex> lock(blocks.mutex);
    ASSERT_EQ(blocks.out.size(), 6u);
    for (const AudioData& d : blocks.out) {
        channels.push_back(d.numChannels);
        // The mono blocks are not silent either, because the microphone is heard in them while
        // media is held off.
        EXPECT_FALSE(d.silent);
    }
    // A block becomes stereo only when media is mixed in, so the counts give the moment mixing
    // starts: the fifth block.
    EXPECT_EQ(channels, (std::vector<int> { 1, 1, 1, 1, 2, 2 }));
}

TEST_F(Backend, AMediaUnderrunHoldsMixingOffForFramesPlusFour)
{
    ASSERT_TRUE(b->setInputDeviceInternal("null-input", "Null Input", true));
    const std::vector<float> mic = tone(0.1f, frame, 1);
    const std::vector<float> slice = tone(0.3f, frame, 2);
    std::vector<int> channels;
    // Queues the given number of slices before each microphone block; zero lets the queue drain.
    auto run = [&](int blocksToRun, int slicesPerBlock) {
        for (int i = 0; i < blocksToRun; ++i) {
            for (int s = 0; s < slicesPerBlock; ++s) {
                b->processMediaAudio(media(slice, 2));
            }
            at::pushCapture(mic);
            at::advance(1);
        }
    };
    // The five slices are a reserve, so the later blocks without media still have something to mix
    // for a while.
    run(1, 5); // fill: 5 queued
    run(5, 1); // hold-off runs out; mixing starts, one slot in, one out
    // One block without media: 4 left, then each block takes one; the 2nd block finds 1 <= 1.
    run(4, 0);
    run(5, 1);
    std::lock_guard<std::mutex> lock(blocks.mutex);
    for (const AudioData& d : blocks.out) {
        channels.push_back(d.numChannels);
    }
    // Blocks 1 to 4 wait out the hold-off of the new input, and 5 and 6 mix. Blocks 7 to 9 get no
    // new media and live on the reserve, until block 10 finds too little. Blocks 11 to 14 stay
    // mono although media arrives again, and mixing returns with block 15. Without this pause a
    // thin queue would switch between mixed and unmixed on almost every block.
    EXPECT_EQ(channels, (std::vector<int> { 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 2 }));
}

TEST_F(Backend, TestModeSendsOnlyToTheTestCall)
{
    ASSERT_TRUE(b->setInputDeviceInternal("null-input", "Null Input", true));
    b->testModeRefCounter()->incCounter();
    // Two blocks are pushed in one piece; they must still come out as two blocks of 960 samples
    // each.
    at::pushCapture(tone(0.1f, 2 * frame, 1));
    at::advance(2);
    {
        // Held in an inner scope, because the handlers take the same mutex: keeping it over the
        // next engine step would block them for good.
        std::lock_guard<std::mutex> lock(blocks.mutex);
        EXPECT_TRUE(blocks.out.empty());
        ASSERT_EQ(blocks.test.size(), 2u);
        EXPECT_EQ(blocks.test[0].numChannels, 1);
        EXPECT_EQ(blocks.test[0].samples.size(), frame);
    }
    // Test mode is counted, so normal sending resumes when the last user has left it.
    b->testModeRefCounter()->decCounter();
    at::pushCapture(tone(0.1f, frame, 1));
    at::advance(1);
    // Exactly one block shows that the two from the test mode were not kept back and sent
    // afterwards.
    EXPECT_EQ(blocks.count(), 1u);
}

TEST_F(Backend, CompressorParametersByIndex)
{
    // The first and the last valid index, with one in between, pin the order of the parameters as
    // well as their defaults.
    EXPECT_FLOAT_EQ(b->getMediaCompressorParameter(0), 0.5f);
    EXPECT_FLOAT_EQ(b->getMediaCompressorParameter(7), 0.4f);
    EXPECT_FLOAT_EQ(b->getMediaCompressorParameter(17), 0.66f);
    b->setMediaCompressorParameter(13, 0.25f);
    EXPECT_FLOAT_EQ(b->getMediaCompressorParameter(13), 0.25f);
    // The two indices right outside the range 0 to 17. The loop after this reads all 18 values to
    // show that neither write landed in a neighbouring parameter.
    for (int index : { 18, -1 }) {
        b->setMediaCompressorParameter(index, 0.9f);
    }
    for (int index = 0; index < 18; ++index) {
        EXPECT_NE(b->getMediaCompressorParameter(index), 0.9f);
    }
    // Reading beyond the range gives zero instead of failing.
    EXPECT_EQ(b->getMediaCompressorParameter(18), 0.0f);
    // Names do not follow the range of the values: index 18 still has a name, while its value and
    // display text are empty. Code that walks the parameters must not take a name as proof that a
    // value exists.
    EXPECT_EQ(b->getMediaCompressorParameterName(18), "Thresh");
    EXPECT_EQ(b->getMediaCompressorParameterName(-1), "");
    EXPECT_EQ(b->getMediaCompressorParameterDisplay(18), "");
    EXPECT_FALSE(b->getMediaCompressorParameterDisplay(5).isEmpty());
    EXPECT_FALSE(b->setMonitorDevice(nullptr));
    EXPECT_EQ(b->inputChannelCount(), 1);
    EXPECT_EQ(BassAudioBackend::instance(), b.get());
}

namespace {
std::atomic<int> g_inChain { 0 };
std::atomic<int> g_maxInChain { 0 };
std::atomic<int> g_passes { 0 };
// Called with true when a thread enters the chain and with false when it leaves. The probe is a
// plain function without a context argument, so its counters are globals.
void countChainPass(bool entering)
{
    if (entering) {
        const int now = ++g_inChain;
        int seen = g_maxInChain.load();
        // Raises the maximum without a lock. When another thread changed it first, the exchange
        // fails and loads the new value into seen, and the loop ends once that is at least as
        // large as now. A second thread inside makes now 2 and would be recorded for good, even if
        // both leave at once.
        while (now > seen && !g_maxInChain.compare_exchange_weak(seen, now)) { }
        ++g_passes;
    } else {
        --g_inChain;
    }
}
} // namespace

// Media keeps arriving while the input opens and closes: the chain never runs twice at once.
TEST_F(Backend, MediaAndInputChangesNeverRunTheChainTogether)
{
    // Installed before the threads start, so each pass is seen from its entry and the counter
    // cannot drop below zero.
    b->setChainPassProbeForTesting(&countChainPass);
    std::atomic<bool> stop { false };
    // While no input is open these calls run the chain on this thread; with an open input they
    // only queue media.
    std::thread producer([&] {
        const AudioData slice = media(tone(0.3f, frame, 2), 2);
        while (!stop.load()) {
            b->processMediaAudio(slice);
        }
    });
    // With an open input the chain is run by the engine's steps, which happen here. The two
    // drivers change places on each open and close, and that is when they could overlap.
    std::thread capture([&] {
        const std::vector<float> mic = tone(0.1f, frame, 1);
        while (!stop.load()) {
            if (at::captureOpen()) {
                at::pushCapture(mic);
            }
            at::advance(1);
        }
    });
    // Each turn passes through both handovers, from media to microphone and back, at a different
    // moment of the other two threads.
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(b->setInputDeviceInternal("null-input", "Null Input", true));
        ASSERT_TRUE(b->setInputDeviceInternal({}, {}, false));
    }
    // Both threads are stopped and joined before the probe is removed, so a pass still under way
    // can report its end.
    stop = true;
    producer.join();
    capture.join();
    b->setChainPassProbeForTesting(nullptr);
    // Exactly 1 says two things: the chain did run, and at no time were two threads inside it.
    EXPECT_EQ(g_maxInChain.load(), 1);
    EXPECT_GT(g_passes.load(), 0);
}
