// Two headless clients with sound (room_probe --audio) in the demo room of the local platform
// program, on a private PulseAudio server: ada's microphone is a pipe source, grace listens on a
// sink whose monitor the test records. What goes into ada's side is heard at grace's: speech fed
// into the pipe, an Ogg Opus file sent in place of the microphone, and another application's
// tone (paplay) shared as system sound.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include "audio_call_rig.h"

namespace {

using namespace audiocall;

const QString ada = QStringLiteral("user-ada");
const QStringList plainChain { "--vad-modes", "0", "--noise-reduction", "off", "--aec", "off" };

// How much of the sound's power is a tone of `hz`, over its audible 20 ms steps only (a step the
// sound server filled with silence, an underrun, has none): the step's power at that frequency
// (one DFT bin) over its whole power, averaged. A pure tone gives 1; its neighbours a step of
// 20 ms apart (50 Hz) give almost nothing.
double toneShare(const std::vector<float>& s, double hz, double* audibleShare)
{
    double shares = 0.0;
    std::size_t audible = 0;
    for (std::size_t at = 0; at + envelopeStep <= s.size(); at += envelopeStep) {
        double power = 0.0, re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < envelopeStep; ++i) {
            const double v = s[at + i];
            const double phase = 2.0 * M_PI * hz * static_cast<double>(i) / rate;
            power += v * v;
            re += v * std::cos(phase);
            im += v * std::sin(phase);
        }
        if (std::sqrt(power / envelopeStep) < 0.02) {
            continue;
        }
        ++audible;
        shares += 2.0 * (re * re + im * im) / envelopeStep / power;
    }
    const std::size_t steps = s.size() / envelopeStep;
    *audibleShare = steps == 0 ? 0.0 : static_cast<double>(audible) / static_cast<double>(steps);
    return audible == 0 ? 0.0 : shares / static_cast<double>(audible);
}

double rms(const std::vector<float>& s)
{
    double sum = 0.0;
    for (float v : s) {
        sum += static_cast<double>(v) * v;
    }
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

class AudioTwoProbes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.folder.isValid());
        ASSERT_TRUE(rig.startPulse()) << "the private PulseAudio server did not start";
        QString problem;
        ASSERT_TRUE(rig.startPlatform(QStringLiteral(KORVANTA_LOCALPLATFORM), &problem))
            << problem.toStdString();
        monitor = std::make_unique<MonitorRecorder>("korvanta_b.monitor", 20);
        ASSERT_TRUE(monitor->running()) << "parec did not start";
        grace = rig.startProbe(QStringLiteral(ROOM_PROBE), "grace",
            QStringList { "--audio", "korvanta_quiet,korvanta_b" } + plainChain);
    }

    void TearDown() override
    {
        for (Probe* probe : { adaProbe.get(), grace.get() }) {
            if (probe) {
                EXPECT_TRUE(probe->quit()) << probe->name.toStdString() << " did not quit in order";
            }
        }
    }

    // Starts ada with `extra`; true once grace plays what comes from her.
    bool adaJoins(const QStringList& extra)
    {
        const std::size_t from = grace->mark();
        adaProbe = rig.startProbe(QStringLiteral(ROOM_PROBE), "ada", extra);
        return rig.waitForSound(*grace, ada, from);
    }

    // What grace's sink played during the next `seconds`.
    std::vector<float> listen(double seconds)
    {
        const std::size_t from = monitor->frames();
        const auto want = static_cast<std::size_t>(seconds * rate);
        EXPECT_TRUE(waitUntil([&] { return monitor->frames() >= from + want; }));
        return monitor->samples(from, want);
    }

    Rig rig;
    std::unique_ptr<MonitorRecorder> monitor;
    std::unique_ptr<Probe> grace;
    std::unique_ptr<Probe> adaProbe;
};

TEST_F(AudioTwoProbes, SpeechIntoAdasMicrophoneIsHeardAtGrace)
{
    const std::vector<float> words
        = speech(rig.pulse.dir(), "The quick brown fox jumps over the lazy dog, twice.");
    ASSERT_GT(words.size(), static_cast<std::size_t>(rate)) << "espeak-ng made no speech";
    PipeFeeder feeder(rig.pulse.pipePath());
    ASSERT_TRUE(feeder.running());
    ASSERT_TRUE(adaJoins(QStringList { "--audio", "korvanta_pipe,korvanta_a" } + plainChain))
        << "grace never played ada's stream";

    const std::size_t from = monitor->frames();
    feeder.queue(words);
    ASSERT_TRUE(waitUntil([&] { return feeder.idle(); }));
    // The words and a second for their way through the call.
    ASSERT_TRUE(waitUntil([&] { return monitor->frames() >= from + words.size() + 2 * rate; }));
    const std::vector<float> heard = monitor->samples(from, words.size() + 2 * rate);

    // Each half of the words is found on its own: a late period (the sound server plays silence
    // in its place) shifts what follows it, and the halves keep that shift to one of them.
    const std::size_t half = words.size() / 2;
    double correlations[2] = { 0.0, 0.0 };
    align(heard, std::vector<float>(words.begin(), words.begin() + std::ptrdiff_t(half)), &correlations[0]);
    align(heard, std::vector<float>(words.begin() + std::ptrdiff_t(half), words.end()), &correlations[1]);
    const double best = (correlations[0] + correlations[1]) / 2.0;
    std::printf("speech heard at grace: envelope correlation %.3f (halves %.3f, %.3f)\n", best,
        correlations[0], correlations[1]);
    EXPECT_GE(best, 0.8);

    // Grace's lines for ada show her talking (her decoded voice) and the frames played; ada's
    // own row shows her talking (her encoder).
    bool talking = false;
    int played = 0;
    for (const QJsonObject& line : grace->lines) {
        talking = talking || audioRow(line, ada).value("talking").toBool();
        played += audioRow(line, ada).value("played").toInt();
    }
    EXPECT_TRUE(talking) << "grace never saw ada talking";
    EXPECT_GE(played, int(words.size() / envelopeStep)) << "fewer frames played than the words hold";
    bool selfTalking = false;
    for (const QJsonObject& line : adaProbe->lines) {
        selfTalking = selfTalking || audioRow(line, ada).value("talking").toBool();
    }
    EXPECT_TRUE(selfTalking) << "ada's own row never showed her talking";
}

TEST_F(AudioTwoProbes, AnOpusFileAndASharedApplicationAreHeard)
{
    const std::string dir = rig.pulse.dir();
    const std::string make = "sox -n -r 48000 -c 1 -b 16 '" + dir
        + "/file_tone.wav' synth 30 sine 660 vol 0.3" + " && opusenc --quiet '" + dir + "/file_tone.wav' '"
        + dir + "/file_tone.opus'" + " && sox -n -r 48000 -c 1 -b 16 '" + dir
        + "/shared_tone.wav' synth 60 sine 880 vol 0.3";
    ASSERT_EQ(std::system(make.c_str()), 0) << "sox or opusenc failed";
    PipeFeeder feeder(rig.pulse.pipePath()); // ada's microphone stays silent
    ASSERT_TRUE(feeder.running());

    QProcess player;
    player.start(QStringLiteral("paplay"),
        { QStringLiteral("--device=korvanta_a"), QString::fromStdString(dir + "/shared_tone.wav") });
    ASSERT_TRUE(player.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return !rig.pulse.pactl({ "list", "short", "sink-inputs" }).empty(); }));

    struct Row {
        const char* what;
        QStringList options;
        double hz;
        const char* readyKey; // a line ada prints once her source runs, or null
    };
    const Row rows[] = {
        { "an Opus file", { "--audio-file", QString::fromStdString(dir + "/file_tone.opus") }, 660.0,
            nullptr },
        { "paplay's tone", { "--share-audio", QString::number(player.processId()) }, 880.0, "share" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(
            adaJoins(QStringList { "--audio", "korvanta_pipe,korvanta_a" } + plainChain + row.options))
            << "grace never played ada's stream";
        if (row.readyKey) {
            const QString key = QString::fromLatin1(row.readyKey);
            ASSERT_GE(
                adaProbe->waitForLine([&](const QJsonObject& line) { return line.value(key) == "started"; }),
                0)
                << "ada's " << row.readyKey << " never started";
        }
        // The first second settles the jitter buffer; the next one is measured.
        listen(1.0);
        const std::vector<float> heard = listen(1.0);
        double audible = 0.0;
        const double share = toneShare(heard, row.hz, &audible);
        std::printf("%s at grace: rms %.3f, %.0f Hz share %.2f, audible %.2f\n", row.what, rms(heard), row.hz,
            share, audible);
        EXPECT_GT(rms(heard), 0.05) << "nothing heard";
        EXPECT_GT(audible, 0.8) << "gaps in the sound";
        EXPECT_GT(share, 0.8) << "not the tone";
        EXPECT_TRUE(adaProbe->quit()) << "ada did not quit in order";
        adaProbe.reset();
        // Until grace's side no longer plays ada, so that the next row starts afresh.
        const std::size_t mark = grace->mark();
        grace->waitForLine(
            [](const QJsonObject& line) {
                return line.value("model") == "audio" && audioRow(line, ada).isEmpty();
            },
            mark);
    }
    player.kill();
    player.waitForFinished();
}

} // namespace
