// The sound element on the null engine, heard on the played output: a file change while playing
// fades the old sound out over 60 ms and the next play plays the new file; the volume reaches the
// playing sound; without a manager or a player nothing plays and the reason is logged.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "audio/audio_device_manager.h"
#include "audio/bass_audio_backend.h"
#include "audio/sound_playback.h"
#include "audio_test_signals.h"
#include "audioengine/null_backend_control.h"
#include "log_capture.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"

namespace at = audioengine::testing;

namespace {

// 960 frames at 48000 Hz last 20 ms, so the 60 ms fade of the sound covers three periods.
constexpr int period = 960;

class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() { at::useNullBackend(); }
    void SetUp() override
    {
        at::setScript(at::NullScript {});
        handler = std::make_unique<ShutdownHandler>(nullptr);
        manager = std::make_unique<AudioDeviceManager>(&handler->registry());
        ASSERT_TRUE(dir.isValid());
        a = dir.filePath(QStringLiteral("a.wav"));
        b = dir.filePath(QStringLiteral("b.wav"));
        // 48000 samples make one second, or 50 periods, so the reads of a few periods below stay
        // well inside the tone. The two frequencies lie far enough apart to tell which file is
        // heard.
        ASSERT_TRUE(testsignals::writeWav(a.toStdString(), testsignals::sine(440.0, 0.4, 48000)));
        ASSERT_TRUE(testsignals::writeWav(b.toStdString(), testsignals::sine(1200.0, 0.4, 48000)));
        // With the modifier at 1 the expected peaks are simply the tone's amplitude times the
        // sound's volume, for example 0.4 * 0.5 = 0.2.
        manager->setVolumeOutputModifier(1.0f);
        manager->setOutputOpen(true);
        ASSERT_TRUE(spinUntil([&] { return manager->outputState() == AudioDeviceManager::Open; }));
        BassAudioBackend* backend = BassAudioBackend::instance();
        ASSERT_NE(backend, nullptr);
        // An output compressor that passes everything below full scale unchanged.
        backend->setMediaCompressorParameter(12, 1.0f);
        backend->setMediaCompressorParameter(14, 0.5f);
        backend->setMediaCompressorParameter(17, 1.0f);
        // Drops what the output played while it was opening, so that the first sample a test reads
        // belongs to its own sound.
        at::takePlayback();
        LogCapture::instance().clear();
    }
    void TearDown() override
    {
        // The manager was built on the handler's registry, so it has to go before the handler
        // does.
        manager.reset();
        handler.reset();
        QCoreApplication::processEvents();
        // A plain processEvents() outside an event loop leaves deleteLater() objects alive, so
        // their deletion is forced here, before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The left channel of `periods` played periods.
    static std::vector<float> played(int periods)
    {
        // Playback is taken right after the advance, so index 0 of the result is the first frame
        // of these periods and not of the test.
        at::advance(periods);
        return testsignals::channel(at::takePlayback(), 2, 0);
    }
    static double peak(const std::vector<float>& s, std::size_t from, std::size_t to)
    {
        // The range is cut at the end of the samples, and an empty range gives 0.
        double p = 0.0;
        for (std::size_t i = from; i < to && i < s.size(); ++i) {
            p = std::max(p, static_cast<double>(std::fabs(s[i])));
        }
        return p;
    }

    QTemporaryDir dir;
    QString a;
    QString b;
    std::unique_ptr<ShutdownHandler> handler;
    std::unique_ptr<AudioDeviceManager> manager;
};

} // namespace

TEST_F(Sounds, AFileChangeFadesTheOldSoundAndTheNextPlayPlaysTheNewFile)
{
    SoundPlayback sound;
    sound.setManager(manager.get());
    sound.setFilename(a);
    sound.play();
    ASSERT_TRUE(sound.isPlaying());
    std::vector<float> out = played(5);
    EXPECT_NEAR(testsignals::frequency(out, 48000), 440.0, 5.0);

    sound.setFilename(b);
    EXPECT_FALSE(sound.isPlaying());
    // The element lets go of its player at once, although the old sound is still fading on the
    // output.
    EXPECT_EQ(sound.player(), nullptr);
    out = played(5);
    // 60 ms of fading, then nothing.
    EXPECT_GT(peak(out, 0, period), 0.3);
    // At the start of the third period a straight fade has a third of the level left, 0.4 / 3 =
    // 0.13, which is under the limit.
    EXPECT_LT(peak(out, 2 * period, 3 * period), 0.2);
    // The fade ends at frame 2880. Ten frames of margin are allowed, and from there the output
    // must be exactly zero.
    EXPECT_EQ(peak(out, 3 * period + 10, out.size()), 0.0);

    sound.play();
    out = played(5);
    EXPECT_NEAR(testsignals::frequency(out, 48000), 1200.0, 10.0) << "the new file";
}

TEST_F(Sounds, VolumeReachesThePlayingSoundAndTheNextPlay)
{
    SoundPlayback sound;
    sound.setManager(manager.get());
    sound.setFilename(a);
    QSignalSpy volumeChanged(&sound, &SoundPlayback::volumeChanged);
    sound.setVolume(0.5);
    sound.play();
    std::vector<float> out = played(4);
    EXPECT_NEAR(peak(out, 0, out.size()), 0.2, 0.01) << "the stored volume at play";
    sound.setVolume(0.25);
    out = played(6);
    // The slide from 0.2 to 0.1 takes three periods, so measuring from the fifth period on sees
    // the settled level, 0.4 * 0.25.
    EXPECT_NEAR(peak(out, 4 * period, out.size()), 0.1, 0.01) << "at once, after a 60 ms slide";
    EXPECT_EQ(volumeChanged.count(), 2);
    // A change this small counts as the same volume and must not emit the signal again.
    sound.setVolume(0.25 + 1e-7);
    EXPECT_EQ(volumeChanged.count(), 2);

    // Looped: the sound goes on past its end.
    sound.setLooped(true);
    sound.play();
    // 60 periods are 1.2 s and the file lasts 1 s, so sound after period 55 can come only from a
    // second pass.
    out = played(60);
    EXPECT_GT(peak(out, 55 * period, out.size()), 0.05);
    sound.stop();
    EXPECT_FALSE(sound.isPlaying());
}

TEST_F(Sounds, NothingPlaysWithoutAManagerOrAPlayer)
{
    struct Row {
        const char* name;
        bool withManager;
        QString file;
        const char* message;
    };
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    for (const Row& row :
        { Row { "no manager", false, a, "audio device manager is not set, couldn't play wave file" },
            Row { "no player", true, missing, "getAudioPlayer returned nullptr" } }) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, because exactly one record with the message is expected below.
        LogCapture::instance().clear();
        SoundPlayback sound;
        if (row.withManager) {
            sound.setManager(manager.get());
        }
        sound.setFilename(row.file);
        sound.play();
        EXPECT_FALSE(sound.isPlaying());
        const auto records = LogCapture::instance().withMessage(row.message);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].field("filename"), row.file.toStdString());
        // The record carries the manager field just when a manager was set, which tells the two
        // failures apart in a log.
        EXPECT_EQ(records[0].hasField("audioDeviceManager"), row.withManager);
        const std::vector<float> out = played(3);
        EXPECT_EQ(peak(out, 0, out.size()), 0.0);
    }
}
