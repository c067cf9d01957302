// The echo canceller on a private PulseAudio server: the microphone is a remap of the output's
// monitor, so everything played out comes straight back. Speech played out is measured in what
// the back end sends once the canceller had 5 s to adapt, with echo cancellation on and off.

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "audio/bass_audio_backend.h"
#include "audio_test_signals.h"
#include "audioengine/engine.h"
#include "private_pulse.h"
#include "spin_until.h"

namespace ae = audioengine;

namespace {

constexpr int rate = 48000;

// Mono speech from espeak-ng at 48 kHz: the utterance, then half a second of silence, repeated.
std::vector<float> speech(const std::string& dir, int repeats)
{
    const std::string raw = dir + "/speech_raw.wav";
    const std::string out = dir + "/speech.wav";
    const std::string command = "espeak-ng -v en -w '" + raw
        + "' 'The quick brown fox jumps over the lazy dog while the echo comes back.' && sox '" + raw
        + "' -r 48000 -c 1 -b 32 -e floating-point '" + out + "' 2>/dev/null";
    // The commands are joined by &&, so a failure of either one ends here, and the empty result
    // trips the caller's length assertion.
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    const std::vector<float> utterance = testsignals::readWav(out);
    std::vector<float> s;
    for (int r = 0; r < repeats; ++r) {
        s.insert(s.end(), utterance.begin(), utterance.end());
        s.insert(s.end(), static_cast<std::size_t>(rate / 2), 0.0f);
    }
    return s;
}

// Mean power from index from to the end, in decibels relative to a mean square of 1. A constant
// 0.1 has a mean square of 0.01 and gives -20 dB. An empty range or pure zeros give -200 dB
// through the 1e-20 floor, where the logarithm of 0 would be minus infinity.
double powerDb(const std::vector<float>& s, std::size_t from)
{
    double sum = 0.0;
    for (std::size_t i = from; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    const double mean = s.size() > from ? sum / static_cast<double>(s.size() - from) : 0.0;
    return 10.0 * std::log10(std::max(mean, 1e-20));
}

} // namespace

TEST(PulseEcho, SpeechPlayedOutFallsTwentyDecibelsMoreWithTheCancellerOn)
{
    PrivatePulse server;
    std::vector<std::string> script = PrivatePulse::standardScript();
    script.push_back(
        "load-module module-remap-source source_name=echo_mic master=korvanta_b.monitor channels=1 "
        "source_properties=device.description=Echo_Mic");
    ASSERT_TRUE(server.start(script));
    const std::vector<float> far = speech(server.dir(), 3);
    // Measuring starts at 5 s, so a signal longer than 8 s leaves at least 3 s to measure.
    ASSERT_GT(far.size(), static_cast<std::size_t>(rate * 8)) << "espeak-ng speech";
    const std::vector<unsigned char> wav = testsignals::encode("wav", rate, 1, far);

    // Index 0 is the level with the canceller off, index 1 the level with it on.
    double sentDb[2] = { 0.0, 0.0 };
    for (const bool aec : { false, true }) {
        SCOPED_TRACE(aec ? "echo cancellation on" : "echo cancellation off");
        // Each pass builds its own back end, so no adapted state carries over and the two passes
        // differ only in the AEC flag.
        BassAudioBackend backend;
        backend.setAecEnabled(aec);
        backend.enableNoiseReduction(false);
        backend.setVadModes(VADDetector::Modes());
        backend.setInputSendEnabled(true);
        backend.setPushToTalkActive(true);
        // The direct connection runs the lambda on whichever thread emits, while the test thread
        // polls sent, so both take this lock.
        std::mutex mutex;
        std::vector<float> sent;
        QObject::connect(
            &backend, &BassAudioBackend::audioDataOut, &backend,
            [&](AudioData b) {
                const QList<float> mono = b.remixed(1);
                std::lock_guard<std::mutex> lock(mutex);
                sent.insert(sent.end(), mono.cbegin(), mono.cend());
            },
            Qt::DirectConnection);
        ASSERT_TRUE(backend.setOutputDeviceInternal("korvanta_b", "Korvanta_B", true));
        ASSERT_TRUE(backend.setInputDeviceInternal("echo_mic", "Echo_Mic", true));
        const ae::Handle sample = ae::sampleLoad(wav.data(), wav.size(), 1, 0);
        ASSERT_NE(sample, 0u);
        const ae::Handle channel = ae::sampleGetChannel(sample, ae::flagDecode | ae::sampleChannelStream);
        ASSERT_TRUE(backend.addChannelToMixer(channel));
        ASSERT_TRUE(spinUntil([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return sent.size() >= far.size();
        }));
        // Both devices are closed before the sample is freed and before the collected audio is
        // measured. The lambda refers to mutex and sent, which are destroyed ahead of backend
        // because they are declared after it.
        ASSERT_TRUE(backend.setInputDeviceInternal({}, {}, false));
        ASSERT_TRUE(backend.setOutputDeviceInternal({}, {}, false));
        ae::sampleFree(sample);
        std::lock_guard<std::mutex> lock(mutex);
        sentDb[aec ? 1 : 0] = powerDb(sent, static_cast<std::size_t>(rate * 5));
        std::printf("echo sent after 5 s with echo cancellation %s: %.1f dB\n", aec ? "on" : "off",
            sentDb[aec ? 1 : 0]);
    }
    // 20 dB is a factor of 100 in power: -25 dB without the canceller needs -45 dB or less with
    // it.
    EXPECT_GE(sentDb[0] - sentDb[1], 20.0);
    // Keeps the difference meaningful: -60 against -90 dB would pass the check above with hardly
    // any echo in either pass.
    EXPECT_GT(sentDb[0], -40.0) << "without the canceller the echo is sent";
}
