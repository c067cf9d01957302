// The sound players on the null engine: a play before the output opens and its replay window,
// restarts, natural ends against stops, the music volume scale, and loading failures.

#include <atomic>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "audio/audio_device_manager.h"
#include "audio/audio_player.h"
#include "audio/bass_audio_backend.h"
#include "audio_test_signals.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"
#include "spin_until.h"

namespace ae = audioengine;
namespace at = audioengine::testing;
using testsignals::sine;
using testsignals::writeWav;

namespace {

// The clock the players see, in milliseconds. It moves only when a test adds to it, so a wait of
// several seconds takes no real time.
std::atomic<std::int64_t> g_nowMs { 0 };
std::int64_t virtualNow()
{
    return g_nowMs.load();
}

// Repeats each mono sample for left and right, so the list holds twice as many values as frames.
QList<float> tone(int frames)
{
    const std::vector<float> mono = sine(440.0, 0.3, frames);
    QList<float> out;
    for (float s : mono) {
        out << s << s;
    }
    return out;
}

// Fixture with a fresh back end per test on the null engine, its output still closed until a test
// calls openOutput. The script and the clock are reset before the back end is built, so it starts
// from a known state.
class Players : public ::testing::Test {
protected:
    static void SetUpTestSuite() { at::useNullBackend(); }
    void SetUp() override
    {
        at::setScript(at::NullScript {});
        g_nowMs = 0;
        audioclock::setMonotonicForTesting(&virtualNow);
        backend = std::make_unique<BassAudioBackend>();
    }
    void TearDown() override
    {
        // The back end goes first, while the virtual clock is still installed. The events it
        // leaves queued are then delivered here and not in the next test.
        backend.reset();
        audioclock::setMonotonicForTesting(nullptr);
        QCoreApplication::processEvents();
    }
    void openOutput() { ASSERT_TRUE(backend->setOutputDeviceInternal("null-output", "Null Output", true)); }
    std::unique_ptr<BassAudioBackend> backend;
};

} // namespace

TEST_F(Players, APlayBeforeTheOutputOpensIsReplayedWithinFiveSeconds)
{
    struct Row {
        int waitMs;
        bool replayed;
    };
    // One wait on either side of the five-second limit.
    for (const Row& row : { Row { 4000, true }, Row { 6000, false } }) {
        SCOPED_TRACE(row.waitMs);
        // The previous row ends with the output open, and this row needs it closed for play to be
        // deferred.
        ASSERT_TRUE(backend->setOutputDeviceInternal({}, {}, false));
        BassAudioFilePlayer player(tone(4800), 2, 48000);
        LogCapture::instance().clear();
        EXPECT_FALSE(player.play(false));
        EXPECT_EQ(LogCapture::instance()
                      .withMessage("audio playback not started yet; will retry when audio device opens")
                      .size(),
            1u);
        // The clock is advanced and not set, so the second row runs from 4000 to 10000. Its age is
        // still 6000 ms, as it counts from the play call.
        g_nowMs += row.waitMs;
        openOutput();
        // A channel exists only if the deferred play was carried out when the output opened.
        EXPECT_EQ(player.channel() != 0, row.replayed);
        EXPECT_EQ(LogCapture::instance().withMessage("will not try to replay sample (timeout)").size(),
            row.replayed ? 0u : 1u);
        // Once only: the next opening replays nothing.
        player.stop();
        ASSERT_TRUE(backend->setOutputDeviceInternal({}, {}, false));
        openOutput();
        EXPECT_EQ(player.channel(), 0u);
    }
}

TEST_F(Players, NaturalEndsAreAnnouncedStopsAndRestartsAreNot)
{
    openOutput();
    BassAudioFilePlayer player(tone(960 * 3), 2, 48000);
    QSignalSpy finished(&player, &AudioPlayerBase::playbackFinished);
    ASSERT_TRUE(player.play(false));
    // Kept to show that the restart uses another channel and does not rewind this one.
    const ae::Handle first = player.channel();
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(player.isPlaying());
    // Playing again restarts on a new channel; the old one fades out without an announcement.
    ASSERT_TRUE(player.play(false));
    EXPECT_NE(player.channel(), first);
    at::advance(8);
    // Waits for the first announcement, then runs the event loop once more, so that a second one
    // from the replaced channel would be caught by the exact count.
    ASSERT_TRUE(spinUntil([&] { return finished.count() >= 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(player.channel(), 0u) << "the freed channel is forgotten";

    ASSERT_TRUE(player.play(true));
    at::advance(2);
    // Stopped after two steps, while the sound is still playing. The eight steps that follow leave
    // room for a wrong announcement to appear.
    player.stop();
    at::advance(8);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1) << "a stopped sound announces nothing";
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(Players, FilesSamplesAndMusics)
{
    openOutput();
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(writeWav(wav.toStdString(), sine(440.0, 0.3, 9600)));
    BassAudioFilePlayer sample(wav);
    EXPECT_TRUE(sample.play(false));

    BassMusicFilePlayer music(wav);
    ASSERT_TRUE(music.play(true));
    float volume = 0.0f;
    ASSERT_TRUE(ae::channelGetAttribute(music.music(), ae::attributeVolume, &volume));
    // The music plays at the scale factor and not at full volume, so the attribute is read back
    // from the engine.
    EXPECT_FLOAT_EQ(volume, BassMusicFilePlayer::volumeFactor);

    struct Row {
        const char* what;
        QString file;
        const char* message;
    };
    const QString garbage = dir.filePath(QStringLiteral("garbage.wav"));
    {
        // The inner scope closes the file, so its contents are written out before a player opens
        // it.
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a sound at all");
    }
    for (const Row& row :
        { Row { "missing", dir.filePath(QStringLiteral("missing.wav")), "failed to open file" },
            Row { "garbage", garbage, "failed to BASS_MusicLoad" } }) {
        SCOPED_TRACE(row.what);
        LogCapture::instance().clear();
        // The factory hands over ownership, hence the unique_ptr. For a file that cannot be loaded
        // it logs the reason and returns null, so callers have to check the result.
        std::unique_ptr<AudioPlayerBase> player(AudioDeviceManager::getAudioPlayer(row.file));
        EXPECT_EQ(player, nullptr);
        EXPECT_EQ(LogCapture::instance().withMessage(row.message).size(), 1u);
    }
    LogCapture::instance().clear();
    // Only the channel count of 0 is invalid here; the samples and the rate are usable.
    EXPECT_EQ(AudioDeviceManager::getAudioPlayer(tone(10), 0, 48000), nullptr);
    EXPECT_EQ(LogCapture::instance().withMessage("memory data has invalid parameters").size(), 1u);
}
