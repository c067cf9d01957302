// Voice through the call, in process: ada's microphone on the null audio engine, her audio upstream
// with its encoder on "AudioStreamThread", the media relay, and the participant that grace's client
// holds for ada, whose audio media decodes into the engine's output mixer. One process and one
// engine play both clients' parts; the engine's periods run on the virtual clock, and every step
// waits until what ada's encoder made of it has reached grace's side or was dropped by the relay.

#include "audio/audio_clock.h"
#include "audio/audio_decoder.h"
#include "audio/audio_encoder.h"
#include "audio/bass_audio_backend.h"
#include "audioengine/null_backend_control.h"
#include "media/user_media.h"
#include "roomstate/user.h"

#include "audio_test_signals.h"
#include "cross_thread_pointer.h"
#include "media_manager_fixture.h"

#include <QPointer>
#include <QSignalSpy>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

namespace at = audioengine::testing;

constexpr int frame = 960;
constexpr int rate = 48000;
constexpr double toneHz = 440.0;
constexpr double toneAmplitude = 0.3;

std::atomic<std::int64_t> g_nowMs { 0 };
std::int64_t virtualNow()
{
    return g_nowMs.load();
}
// Activity holds end after a few milliseconds instead of 250, unless a test holds them longer.
std::atomic<int> g_longestInterval { 20 };
int shortInterval(int milliseconds)
{
    return std::min(milliseconds, g_longestInterval.load());
}

MediaStreamInfo record(const QString& id, StreamDir::Type dir, const QUrl& url, const QByteArray& key)
{
    return { id, url, key, StreamContent::Audio, dir, 1 };
}

std::vector<float> left(const std::vector<float>& stereo)
{
    return testsignals::channel(stereo, 2, 0);
}

bool audible(const std::vector<float>& stereo)
{
    return testsignals::rms(stereo) > 0.01;
}

bool silent(const std::vector<float>& stereo)
{
    return std::all_of(stereo.begin(), stereo.end(), [](float s) { return std::fabs(s) < 1e-6f; });
}

class AudioThroughRelay : public MediaManagerFixture {
protected:
    static void SetUpTestSuite()
    {
        MediaManagerFixture::SetUpTestSuite();
        qRegisterMetaType<AudioData>();
        at::useNullBackend();
    }

    void SetUp() override
    {
        MediaManagerFixture::SetUp();
        g_nowMs = 1000;
        g_longestInterval = 20;
        audioclock::setMonotonicForTesting(&virtualNow);
        audioclock::setIntervalForTesting(&shortInterval);
        at::setScript(at::NullScript {});
        backend = std::make_unique<BassAudioBackend>();
        // A microphone chain that passes ada's voice unchanged, and an output mixer that does too.
        backend->setAecEnabled(false);
        backend->webRTCAudioProcessor()->setNoiseSuppressionEnabled(false);
        backend->webRTCAudioProcessor()->setAgcEnabled(false);
        backend->setVadModes({});
        backend->enableNoiseReduction(false);
        backend->setInputSendEnabled(true);
        backend->setOutputVolumeModifier(1.0f);
        backend->setMediaCompressorParameter(12, 1.0f); // output compressor: threshold at full scale
        backend->setMediaCompressorParameter(14, 0.5f); // gain 1
        backend->setMediaCompressorParameter(17, 1.0f); // limiter off
        ASSERT_TRUE(backend->setInputDeviceInternal("null-input", "Null Input", true));
        ASSERT_TRUE(backend->setOutputDeviceInternal("null-output", "Null Output", true));
        QObject::connect(manager.get(), &StreamManager::selfUserAudioEncoderChanged, &context,
            [this](AudioEncoder* encoder) { announcedEncoders.push_back(encoder); });
    }

    void TearDown() override
    {
        // Participants go first: their downstreams and decoders end with them, and the shutdown
        // then waits for every stream, encoder and decoder on the audio thread.
        users.clear();
        MediaManagerFixture::TearDown();
        backend.reset();
        spinUntil([] { return true; });
        audioclock::setMonotonicForTesting(nullptr);
        audioclock::setIntervalForTesting(nullptr);
    }

    User* addUser(const QString& id, const QList<MediaStreamInfo>& streams, bool self)
    {
        UserInfo info;
        info.id = id;
        info.name = id;
        info.self = self;
        users.push_back(std::make_unique<User>(info, streams, nullptr));
        return users.back().get();
    }

    // ada, the local participant, speaks up: her audio upstream opens with its encoder and the
    // platform announces it back to her, which verifies it. Returns the downstream record that
    // grace's client gets for it.
    MediaStreamInfo adaSpeaksUp()
    {
        ada = addUser(QStringLiteral("ada"), {}, true);
        manager->audioUpstreamHandler()->setEnabled(true);
        enterRoom();
        EXPECT_TRUE(spinUntil([&] { return manager->audioUpstreamHandler()->state() == StreamState::Live; }));
        EXPECT_FALSE(announcedEncoders.empty());
        encoder = announcedEncoders.empty() ? nullptr : announcedEncoders.back();
        if (!encoder) {
            return {};
        }
        // The block counter runs after the encoder's own slot on the same queued block.
        QObject::connect(backend.get(), &BassAudioBackend::audioDataOut, encoder, [this] { ++processed; });
        QObject::connect(encoder, &AudioEncoder::audioDataOut, encoder, [this] { ++sent; });
        const std::vector<QJsonObject> ups = ofType("upstream");
        EXPECT_FALSE(ups.empty());
        const QUrl uri(ups.back().value(QStringLiteral("uri")).toString());
        ada->updateStreams({ record(QStringLiteral("up"), StreamDir::Upstream, uri, QByteArray()) });
        return record(QStringLiteral("down"), StreamDir::Downstream, uri, relaytest::latestKey(journal, uri.toString()));
    }

    // The participant that grace's client holds for ada, with her audio downstream live.
    User* graceHearsAda(const MediaStreamInfo& downstream)
    {
        adaAtGrace = addUser(QStringLiteral("ada-at-grace"), { downstream }, false);
        UserMedia* media = adaAtGrace->audioMedia();
        EXPECT_NE(media, nullptr);
        if (media) {
            EXPECT_TRUE(spinUntil([&] { return media->streamState() == StreamState::Live; }));
            countDeliveries(media);
        }
        return adaAtGrace;
    }

    // Counts what reaches the decoder from the current downstream, after the decoder took it.
    void countDeliveries(UserMedia* media)
    {
        QObject::connect(media->audioDownstream(), &NetworkStream::audioDataOut, media->audioDecoder(),
            [this] { ++delivered; });
        resync();
    }

    // Starts the accounting of payloads afresh (nothing may be on its way in the engine).
    void resync()
    {
        EXPECT_TRUE(spinUntil([&] { return processed.load() >= captured; }));
        sent = 0;
        delivered = 0;
        droppedBase = count("dropped");
        forwardedBase = count("forward");
    }

    int count(const char* type) const { return static_cast<int>(ofType(type).size()); }

    std::vector<float> tone()
    {
        std::vector<float> mono(frame);
        for (int i = 0; i < frame; ++i) {
            const double t = static_cast<double>(toneSample++) / rate;
            mono[static_cast<std::size_t>(i)] = static_cast<float>(toneAmplitude * std::sin(2.0 * M_PI * toneHz * t));
        }
        return mono;
    }

    static std::vector<float> quiet() { return std::vector<float>(frame, 0.0f); }

    // One 20 ms period of the engine: its playback, then `mono` from ada's microphone. Returns what
    // played, once every payload ada's encoder made so far reached grace's decoder (or, while
    // grace's stream drops what it receives, the relay forwarded it) or was dropped by the relay.
    std::vector<float> step(const std::vector<float>& mono)
    {
        at::pushCapture(mono);
        g_nowMs += 20;
        at::advance(1);
        ++captured;
        EXPECT_TRUE(spinUntil([&] { return processed.load() >= captured; })) << "the encoder never got the block";
        EXPECT_TRUE(spinUntil([&] {
            const int dropped = count("dropped") - droppedBase;
            const int passed = graceDrops ? count("forward") - forwardedBase : delivered.load();
            return passed + dropped >= sent.load();
        })) << "a payload got lost without the relay dropping it";
        return at::takePlayback();
    }

    // Speaks until grace hears ada (at most `limit` periods); true once a period is audible.
    bool speakUntilHeard(int limit = 50)
    {
        for (int i = 0; i < limit; ++i) {
            if (audible(step(tone()))) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<BassAudioBackend> backend;
    std::vector<std::unique_ptr<User>> users;
    QObject context;
    std::vector<AudioEncoder*> announcedEncoders;
    AudioEncoder* encoder = nullptr;
    User* ada = nullptr;
    User* adaAtGrace = nullptr;
    std::atomic<int> processed { 0 };
    std::atomic<int> sent { 0 };
    std::atomic<int> delivered { 0 };
    int captured = 0;
    int droppedBase = 0;
    int forwardedBase = 0;
    bool graceDrops = false; // grace's muted downstream drops what arrives
    std::int64_t toneSample = 0;
};

// The decoder's ticks as its play-out thread emits them.
struct TickLog {
    explicit TickLog(AudioDecoder* decoder)
    {
        QObject::connect(
            decoder, &AudioDecoder::jitterBufferTick, decoder,
            [this](bool lost, int depth) {
                std::lock_guard<std::mutex> lock(mutex);
                ticks.push_back({ lost, depth });
            },
            Qt::DirectConnection);
    }
    struct Tick {
        bool lost;
        int depth;
    };
    std::vector<Tick> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ticks;
    }
    std::mutex mutex;
    std::vector<Tick> ticks;
};

TEST_F(AudioThroughRelay, SpeechCapturedForAdaPlaysForGraceAndNothingWhileMuted)
{
    startRelay();
    graceHearsAda(adaSpeaksUp());
    ASSERT_TRUE(encoder && adaAtGrace && adaAtGrace->audioMedia());
    UserMedia* media = adaAtGrace->audioMedia();
    AudioDecoder* decoder = media->audioDecoder();
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(encoder->thread(), manager->audioThread()->thread());
    EXPECT_EQ(decoder->thread(), manager->audioThread()->thread());
    EXPECT_EQ(manager->audioThread()->thread()->objectName(), QStringLiteral("AudioStreamThread"));

    ASSERT_TRUE(speakUntilHeard());
    std::vector<float> heard;
    for (int i = 0; i < 25; ++i) {
        const std::vector<float> played = left(step(tone()));
        heard.insert(heard.end(), played.begin(), played.end());
    }
    EXPECT_NEAR(testsignals::frequency(heard, rate), toneHz, 5.0);
    EXPECT_NEAR(testsignals::db(testsignals::rms(heard) / (toneAmplitude / std::sqrt(2.0))), 0.0, 3.0);

    // Grace mutes ada: the decoder fades out, then nothing plays while ada speaks on.
    std::vector<bool> decoderMuted;
    QObject::connect(decoder, &AudioDecoder::mutedChanged, &context, [&](bool m) {
        decoderMuted.push_back(m);
        graceDrops = m;
    });
    adaAtGrace->setLocallyMuted(true);
    EXPECT_TRUE(media->muted());
    for (int i = 0; i < 20 && decoderMuted.empty(); ++i) {
        step(tone());
    }
    ASSERT_EQ(decoderMuted, std::vector<bool> { true }) << "the fade never ended";
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(silent(step(tone()))) << "period " << i << " played while muted";
    }

    // Unmuted, she is heard again.
    adaAtGrace->setLocallyMuted(false);
    ASSERT_TRUE(spinUntil([&] { return decoderMuted.size() == 2u; }));
    EXPECT_FALSE(decoderMuted.back());
    resync();
    EXPECT_TRUE(speakUntilHeard());
}

TEST_F(AudioThroughRelay, AReplacedDownstreamKeepsAndResetsTheDecoder)
{
    startRelay();
    graceHearsAda(adaSpeaksUp());
    ASSERT_TRUE(encoder && adaAtGrace && adaAtGrace->audioMedia());
    UserMedia* media = adaAtGrace->audioMedia();
    AudioDecoder* decoder = media->audioDecoder();
    ASSERT_TRUE(speakUntilHeard());

    // The downstream ends on its own; the media replaces it at once and keeps its decoder.
    QSignalSpy resets(decoder, &AudioDecoder::requestReset);
    CrossThreadPointer<NetworkStream> first = media->audioDownstream();
    QMetaObject::invokeMethod(first.data(), "shutdownAndDestroy");
    ASSERT_TRUE(spinUntil([&] { return !first && media->audioDownstream(); }));
    EXPECT_EQ(media->audioDecoder(), decoder);
    EXPECT_EQ(resets.size(), 1);
    ASSERT_TRUE(spinUntil([&] { return media->streamState() == StreamState::Live; }));
    countDeliveries(media);

    // The reset decoder plays the new stream.
    ASSERT_TRUE(speakUntilHeard());
    std::vector<float> heard;
    for (int i = 0; i < 10; ++i) {
        const std::vector<float> played = left(step(tone()));
        heard.insert(heard.end(), played.begin(), played.end());
    }
    EXPECT_NEAR(testsignals::frequency(heard, rate), toneHz, 5.0);
    EXPECT_EQ(media->audioDecoder(), decoder);
}

TEST_F(AudioThroughRelay, TicksReachTheDepthAndAnAttachedStatistics)
{
    startRelay();
    const MediaStreamInfo downstream = adaSpeaksUp();
    ASSERT_NE(encoder, nullptr);
    // Participants give their media no statistics; this media gets one.
    User* holder = addUser(QStringLiteral("ada-at-grace"), {}, false);
    MediaStatistics statistics;
    MediaStreamInfo copy = downstream;
    auto* stream = new MediaStream(std::move(copy), holder);
    auto* media = new UserMedia(stream, &statistics);
    ASSERT_NE(media->audioDecoder(), nullptr);
    TickLog log(media->audioDecoder());
    QSignalSpy depthChanges(media, &UserMedia::jitterBufferDepthChanged);
    QSignalSpy statisticsTicks(&statistics, &MediaStatistics::jitterBufferDepthChanged);
    ASSERT_TRUE(spinUntil([&] { return media->streamState() == StreamState::Live; }));
    countDeliveries(media);

    ASSERT_TRUE(speakUntilHeard());
    for (int i = 0; i < 120; ++i) {
        step(tone());
    }
    const std::vector<TickLog::Tick> ticks = log.take();
    ASSERT_GE(ticks.size(), 120u);
    ASSERT_TRUE(spinUntil([&] { return statisticsTicks.size() == static_cast<int>(ticks.size()); }));
    ASSERT_TRUE(spinUntil([&] { return media->jitterBufferDepth() == ticks.back().depth; }));
    EXPECT_GE(depthChanges.size(), 1);
    EXPECT_GE(media->jitterBufferDepth(), 1) << "a packet waits for every pull";

    // The statistics window holds the last 100 ticks.
    double depthSum = 0;
    int lost = 0;
    for (std::size_t i = ticks.size() - 100; i < ticks.size(); ++i) {
        depthSum += ticks[i].depth;
        lost += ticks[i].lost;
    }
    EXPECT_DOUBLE_EQ(statistics.jitterBufferDepth(), depthSum / 100);
    EXPECT_DOUBLE_EQ(statistics.packetLoss(), lost);
    EXPECT_EQ(statistics.streamUrl(), downstream.url.toString());
}

TEST_F(AudioThroughRelay, TalkingFollowsAdasEncoderAndOnGracesSideHerDecodedVoice)
{
    startRelay();
    const MediaStreamInfo downstream = adaSpeaksUp();
    ASSERT_NE(encoder, nullptr);
    std::vector<bool> encoderActivity;
    std::vector<bool> adaTalking;
    QObject::connect(encoder, &AudioEncoder::audioActivityChanged, &context,
        [&](bool active) { encoderActivity.push_back(active); });
    QObject::connect(ada, &User::talkingChanged, &context, [&] { adaTalking.push_back(ada->talking()); });

    graceHearsAda(downstream);
    ASSERT_TRUE(adaAtGrace && adaAtGrace->audioMedia());
    std::vector<bool> decodedActivity;
    std::vector<bool> graceSees;
    QObject::connect(adaAtGrace->audioMedia(), &UserMedia::audioActivityChanged, &context,
        [&](bool active) { decodedActivity.push_back(active); });
    QObject::connect(
        adaAtGrace, &User::talkingChanged, &context, [&] { graceSees.push_back(adaAtGrace->talking()); });

    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(speakUntilHeard());
        for (int i = 0; i < 10; ++i) {
            step(tone());
        }
        for (int i = 0; i < 15; ++i) {
            step(quiet());
        }
    }
    ASSERT_TRUE(spinUntil([&] {
        return !ada->talking() && !adaAtGrace->talking() && adaTalking.size() == encoderActivity.size()
            && graceSees.size() == decodedActivity.size();
    }));
    ASSERT_FALSE(encoderActivity.empty());
    EXPECT_TRUE(encoderActivity.front());
    EXPECT_EQ(adaTalking, encoderActivity);
    ASSERT_FALSE(decodedActivity.empty());
    EXPECT_TRUE(decodedActivity.front());
    EXPECT_EQ(graceSees, decodedActivity);

    // A new upstream brings a new encoder: the talking of the old one is cleared with it.
    g_longestInterval = 600000;
    step(tone());
    ASSERT_TRUE(spinUntil([&] { return ada->talking(); }));
    const std::size_t mark = announcedEncoders.size();
    emit manager->destroyAllUpstreams();
    EXPECT_FALSE(ada->talking());
    ASSERT_TRUE(spinUntil([&] { return announcedEncoders.size() > mark + 1 && announcedEncoders.back(); }));
    EXPECT_EQ(announcedEncoders[mark], nullptr);
    EXPECT_FALSE(ada->talking());
}

TEST_F(AudioThroughRelay, LossAndConcealmentShowUnderRelayFaultsWhileAudioPlaysOn)
{
    startRelay([](mediarelay::Protocol protocol, int, const mediarelay::ConnectionFaults& defaults) {
        mediarelay::ConnectionFaults faults = defaults;
        if (protocol == mediarelay::Protocol::Media) {
            faults.media.drop = 0.1;
            faults.media.jitterMs = 40;
        }
        return faults;
    });
    graceHearsAda(adaSpeaksUp());
    ASSERT_TRUE(encoder && adaAtGrace && adaAtGrace->audioMedia());
    UserMedia* media = adaAtGrace->audioMedia();
    TickLog log(media->audioDecoder());
    QSignalSpy errors(media, &UserMedia::audioDownstreamHasErrorChanged);
    ASSERT_TRUE(speakUntilHeard());

    struct Period {
        bool lost = false;
        bool audible = false;
    };
    std::vector<Period> periods;
    int lostTicks = 0;
    for (int i = 0; i < 150; ++i) {
        const std::size_t before = log.take().size();
        const std::vector<float> played = step(tone());
        const std::vector<TickLog::Tick> ticks = log.take();
        Period p;
        p.audible = audible(played);
        for (std::size_t t = before; t < ticks.size(); ++t) {
            p.lost = p.lost || ticks[t].lost;
            lostTicks += ticks[t].lost;
        }
        periods.push_back(p);
    }
    EXPECT_GT(count("dropped"), 0) << "the relay dropped nothing";
    EXPECT_GT(lostTicks, 0) << "no loss reached the decoder";
    const auto concealed = std::count_if(periods.begin(), periods.end(), [](const Period& p) { return p.lost && p.audible; });
    EXPECT_GT(concealed, 0) << "no lost period was concealed";
    const auto heard = std::count_if(periods.begin(), periods.end(), [](const Period& p) { return p.audible; });
    EXPECT_GE(heard, static_cast<long>(periods.size() * 9 / 10)) << "the audio did not play on";
    EXPECT_EQ(media->streamState(), StreamState::Live);
    // A late connection of the downstream reports "no error" (false) again; only true is an error.
    const auto reported = std::count_if(errors.begin(), errors.end(), [](const QList<QVariant>& args) {
        return args.value(0).toBool();
    });
    EXPECT_EQ(reported, 0);
}

} // namespace
