// The microphone test on the null engine: the advance cycle, the recording limit that starts the
// playback by itself, the faded recording played out to its end, the back end's test mode held
// without a gap from recording to playing, progress within 0..1, and a playback that does not
// start leaving the call playing.

#include <cmath>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "audio/audio_player.h"
#include "audio/bass_audio_backend.h"
#include "audio/test_call.h"
#include "audio_test_signals.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"
#include "spin_until.h"

namespace at = audioengine::testing;

namespace {

// Samples per channel in one block. 250 blocks make 240000 samples, which is exactly the recording
// limit these tests reach.
constexpr int frame = 960;

// Builds one interleaved block of constant value. The right value is used only when there are two
// channels, so block(0.5f, 2, 0.1f) holds 1920 samples that average to 0.3 per frame.
AudioData block(float value, int channels = 1, float right = 0.0f)
{
    AudioData d;
    d.numChannels = channels;
    for (int i = 0; i < frame; ++i) {
        d.samples << value;
        if (channels == 2) {
            d.samples << right;
        }
    }
    return d;
}

// Each test gets a fresh back end on the null engine and feeds it blocks by hand, so no sound
// device or real time is involved.
class TestCalls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { at::useNullBackend(); }
    void SetUp() override
    {
        // The null engine's script outlives a single test, so it is put back to its defaults
        // before the new back end is built.
        at::setScript(at::NullScript {});
        backend = std::make_unique<BassAudioBackend>();
        backend->setOutputVolumeModifier(1.0f);
        // An output compressor that passes everything below full scale unchanged.
        backend->setMediaCompressorParameter(12, 1.0f);
        backend->setMediaCompressorParameter(14, 0.5f);
        backend->setMediaCompressorParameter(17, 1.0f);
        // Records each crossing of the counter: false when it leaves zero, true when it returns.
        // One unbroken hold gives {false, true}, and a brief release between recording and playing
        // would add another pair.
        QObject::connect(backend->testModeRefCounter(), &RefCounter::isZeroChanged,
            [this](bool isZero) { zeroChanges.push_back(isZero); });
        LogCapture::instance().clear();
    }
    void TearDown() override
    {
        backend.reset();
        QCoreApplication::processEvents();
        // Deferred deletions are not run by processEvents outside an event loop, so they are sent
        // explicitly to keep objects from leaking into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void openOutput() { ASSERT_TRUE(backend->setOutputDeviceInternal("null-output", "Null Output", true)); }
    // Blocks as the back end sends them in test mode.
    void feed(const AudioData& d, int count = 1)
    {
        // The tests look at the call right after feeding, so a block has to be handled before the
        // emit returns. A count of zero sends nothing.
        for (int i = 0; i < count; ++i) {
            emit backend->testModeAudioDataOut(d);
        }
    }
    bool testMode() const { return !backend->testModeRefCounter()->isZero(); }

    std::unique_ptr<BassAudioBackend> backend;
    std::vector<bool> zeroChanges;
};

// Counts since the last clear of the log, which is why a test that loops over rows clears it for
// each one.
std::size_t logged(const char* message)
{
    return LogCapture::instance().withMessage(message).size();
}

} // namespace

TEST_F(TestCalls, AdvanceCycles)
{
    openOutput();
    struct Row {
        const char* name;
        int blocksBeforeSecondAdvance;
        TestCall::State afterSecond;
        std::size_t emptyWarnings;
    };
    // The second advance ends the recording either way: with nothing recorded there is nothing to
    // play and the call stops, with three blocks it goes on to playing.
    for (const Row& row :
        { Row { "no block yet", 0, TestCall::Stopped, 1 }, Row { "some blocks", 3, TestCall::Playing, 0 } }) {
        SCOPED_TRACE(row.name);
        LogCapture::instance().clear();
        zeroChanges.clear();
        TestCall call;
        QSignalSpy states(&call, &TestCall::stateChanged);
        call.advance();
        EXPECT_EQ(call.state(), TestCall::Recording);
        EXPECT_TRUE(call.isRecording());
        EXPECT_TRUE(testMode());
        feed(block(0.25f), row.blocksBeforeSecondAdvance);
        call.advance();
        EXPECT_EQ(call.state(), row.afterSecond);
        EXPECT_EQ(logged("play called but buffer is empty"), row.emptyWarnings);
        EXPECT_EQ(testMode(), row.afterSecond == TestCall::Playing);
        if (row.afterSecond == TestCall::Playing) {
            EXPECT_TRUE(call.isPlaying());
            call.advance();
            EXPECT_EQ(call.state(), TestCall::Stopped);
        }
        EXPECT_FALSE(testMode());
        EXPECT_EQ(zeroChanges, (std::vector<bool> { false, true })) << "one hold from record to stop";
        // One record per advance: the playing row needs a third one to stop, the empty row is
        // stopped after two.
        EXPECT_EQ(logged("[ADVANCE]"), row.afterSecond == TestCall::Playing ? 3u : 2u);
        const auto changes = LogCapture::instance().withMessage("state changed");
        // Each state signal has exactly one log record, so the two counts must agree.
        ASSERT_EQ(changes.size(), static_cast<std::size_t>(states.count()));
        EXPECT_EQ(changes.front().field("state"), "Recording");
        EXPECT_EQ(changes.back().field("state"), "Stopped");
        EXPECT_TRUE(changes.front().hasField("obj"));
    }
}

TEST_F(TestCalls, FiveSecondsRecordedThenPlayedBackFadedToTheEnd)
{
    openOutput();
    TestCall call;
    std::vector<float> progress;
    QObject::connect(
        &call, &TestCall::recordingProgressChanged, [&] { progress.push_back(call.recordingProgress()); });
    call.record();
    // Stereo blocks are averaged; the 250th block reaches the limit and starts the playback.
    feed(block(0.5f, 2, 0.1f), 249);
    EXPECT_EQ(call.state(), TestCall::Recording);
    EXPECT_NEAR(call.recordingProgress(), 249.0f / 250.0f, 1e-6f);
    // A mono 0.3 equals the average of the stereo blocks before it, so the unfaded recording is
    // 0.3 throughout and the fade values below can be worked out directly.
    feed(block(0.3f), 1);
    EXPECT_EQ(call.state(), TestCall::Playing);
    EXPECT_EQ(logged("[ADVANCE]"), 2u) << "the limit's own record, then the advance's";
    feed(block(0.9f), 5); // ignored while playing
    ASSERT_EQ(call.recording().size(), TestCall::recordingLimit);
    EXPECT_EQ(call.recordingProgress(), 0.0f);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_FLOAT_EQ(*std::max_element(progress.begin(), progress.end()), 1.0f);
    EXPECT_EQ(progress.back(), 0.0f);
    // The last value is the reset to zero when playback starts, so it is left out of the rising
    // order.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));

    // The faded recording.
    const QList<float>& r = call.recording();
    // The fade in multiplies sample i by i / 480: sample 0 is silent, sample 1 is 0.000625, and
    // sample 480 is the first at full level.
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_FLOAT_EQ(r[1], 0.3f / 480.0f);
    EXPECT_FLOAT_EQ(r[479], 0.3f * 479.0f / 480.0f);
    EXPECT_FLOAT_EQ(r[480], 0.3f);
    EXPECT_FLOAT_EQ(r[1000], 0.3f);
    // The fade out is counted from one at the end, so the last sample is 0.3 / 480 and not zero,
    // and the 480th from the end is still at full level.
    EXPECT_FLOAT_EQ(r[TestCall::recordingLimit - 1], 0.3f / 480.0f);
    EXPECT_FLOAT_EQ(r[TestCall::recordingLimit - 480], 0.3f);
    ASSERT_NE(call.player(), nullptr);
    EXPECT_TRUE(call.player()->isPlaying());

    // Played to its end: the call stops and lets go of the test mode.
    at::takePlayback();
    // The bound ends the loop even if the call never stops, and the state check below then fails.
    for (int i = 0; i < 260 && call.state() == TestCall::Playing; ++i) {
        at::advance(1);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(call.state(), TestCall::Stopped);
    EXPECT_FALSE(testMode());
    EXPECT_EQ(zeroChanges, (std::vector<bool> { false, true })) << "no gap between recording and playing";
    const std::vector<float> left = testsignals::channel(at::takePlayback(), 2, 0);
    const auto first = std::find_if(left.begin(), left.end(), [](float s) { return s != 0.0f; });
    ASSERT_NE(first, left.end());
    // The playback starts one sample in (the first is faded to zero) and is the recording itself.
    const std::size_t start = static_cast<std::size_t>(first - left.begin()) - 1;
    ASSERT_GE(left.size() - start, static_cast<std::size_t>(TestCall::recordingLimit));
    // 997 shares no factor with the block length of 960, so the probes fall on a different
    // position in each block.
    for (int i = 0; i < TestCall::recordingLimit; i += 997) {
        ASSERT_NEAR(left[start + static_cast<std::size_t>(i)], r[i], 1e-6f) << i;
    }
    // After a natural end the player goes a little later than the state change, hence the wait.
    EXPECT_TRUE(spinUntil([&] { return call.player() == nullptr; }));

    // The recording survives; playing it again fades its edges once more.
    const float before = call.recording()[1];
    call.play();
    EXPECT_EQ(call.state(), TestCall::Playing);
    // The fade is applied to the stored samples in place, so the gains multiply: sample 1 is now
    // 0.3 / 480 / 480.
    EXPECT_FLOAT_EQ(call.recording()[1], before / 480.0f);
    // Recording again drops the player.
    QPointer<AudioPlayerBase> player = call.player();
    call.record();
    EXPECT_EQ(call.state(), TestCall::Recording);
    // The call forgets its player at once, while the object itself is destroyed later, which the
    // guarded pointer waits for.
    EXPECT_EQ(call.player(), nullptr);
    EXPECT_TRUE(call.recording().isEmpty());
    EXPECT_TRUE(spinUntil([&] { return player.isNull(); }));
    EXPECT_TRUE(testMode());
}

TEST_F(TestCalls, APlaybackThatDoesNotStartLeavesTheCallPlaying)
{
    // The output is closed: the player cannot start.
    TestCall call;
    call.record();
    feed(block(0.2f), 4);
    call.advance();
    EXPECT_EQ(call.state(), TestCall::Playing);
    EXPECT_EQ(logged("audio playback not started yet; will retry when audio device opens"), 1u);
    EXPECT_TRUE(testMode());
    struct Row {
        const char* name;
        void (TestCall::*leave)();
        TestCall::State after;
    };
    for (const Row& row : { Row { "advance", &TestCall::advance, TestCall::Stopped },
             Row { "stop", &TestCall::stop, TestCall::Stopped },
             Row { "record", &TestCall::record, TestCall::Recording } }) {
        SCOPED_TRACE(row.name);
        // The first row uses the playback already begun above; the later ones find the call
        // stopped and bring it back to playing.
        if (call.state() != TestCall::Playing) {
            call.record();
            feed(block(0.2f), 4);
            call.play();
        }
        ASSERT_EQ(call.state(), TestCall::Playing);
        (call.*row.leave)();
        EXPECT_EQ(call.state(), row.after);
        EXPECT_EQ(call.player(), nullptr);
        // Stopping releases the test mode, whereas going straight to a new recording must end up
        // holding it.
        EXPECT_EQ(testMode(), row.after == TestCall::Recording);
    }
}

TEST_F(TestCalls, DestructionReleasesTheTestMode)
{
    openOutput();
    // The hold has to be given back by the destructor from either state, without a stop
    // beforehand.
    for (bool playing : { false, true }) {
        SCOPED_TRACE(playing);
        {
            TestCall call;
            call.record();
            feed(block(0.2f), 2);
            if (playing) {
                call.play();
            }
            EXPECT_TRUE(testMode());
        }
        EXPECT_FALSE(testMode());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
