// The microphone test on a private PulseAudio server: espeak-ng speech between two tones goes into
// the pipe source, the test call records five seconds of the processed microphone and plays them
// back; the sink's monitor hears the same recording, faded in and out at its edges.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "audio/bass_audio_backend.h"
#include "audio/test_call.h"
#include "audio_test_signals.h"
#include "private_pulse.h"
#include "spin_until.h"

namespace {

constexpr int rate = 48000;
constexpr int envelopeStep = 960; // 20 ms

std::vector<float> speech(const std::string& dir)
{
    const std::string raw = dir + "/speech_raw.wav";
    const std::string out = dir + "/speech.wav";
    const std::string command = "espeak-ng -v en -w '" + raw
        + "' 'The quick brown fox jumps over the lazy dog, twice.' && sox '" + raw
        + "' -r 48000 -c 1 -b 32 -e floating-point '" + out + "'";
    return std::system(command.c_str()) == 0 ? testsignals::readWav(out) : std::vector<float> {};
}

std::vector<double> envelope(const std::vector<float>& s, std::size_t from, std::size_t count)
{
    std::vector<double> e;
    for (std::size_t f = 0; f < count; ++f) {
        double sum = 0.0;
        for (std::size_t i = 0; i < envelopeStep; ++i) {
            const std::size_t at = from + f * envelopeStep + i;
            const double v = at < s.size() ? s[at] : 0.0;
            sum += v * v;
        }
        e.push_back(std::sqrt(sum / envelopeStep));
    }
    return e;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    double ma = 0.0, mb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double sab = 0.0, saa = 0.0, sbb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0.0 && sbb > 0.0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

// The sample offset in `heard` where `sound` starts: the best match of the envelopes, refined
// on the samples.
std::size_t align(const std::vector<float>& heard, const std::vector<float>& sound, double* bestCorrelation)
{
    const std::size_t frames = sound.size() / envelopeStep;
    const std::vector<double> want = envelope(sound, 0, frames);
    std::size_t coarse = 0;
    double best = -2.0;
    for (std::size_t lag = 0; lag + sound.size() <= heard.size(); lag += envelopeStep / 4) {
        const double c = correlation(envelope(heard, lag, frames), want);
        if (c > best) {
            best = c;
            coarse = lag;
        }
    }
    *bestCorrelation = best;
    std::size_t fine = coarse;
    double bestDot = -1e300;
    const std::size_t from = coarse > envelopeStep ? coarse - envelopeStep : 0;
    for (std::size_t lag = from; lag <= coarse + envelopeStep && lag + sound.size() <= heard.size(); ++lag) {
        double dot = 0.0;
        for (std::size_t i = 0; i < sound.size(); i += 7) {
            dot += static_cast<double>(heard[lag + i]) * sound[i];
        }
        if (dot > bestDot) {
            bestDot = dot;
            fine = lag;
        }
    }
    return fine;
}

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

TEST(TestCallPulse, SpeechRecordedAndHeardBackWithItsFades)
{
    PrivatePulse server;
    ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
    const std::vector<float> words = speech(server.dir());
    ASSERT_GT(words.size(), static_cast<std::size_t>(rate)) << "espeak-ng made no speech";
    ASSERT_LT(words.size(), static_cast<std::size_t>(4 * rate));
    // A tone before and after the words, so that both edges of the recording are sound.
    std::vector<float> input = testsignals::sine(300.0, 0.3, rate / 4);
    input.insert(input.end(), words.begin(), words.end());
    const std::vector<float> tail = testsignals::sine(300.0, 0.3, 6 * rate - static_cast<int>(input.size()));
    input.insert(input.end(), tail.begin(), tail.end());

    // A sample-exact comparison of real-time sound: a machine loaded so heavily that the server
    // drops or pads sound spoils an attempt through no fault of the call. Such an attempt is
    // reported and the call made again, up to three times; the checks below hold for the last.
    std::vector<float> recording;
    std::vector<float> heard;
    double inCorrelation = 0.0;
    double outCorrelation = 0.0;
    std::size_t start = 0;
    double matched = 0.0;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // What the sink plays, heard on its monitor from before the call starts.
        const QString heardPath
            = QString::fromStdString(server.dir() + "/heard-" + std::to_string(attempt) + ".raw");
        QProcess parec;
        parec.setStandardOutputFile(heardPath);
        parec.start(QStringLiteral("parec"),
            { QStringLiteral("--device=korvanta_b.monitor"), QStringLiteral("--format=float32le"),
                QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                QStringLiteral("--latency-msec=20") });
        ASSERT_TRUE(parec.waitForStarted());
        ASSERT_TRUE(spinUntil([&] { return !server.pactl({ "list", "short", "source-outputs" }).empty(); }));

        BassAudioBackend backend;
        backend.setVadModes(VADDetector::Modes());
        backend.enableNoiseReduction(false);
        backend.setAecEnabled(false);
        backend.setOutputVolumeModifier(1.0f);
        backend.setMediaCompressorParameter(12, 1.0f); // an output compressor that passes the sound
        backend.setMediaCompressorParameter(14, 0.5f);
        backend.setMediaCompressorParameter(17, 1.0f);
        ASSERT_TRUE(backend.setOutputDeviceInternal("korvanta_b", "Korvanta_B", true));
        ASSERT_TRUE(backend.setInputDeviceInternal("korvanta_pipe", "Korvanta_Pipe", true));

        TestCall call;
        call.record();
        ASSERT_TRUE(call.isRecording());
        PipeWriter writer(server.pipePath(), input);
        ASSERT_TRUE(spinUntil([&] { return call.state() == TestCall::Playing; }));
        EXPECT_FALSE(backend.testModeRefCounter()->isZero());
        ASSERT_GE(call.recording().size(), TestCall::recordingLimit);
        ASSERT_TRUE(spinUntil([&] { return call.state() == TestCall::Stopped; }));
        EXPECT_TRUE(backend.testModeRefCounter()->isZero());
        // Whatever the server still held reaches the monitor: wait for a further half second of it.
        const qint64 atStop = QFileInfo(heardPath).size();
        ASSERT_TRUE(spinUntil([&] { return QFileInfo(heardPath).size() >= atStop + qint64(rate / 2) * 4; }));
        parec.terminate();
        ASSERT_TRUE(parec.waitForFinished());

        recording.assign(call.recording().begin(), call.recording().end());
        QFile file(heardPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        heard.assign(static_cast<std::size_t>(bytes.size()) / sizeof(float), 0.0f);
        std::memcpy(heard.data(), bytes.constData(), heard.size() * sizeof(float));
        ASSERT_GT(heard.size(), recording.size());

        // The recording is the speech between its tones.
        std::vector<float> padded(input.size() + recording.size(), 0.0f);
        std::copy(input.begin(), input.end(), padded.begin());
        align(padded, recording, &inCorrelation);

        // The monitor heard the recording, sample for sample, with its fades.
        start = align(heard, recording, &outCorrelation);
        std::size_t matching = 0;
        for (std::size_t i = 0; i < recording.size(); ++i) {
            matching += std::fabs(heard[start + i] - recording[i]) <= 1e-3f;
        }
        matched = static_cast<double>(matching) / static_cast<double>(recording.size());
        // Sound lost in one of the fades spoils the attempt as much as sound lost anywhere else.
        bool fadesHeard = true;
        for (std::size_t i = 0; i < TestCall::fadeSamples && fadesHeard; ++i) {
            fadesHeard = std::fabs(heard[start + i] - recording[i]) <= 1e-3f
                && std::fabs(heard[start + recording.size() - 1 - i] - recording[recording.size() - 1 - i]) <= 1e-3f;
        }
        if (outCorrelation >= 0.95 && matched >= 0.95 && fadesHeard)
            break;
        std::printf("attempt %d: heard back %.3f, samples matching %.4f, fades %s: sound was lost on the way\n",
            attempt, outCorrelation, matched, fadesHeard ? "heard" : "not heard");
    }
    EXPECT_GE(inCorrelation, 0.8) << "the speech went in";
    EXPECT_GE(outCorrelation, 0.95);
    std::printf("speech in: %.3f, heard back: %.3f, samples matching: %.4f\n", inCorrelation, outCorrelation,
        matched);
    EXPECT_GE(matched, 0.95) << "the same samples";
    const std::size_t end = start + recording.size();
    for (std::size_t i = 0; i < TestCall::fadeSamples; i += 8) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(heard[start + i], recording[i], 1e-3f) << "fade in";
        EXPECT_NEAR(heard[end - 1 - i], recording[recording.size() - 1 - i], 1e-3f) << "fade out";
    }
    EXPECT_LT(std::fabs(heard[start]), 1e-3f);
    EXPECT_LT(std::fabs(heard[end - 1]), 0.3f / 400.0f);
    EXPECT_GT(testsignals::rms(std::vector<float>(recording.end() - 4800, recording.end() - 480)), 0.05)
        << "the tail is the tone, so the fade out is heard";
    for (std::size_t i = end; i < end + 960 && i < heard.size(); ++i) {
        ASSERT_LT(std::fabs(heard[i]), 1e-3f) << "silence after the end, " << i - end;
    }
}
