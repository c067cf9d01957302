// The engine's contract as one table run on both back ends: the null back end with its virtual
// clock, and a private PulseAudio server whose null sink's monitor shows what was played and
// whose pipe source carries what the test feeds. The back end is chosen once per process, so
// each back end's rows run in a process of their own (--gtest_filter=Null/* or Pulse/*).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_signals.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"
#include "private_pulse.h"
#include "pulse_engine_support.h"

namespace ae = audioengine;
namespace at = audioengine::testing;

namespace {

constexpr int granule = 960;

// Mono frames as they were heard, in arrival order; shared with the engine's threads.
class Heard {
public:
    void append(const float* mono, std::size_t frames)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _frames.insert(_frames.end(), mono, mono + frames);
    }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _frames.size();
    }
    std::vector<float> from(std::size_t first) const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (first >= _frames.size()) {
            return {};
        }
        return std::vector<float>(_frames.begin() + static_cast<std::ptrdiff_t>(first), _frames.end());
    }

private:
    mutable std::mutex _mutex;
    std::vector<float> _frames;
};

// What a row needs of a back end: an output it can hear, a capture device it can feed, devices
// it can take away, and a way to let the engine run.
class Rig {
public:
    virtual ~Rig() = default;
    virtual bool setUp() = 0;
    virtual void tearDown() = 0;
    // Opens a playback device and starts hearing what it plays.
    virtual bool openHeardOutput() = 0;
    virtual int heardOutputNumber() const = 0;
    // Opens the capture device that feed() reaches.
    virtual bool openFedCapture() = 0;
    virtual void feed(const std::vector<float>& mono) = 0;
    // Opens a playback and a capture device that loseOutput() and loseInput() take away.
    virtual bool openLosableDevices() = 0;
    virtual void loseOutput() = 0;
    virtual void loseInput() = 0;
    // Whether the back end can be made to refuse a record start (the access error).
    virtual bool canRefuseRecordStart() const = 0;
    virtual void refuseRecordStart() = 0;
    // Lets the engine run until `done` holds: the null back end steps at most `periods` periods
    // of its clock; a real server runs by itself and is awaited without a time limit.
    virtual void until(const std::function<bool()>& done, int periods) = 0;
    // Keeps the engine's periods going on another thread while the test blocks a callback.
    virtual void startBackground(int /*periods*/) { }
    virtual void joinBackground() { }

    std::size_t mark() const { return heard.size(); }
    // `frames` heard frames from `from` on.
    std::vector<float> hearFrom(std::size_t from, std::size_t frames)
    {
        until([&] { return heard.size() >= from + frames; }, static_cast<int>(frames / granule) + 4);
        std::vector<float> got = heard.from(from);
        got.resize(std::min(got.size(), frames));
        return got;
    }
    std::vector<float> hearNext(std::size_t frames) { return hearFrom(mark(), frames); }
    // Everything heard from `from` on, without running the engine.
    std::vector<float> heardSince(std::size_t from) const { return heard.from(from); }
    // What was heard from `from` on of a signal that is never silent itself, cut at the silent
    // runs a real server plays while a period of the engine comes late (an underrun).
    testsignals::CutSound cutSince(std::size_t from) const
    {
        return testsignals::cutSilentRuns(heard.from(from));
    }
    // The first `frames` frames of a never-silent signal heard after `from`, cut as above.
    testsignals::CutSound hearNeverSilent(std::size_t from, std::size_t frames)
    {
        until([&] { return cutSince(from).sound.size() >= frames; }, static_cast<int>(frames / granule) + 8);
        testsignals::CutSound got = cutSince(from);
        got.sound.resize(std::min(got.sound.size(), frames));
        got.joins.erase(
            std::remove_if(got.joins.begin(), got.joins.end(), [&](std::size_t j) { return j >= frames; }),
            got.joins.end());
        return got;
    }
    // The server's underflow notices so far; the virtual clock never underruns.
    virtual int underflows() const { return 0; }
    // Every silent run cut out of what a row heard must be an underrun that the server reported
    // since `underflowsBefore`: silence the engine made itself is a fault. (The server sends the
    // notice before the silence it plays reaches the monitor.)
    ::testing::AssertionResult cutsReported(const testsignals::CutSound& got, int underflowsBefore) const
    {
        const int reported = underflows() - underflowsBefore;
        if (static_cast<int>(got.joins.size()) <= reported) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
            << got.joins.size() << " silent runs inside the sound, but the server "
            << "reported " << reported << " underruns";
    }

    static void closeDevices()
    {
        if (ae::isStarted()) {
            ae::freeDevice();
        }
        if (ae::recordIsInitialised()) {
            ae::recordFree();
        }
    }

protected:
    Heard heard;
};

class NullRig : public Rig {
public:
    bool setUp() override
    {
        at::useNullBackend();
        at::setScript(at::NullScript {});
        closeDevices();
        at::takePlayback();
        return true;
    }
    void tearDown() override
    {
        joinBackground();
        closeDevices();
    }
    bool openHeardOutput() override { return ae::init(ae::playbackDeviceDefault); }
    int heardOutputNumber() const override { return ae::playbackDeviceDefault; }
    bool openFedCapture() override { return ae::recordInit(ae::captureDeviceDefault); }
    void feed(const std::vector<float>& mono) override { at::pushCapture(mono); }
    bool openLosableDevices() override
    {
        return ae::init(ae::playbackDeviceDefault) && ae::recordInit(ae::captureDeviceDefault);
    }
    void loseOutput() override { at::losePlayback(); }
    void loseInput() override { at::loseCapture(); }
    bool canRefuseRecordStart() const override { return true; }
    void refuseRecordStart() override
    {
        at::NullScript s;
        s.refuseCaptureStart = true;
        at::setScript(s);
    }
    void until(const std::function<bool()>& done, int periods) override
    {
        collect();
        for (int i = 0; i < periods && !done(); ++i) {
            at::advance(1);
            collect();
        }
    }
    void startBackground(int periods) override
    {
        _clock = std::thread([periods] { at::advance(periods); });
    }
    void joinBackground() override
    {
        if (_clock.joinable()) {
            _clock.join();
        }
        collect();
    }

private:
    void collect()
    {
        const std::vector<float> left = testsignals::channel(at::takePlayback(), 2, 0);
        heard.append(left.data(), left.size());
    }
    std::thread _clock;
};

// Writes float samples into the server's pipe source from a thread of its own.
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

class PulseRig : public Rig {
public:
    bool setUp() override { return server.start(PrivatePulse::standardScript()); }
    void tearDown() override
    {
        closeDevices();
        _writer.reset();
        server.kill();
    }
    // Null sink B, heard through its monitor with the engine's own capture path.
    bool openHeardOutput() override
    {
        if (!ae::getDeviceInfo(0, nullptr)) {
            return false;
        }
        _output = pulsetest::playbackNumber("korvanta_b");
        const int monitor = pulsetest::captureNumber("korvanta_b.monitor");
        if (_output < 0 || monitor < 0 || !ae::init(_output) || !ae::recordInit(monitor)) {
            return false;
        }
        const ae::Handle listener = ae::recordStart(
            ae::mixRate, 1,
            [](ae::Handle, const void* buffer, std::uint32_t bytes, void* user) {
                static_cast<Heard*>(user)->append(static_cast<const float*>(buffer), bytes / 4);
                return true;
            },
            &heard);
        return listener != 0 && ae::channelPlay(listener, false);
    }
    int heardOutputNumber() const override { return _output; }
    int underflows() const override { return at::playbackUnderflows(); }
    bool openFedCapture() override
    {
        if (!ae::getDeviceInfo(0, nullptr)) {
            return false;
        }
        const int pipe = pulsetest::captureNumber("korvanta_pipe");
        return pipe >= 0 && ae::recordInit(pipe);
    }
    void feed(const std::vector<float>& mono) override
    {
        _writer.reset();
        _writer = std::make_unique<PipeWriter>(server.pipePath(), mono);
    }
    // A sink and a second sink's monitor loaded for this row, unloaded to take them away.
    bool openLosableDevices() override
    {
        _sinkModule = server.loadModule("module-null-sink", "sink_name=korvanta_gone rate=48000");
        _sourceModule = server.loadModule("module-null-sink", "sink_name=korvanta_gone_src rate=48000");
        return !_sinkModule.empty() && !_sourceModule.empty() && ae::getDeviceInfo(0, nullptr)
            && ae::init(pulsetest::playbackNumber("korvanta_gone"))
            && ae::recordInit(pulsetest::captureNumber("korvanta_gone_src.monitor"));
    }
    void loseOutput() override { EXPECT_TRUE(server.unloadModule(_sinkModule)); }
    void loseInput() override { EXPECT_TRUE(server.unloadModule(_sourceModule)); }
    bool canRefuseRecordStart() const override { return false; }
    void refuseRecordStart() override { }
    void until(const std::function<bool()>& done, int) override
    {
        // A poll, not a time limit: a row that never gets there ends at the test's timeout.
        while (!done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    PrivatePulse server;
    std::unique_ptr<PipeWriter> _writer;
    std::string _sinkModule;
    std::string _sourceModule;
    int _output = -1;
};

enum class BackendKind { Null, Pulse };

// Syncs as they fired; they may fire on any of the engine's threads.
struct SyncLog {
    struct Fired {
        ae::Handle channel;
        std::uint32_t data;
    };
    mutable std::mutex mutex;
    std::vector<Fired> fired;
    static void proc(ae::Handle, ae::Handle channel, std::uint32_t data, void* user)
    {
        auto* self = static_cast<SyncLog*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->fired.push_back(Fired { channel, data });
    }
    std::size_t count() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return fired.size();
    }
    // Fired exactly once, for `channel`, with `data`.
    ::testing::AssertionResult once(ae::Handle channel, std::uint32_t data) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (fired.size() != 1) {
            return ::testing::AssertionFailure() << "fired " << fired.size() << " times";
        }
        if (fired[0].channel != channel || fired[0].data != data) {
            return ::testing::AssertionFailure()
                << "channel " << fired[0].channel << " data " << fired[0].data << ", expected channel "
                << channel << " data " << data;
        }
        return ::testing::AssertionSuccess();
    }
};

// A stream of one constant value that counts its calls; it may end after some calls.
struct ConstSource {
    float value = 0.5f;
    std::atomic<int> calls { 0 };
    int endAfterCalls = -1;
    static std::uint32_t proc(ae::Handle, void* buffer, std::uint32_t bytes, void* user)
    {
        auto* self = static_cast<ConstSource*>(user);
        auto* f = static_cast<float*>(buffer);
        std::fill(f, f + bytes / 4, self->value);
        const int n = ++self->calls;
        return self->endAfterCalls >= 0 && n >= self->endAfterCalls ? bytes | ae::streamEnd : bytes;
    }
};

struct Tone {
    double phase = 0;
    double frequency = 750.0;
    double amplitude = 0.4;
    static std::uint32_t proc(ae::Handle, void* buffer, std::uint32_t bytes, void* user)
    {
        auto* t = static_cast<Tone*>(user);
        auto* f = static_cast<float*>(buffer);
        for (std::uint32_t i = 0; i < bytes / 4; ++i) {
            f[i] = static_cast<float>(t->amplitude * std::sin(t->phase));
            t->phase += 2.0 * M_PI * t->frequency / ae::mixRate;
        }
        return bytes;
    }
};

class EngineContract : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override
    {
        static std::optional<BackendKind> chosen;
        if (chosen && *chosen != GetParam()) {
            GTEST_FAIL() << "the engine takes one back end per process: run with --gtest_filter=Null/* "
                            "or --gtest_filter=Pulse/*";
        }
        chosen = GetParam();
        if (GetParam() == BackendKind::Null) {
            rig = std::make_unique<NullRig>();
        } else {
            rig = std::make_unique<PulseRig>();
        }
        ASSERT_TRUE(rig->setUp());
    }
    void TearDown() override
    {
        if (rig) {
            rig->tearDown();
        }
    }
    std::unique_ptr<Rig> rig;
};

TEST_P(EngineContract, CaptureArrivesInWholeGranulesOnOneThreadUnchanged)
{
    ASSERT_TRUE(rig->openFedCapture());
    pulsetest::Recorder rec;
    const ae::Handle h = ae::recordStart(ae::mixRate, 1, pulsetest::Recorder::proc, &rec);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(ae::channelPlay(h, false));
    std::vector<float> signal(granule * 15);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] = static_cast<float>((i * 7919) % 20011) / 20011.0f - 0.4999f; // never silent
    }
    rig->feed(signal);
    auto arrived = [&] {
        std::lock_guard<std::mutex> lock(rec.mutex);
        return std::search(rec.samples.begin(), rec.samples.end(), signal.begin(), signal.end())
            != rec.samples.end();
    };
    rig->until(arrived, 20);
    Rig::closeDevices();

    std::lock_guard<std::mutex> lock(rec.mutex);
    ASSERT_FALSE(rec.sizes.empty());
    for (auto s : rec.sizes) {
        ASSERT_EQ(s, granule * 4u);
    }
    for (auto id : rec.threads) {
        ASSERT_EQ(id, rec.threads.front());
    }
    EXPECT_NE(rec.threads.front(), std::this_thread::get_id());
    // Contiguous and bit for bit.
    EXPECT_NE(
        std::search(rec.samples.begin(), rec.samples.end(), signal.begin(), signal.end()), rec.samples.end());
}

TEST_P(EngineContract, ToneIsHeardAtItsFrequencyAndLevel)
{
    ASSERT_TRUE(rig->openHeardOutput());
    Tone tone;
    const ae::Handle mixer = ae::mixerCreate(ae::mixRate, 2);
    const ae::Handle s = ae::streamCreate(ae::mixRate, 1, Tone::proc, &tone);
    ASSERT_TRUE(ae::mixerAddChannel(mixer, s, 0));
    const std::size_t from = rig->mark();
    const int underflowsBefore = rig->underflows();
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    // Never silent after its first frame (phase 0), so every silent run is cut out.
    const testsignals::CutSound heard = rig->hearNeverSilent(from, 24000);
    Rig::closeDevices();
    ASSERT_EQ(heard.sound.size(), 24000u);
    EXPECT_TRUE(rig->cutsReported(heard, underflowsBefore));
    EXPECT_NEAR(testsignals::frequency(heard.sound, ae::mixRate, heard.joins), 750.0, 3.0);
    EXPECT_NEAR(testsignals::rms(heard.sound), 0.4 / std::sqrt(2.0), 0.02);
}

TEST_P(EngineContract, SilenceWithoutSources)
{
    ASSERT_TRUE(rig->openHeardOutput());
    const ae::Handle mixer = ae::mixerCreate(ae::mixRate, 2);
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    const std::vector<float> out = rig->hearNext(granule * 5);
    ASSERT_EQ(out.size(), granule * 5u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

TEST_P(EngineContract, SlideIsLinearPerSampleAndReportsItsAttribute)
{
    ASSERT_TRUE(rig->openHeardOutput());
    ConstSource a;
    a.value = 0.8f;
    const ae::Handle s = ae::streamCreate(ae::mixRate, 1, ConstSource::proc, &a);
    SyncLog slides;
    ASSERT_NE(ae::channelSetSync(s, ae::syncSlide, SyncLog::proc, &slides), 0u);
    const std::size_t from = rig->mark();
    ASSERT_TRUE(ae::channelPlay(s, false));
    ASSERT_EQ(rig->hearNeverSilent(from, granule).sound.size(), static_cast<std::size_t>(granule));
    // From full volume to half in 40 ms (1920 frames) while it plays.
    ASSERT_TRUE(ae::channelSlideAttribute(s, ae::attributeVolume, 0.5f, 40));
    // The slide's first frame below full volume, in what was heard (the server's silence cut out).
    std::vector<float> out;
    std::size_t at0 = 0;
    auto heardSlide = [&] {
        out = rig->cutSince(from).sound;
        const auto start = std::find_if(out.begin(), out.end(), [](float v) { return v < 0.8f - 1e-4f; });
        at0 = static_cast<std::size_t>(start - out.begin());
        return start != out.end() && out.size() >= at0 + 2400;
    };
    rig->until([&] { return slides.count() >= 1 && heardSlide(); }, 8);
    Rig::closeDevices();
    ASSERT_TRUE(heardSlide()) << "the slide never started";
    ASSERT_GE(out.size(), at0 + 2400);
    EXPECT_NEAR(out[at0 + 959], 0.6f, 0.002f) << "the midpoint";
    EXPECT_NEAR(out[at0 + 1919], 0.4f, 0.002f);
    EXPECT_NEAR(out[at0 + 2399], 0.4f, 1e-5f) << "it stays at the end value";
    for (std::size_t i = 0; i < 1920; ++i) {
        const float expected = 0.8f - 0.4f * static_cast<float>(i + 1) / 1920.0f;
        ASSERT_NEAR(out[at0 + i], expected, 0.002f) << "frame " << i << " of the slide";
    }
    EXPECT_TRUE(slides.once(s, ae::attributeVolume));
}

TEST_P(EngineContract, EndAndFreeSyncsInMixerAndOnDeviceClose)
{
    ASSERT_TRUE(rig->openHeardOutput());
    const ae::Handle mixer = ae::mixerCreate(ae::mixRate, 2);
    ASSERT_TRUE(ae::channelPlay(mixer, false));

    // A source that ends by itself, freed automatically.
    ConstSource ending;
    ending.endAfterCalls = 1;
    const ae::Handle e = ae::streamCreate(ae::mixRate, 1, ConstSource::proc, &ending);
    SyncLog ended;
    SyncLog freed;
    ASSERT_NE(ae::mixerChannelSetSync(e, ae::mixerSyncEnd, SyncLog::proc, &ended), 0u);
    ASSERT_NE(ae::channelSetSync(e, ae::syncFree, SyncLog::proc, &freed), 0u);
    ASSERT_TRUE(ae::mixerAddChannel(mixer, e, ae::mixerFlagAutoFree));
    rig->until([&] { return freed.count() >= 1; }, 4);
    EXPECT_TRUE(ended.once(e, 0));
    EXPECT_TRUE(freed.once(e, 0));
    EXPECT_EQ(ending.calls, 1);

    // A slide of the volume to -1 ends the source in its mixer and frees it.
    ConstSource fading;
    const ae::Handle f = ae::streamCreate(ae::mixRate, 1, ConstSource::proc, &fading);
    SyncLog fadeEnded;
    SyncLog fadeFreed;
    ASSERT_TRUE(ae::mixerAddChannel(mixer, f, 0));
    ASSERT_NE(ae::mixerChannelSetSync(f, ae::mixerSyncEnd, SyncLog::proc, &fadeEnded), 0u);
    ASSERT_NE(ae::channelSetSync(f, ae::syncFree, SyncLog::proc, &fadeFreed), 0u);
    ASSERT_TRUE(ae::channelSlideAttribute(f, ae::attributeVolume, -1.0f, 30));
    rig->until([&] { return fadeFreed.count() >= 1; }, 6);
    EXPECT_TRUE(fadeEnded.once(f, 0));
    EXPECT_TRUE(fadeFreed.once(f, 0));
    EXPECT_EQ(ae::channelIsActive(f), ae::activeStopped);
    EXPECT_EQ(ae::errorCode(), ae::errorHandle) << "the handle is stale now";

    // Closing the device frees what plays on it, each channel with its freed sync.
    ConstSource staying;
    const ae::Handle s = ae::streamCreate(ae::mixRate, 1, ConstSource::proc, &staying);
    ASSERT_TRUE(ae::mixerAddChannel(mixer, s, 0));
    SyncLog mixerFreed;
    SyncLog streamFreed;
    ASSERT_NE(ae::channelSetSync(mixer, ae::syncFree, SyncLog::proc, &mixerFreed), 0u);
    ASSERT_NE(ae::channelSetSync(s, ae::syncFree, SyncLog::proc, &streamFreed), 0u);
    ASSERT_TRUE(ae::freeDevice());
    EXPECT_TRUE(mixerFreed.once(mixer, 0));
    EXPECT_TRUE(streamFreed.once(s, 0));
}

TEST_P(EngineContract, DeviceLossFiresOnceOnEachOpenDevice)
{
    ASSERT_TRUE(rig->openLosableDevices());
    const ae::Handle mixer = ae::mixerCreate(ae::mixRate, 2);
    const ae::Handle rec = ae::recordStart(
        ae::mixRate, 1, [](ae::Handle, const void*, std::uint32_t, void*) { return true; }, nullptr);
    ASSERT_NE(mixer, 0u);
    ASSERT_NE(rec, 0u);
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    ASSERT_TRUE(ae::channelPlay(rec, false));
    SyncLog outLost;
    SyncLog inLost;
    ASSERT_NE(ae::channelSetSync(mixer, ae::syncDeviceFail, SyncLog::proc, &outLost), 0u);
    ASSERT_NE(ae::channelSetSync(rec, ae::syncDeviceFail, SyncLog::proc, &inLost), 0u);

    rig->loseOutput();
    rig->until([&] { return outLost.count() >= 1; }, 2);
    EXPECT_EQ(inLost.count(), 0u);
    rig->loseInput();
    rig->until([&] { return inLost.count() >= 1; }, 2);
    // Still once each after the dust settles: the next enumeration looks at the system again.
    ASSERT_TRUE(ae::getDeviceInfo(0, nullptr));
    EXPECT_TRUE(outLost.once(mixer, 0));
    EXPECT_TRUE(inLost.once(rec, 0));
}

TEST_P(EngineContract, CallbacksCallTheEngineAndFreeTheirOwnStream)
{
    ASSERT_TRUE(rig->openHeardOutput());
    struct SelfFree {
        std::atomic<int> calls { 0 };
        std::atomic<bool> freedOk { false };
        std::atomic<bool> attributeOk { false };
    } sf;
    auto proc = [](ae::Handle h, void* buffer, std::uint32_t bytes, void* user) -> std::uint32_t {
        auto* s = static_cast<SelfFree*>(user);
        std::memset(buffer, 0, bytes);
        float v = 0;
        s->attributeOk = ae::channelGetAttribute(h, ae::attributeVolume, &v) && v == 1.0f;
        s->freedOk = ae::streamFree(h); // never deadlocks
        ++s->calls;
        return bytes;
    };
    const ae::Handle h = ae::streamCreate(ae::mixRate, 1, proc, &sf);
    ASSERT_TRUE(ae::channelPlay(h, false));
    rig->until([&] { return sf.calls >= 1; }, 3);
    rig->hearNext(granule * 3);
    EXPECT_EQ(sf.calls, 1) << "no call after the stream freed itself";
    EXPECT_TRUE(sf.attributeOk);
    EXPECT_TRUE(sf.freedOk);
    EXPECT_FALSE(ae::streamFree(h));
    EXPECT_EQ(ae::errorCode(), ae::errorHandle);
}

TEST_P(EngineContract, LoopingSampleWrapsAndStopsOnceUnlooped)
{
    ASSERT_TRUE(rig->openHeardOutput());
    std::vector<float> data(300);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = 0.1f + static_cast<float>(i) / 600.0f; // never silent
    }
    const ae::Handle sample = ae::sampleCreate(300 * 4, ae::mixRate, 1, 1, ae::sampleFlagFloat);
    ASSERT_NE(sample, 0u);
    ASSERT_TRUE(ae::sampleSetData(sample, data.data()));
    const ae::Handle ch = ae::sampleGetChannel(sample);
    ASSERT_NE(ch, 0u);
    EXPECT_EQ(ae::channelFlags(ch, ae::flagLoop, ae::flagLoop) & ae::flagLoop, ae::flagLoop);
    const std::size_t from = rig->mark();
    const int underflowsBefore = rig->underflows();
    ASSERT_TRUE(ae::channelPlay(ch, true));
    const testsignals::CutSound heard = rig->hearNeverSilent(from, 9600);
    const std::vector<float>& out = heard.sound;
    ASSERT_EQ(out.size(), 9600u);
    EXPECT_TRUE(rig->cutsReported(heard, underflowsBefore));
    // From its first frame on, and on where it was across the server's silence: nothing lost,
    // nothing twice.
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_NEAR(out[i], data[i % data.size()], 1e-6f)
            << "frame " << i
            << (heard.joinsWithin(i, i + 1) ? ", the first after a silent run (an underrun)" : "")
            << "; cut at " << ::testing::PrintToString(heard.joins);
    }
    EXPECT_EQ(ae::channelIsActive(ch), ae::activePlaying);
    ae::channelFlags(ch, 0, ae::flagLoop);
    rig->until([&] { return ae::channelIsActive(ch) == ae::activeStopped; }, 3);
    EXPECT_EQ(ae::channelIsActive(ch), ae::activeStopped);
    EXPECT_TRUE(ae::sampleFree(sample));
}

TEST_P(EngineContract, SlowPullDelaysFreeAndNoCallFollows)
{
    ASSERT_TRUE(rig->openHeardOutput());
    struct Slow {
        std::atomic<bool> inside { false };
        std::atomic<bool> release { false };
        std::atomic<bool> freed { false };
        std::atomic<int> callsAfterFree { 0 };
    } slow;
    auto proc = [](ae::Handle, void* buffer, std::uint32_t bytes, void* user) -> std::uint32_t {
        auto* s = static_cast<Slow*>(user);
        if (s->freed) {
            ++s->callsAfterFree;
        }
        s->inside = true;
        while (!s->release) {
            std::this_thread::yield();
        }
        std::memset(buffer, 0, bytes);
        return bytes;
    };
    const ae::Handle h = ae::streamCreate(ae::mixRate, 1, proc, &slow);
    ASSERT_TRUE(ae::channelPlay(h, false));
    rig->startBackground(2);
    while (!slow.inside) {
        std::this_thread::yield();
    }
    std::atomic<bool> freeReturned { false };
    std::thread freer([&] {
        EXPECT_TRUE(ae::streamFree(h));
        slow.freed = true;
        freeReturned = true;
    });
    // The free cannot return while the pull is inside the callback.
    for (int i = 0; i < 1000; ++i) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(freeReturned);
    slow.release = true;
    freer.join();
    rig->joinBackground();
    EXPECT_TRUE(freeReturned);
    rig->hearNext(granule * 2);
    EXPECT_EQ(slow.callsAfterFree, 0);
}

TEST_P(EngineContract, StaleHandlesErrorAfterTheDeviceCloses)
{
    ASSERT_TRUE(rig->openHeardOutput());
    ConstSource a;
    const ae::Handle mixer = ae::mixerCreate(ae::mixRate, 2);
    const ae::Handle s = ae::streamCreate(ae::mixRate, 1, ConstSource::proc, &a);
    ASSERT_TRUE(ae::mixerAddChannel(mixer, s, 0));
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    ASSERT_TRUE(ae::freeDevice());
    EXPECT_FALSE(ae::channelPlay(s, false));
    EXPECT_EQ(ae::errorCode(), ae::errorHandle);
    EXPECT_FALSE(ae::channelSetAttribute(mixer, ae::attributeVolume, 1));
    EXPECT_EQ(ae::errorCode(), ae::errorHandle);
    SyncLog never;
    EXPECT_EQ(ae::channelSetSync(s, ae::syncFree, SyncLog::proc, &never), 0u);
    EXPECT_EQ(ae::channelIsActive(mixer), ae::activeStopped);
    EXPECT_FALSE(ae::mixerAddChannel(mixer, s, 0));
    EXPECT_FALSE(ae::streamFree(s));
    // A new handle in the same slot does not answer to the old one.
    ASSERT_TRUE(ae::init(rig->heardOutputNumber()));
    const ae::Handle again = ae::mixerCreate(ae::mixRate, 2);
    ASSERT_NE(again, 0u);
    EXPECT_NE(again, mixer);
    EXPECT_FALSE(ae::channelPlay(mixer, false));
    EXPECT_EQ(ae::errorCode(), ae::errorHandle);
    EXPECT_TRUE(ae::channelPlay(again, false));
    EXPECT_EQ(ae::streamCreate(ae::mixRate, 1, nullptr, nullptr), 0u) << "a stream needs its callback";
}

TEST_P(EngineContract, ErrorCodesStayOnTheirThread)
{
    // The ended error: a decoding channel read past its end.
    const std::vector<unsigned char> bytes = testsignals::encodeTone("wav", ae::mixRate, 1000.0, 0.5, 0.1);
    const ae::Handle music = ae::musicLoad(bytes.data(), bytes.size(), ae::flagDecode);
    ASSERT_NE(music, 0u);
    std::vector<float> decoded(ae::mixRate);
    EXPECT_GT(ae::channelGetData(music, decoded.data(), ae::mixRate * 4), 0u);
    EXPECT_EQ(ae::channelGetData(music, decoded.data(), 4), ae::dataError);
    EXPECT_EQ(ae::errorCode(), ae::errorEnded);
    int other = -2;
    int otherAfterFailure = -2;
    std::thread([&] {
        other = ae::errorCode();
        ae::channelPlay(0, false);
        otherAfterFailure = ae::errorCode();
    }).join();
    EXPECT_EQ(other, ae::errorNone);
    EXPECT_EQ(otherAfterFailure, ae::errorHandle);
    EXPECT_EQ(ae::errorCode(), ae::errorEnded) << "another thread's failure leaves this one's code";
    EXPECT_TRUE(ae::musicFree(music));

    // The access error of a refused record start, where the back end can be made to refuse.
    if (rig->canRefuseRecordStart()) {
        rig->refuseRecordStart();
        ASSERT_TRUE(rig->openFedCapture());
        EXPECT_EQ(ae::recordStart(ae::mixRate, 1, pulsetest::Recorder::proc, nullptr), 0u);
        EXPECT_EQ(ae::errorCode(), ae::errorAccess);
        std::thread([&] { other = ae::errorCode(); }).join();
        EXPECT_EQ(other, ae::errorNone);
    }
}

TEST_P(EngineContract, SoundFilesPlayAtTheirPitchAndLengthGarbageRefused)
{
    ASSERT_TRUE(rig->openHeardOutput());
    // A faint constant under the files keeps what is heard never silent, so that silence heard is
    // the server's and is cut out; it is taken off again before measuring. It is no multiple of
    // a 16-bit step, so no sample of a file cancels it.
    // The bed plays across the files, so a silent run may arrive after the next file started
    // while the server's notice of it came before: the runs and notices are counted from here.
    const std::size_t rowFrom = rig->mark();
    const int rowUnderflowsBefore = rig->underflows();
    ConstSource bed;
    bed.value = 1.0f / 256.0f + 1.0f / 1048576.0f;
    const ae::Handle bedStream = ae::streamCreate(ae::mixRate, 1, ConstSource::proc, &bed);
    ASSERT_TRUE(ae::channelPlay(bedStream, false));
    struct Case {
        const char* format;
        int rate;
    };
    for (const Case c : { Case { "wav", 44100 }, Case { "wav", 48000 }, Case { "ogg", 44100 },
             Case { "ogg", 48000 }, Case { "flac", 44100 } }) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.rate));
        // Half a second of 1000 Hz at amplitude 0.5.
        const std::vector<unsigned char> bytes = testsignals::encodeTone(c.format, c.rate, 1000.0, 0.5, 0.5);
        ASSERT_FALSE(bytes.empty());
        const ae::Handle sample = ae::sampleLoad(bytes.data(), bytes.size(), 1, 0);
        ASSERT_NE(sample, 0u) << ae::errorCode();
        const ae::Handle ch = ae::sampleGetChannel(sample);
        const std::size_t from = rig->mark();
        ASSERT_TRUE(ae::channelPlay(ch, true));
        // From the tone's first frame above 0.05 on, the tone and 160 ms of the bed alone.
        const std::size_t wanted = 24000 + granule * 8;
        testsignals::CutSound heard;
        std::size_t toneAt = 0;
        auto toneHeard = [&] {
            heard = rig->cutSince(from);
            const auto it = std::find_if(heard.sound.begin(), heard.sound.end(),
                [&](float v) { return std::fabs(v - bed.value) >= 0.05f; });
            toneAt = static_cast<std::size_t>(it - heard.sound.begin());
            return it != heard.sound.end() && heard.sound.size() >= toneAt + wanted;
        };
        rig->until(toneHeard, static_cast<int>(wanted / granule) + 16);
        ASSERT_TRUE(toneHeard());
        EXPECT_TRUE(rig->cutsReported(rig->cutSince(rowFrom), rowUnderflowsBefore));
        std::vector<float> out(heard.sound.begin() + static_cast<std::ptrdiff_t>(toneAt),
            heard.sound.begin() + static_cast<std::ptrdiff_t>(toneAt + wanted));
        for (float& v : out) {
            v -= bed.value;
        }
        // The length counts what the engine played, the server's silence cut out: a period lost
        // or played twice is 960 frames off.
        EXPECT_NEAR(static_cast<double>(testsignals::soundLength(out, 0.05f)), 24000.0, 48.0)
            << "cut at " << ::testing::PrintToString(heard.joins) << ", the tone from " << toneAt;
        const std::vector<float> middle(out.begin() + 2000, out.begin() + 22000);
        std::vector<std::size_t> middleJoins;
        for (const std::size_t j : heard.joins) {
            if (j > toneAt + 2000 && j < toneAt + 22000) {
                middleJoins.push_back(j - toneAt - 2000);
            }
        }
        EXPECT_NEAR(testsignals::frequency(middle, ae::mixRate, middleJoins), 1000.0, 5.0);
        EXPECT_NEAR(testsignals::rms(middle), 0.5 / std::sqrt(2.0), 0.02);
        EXPECT_EQ(ae::channelIsActive(ch), ae::activeStopped);
        EXPECT_TRUE(ae::sampleFree(sample));

        const ae::Handle music = ae::musicLoad(bytes.data(), bytes.size(), ae::flagDecode);
        ASSERT_NE(music, 0u);
        std::vector<float> decoded(ae::mixRate);
        const std::uint32_t got = ae::channelGetData(music, decoded.data(), ae::mixRate * 4);
        EXPECT_NEAR(static_cast<double>(got / 4), 24000.0, 960.0);
        EXPECT_NEAR(testsignals::frequency(
                        std::vector<float>(decoded.begin() + 2000, decoded.begin() + 22000), ae::mixRate),
            1000.0, 5.0);
        EXPECT_EQ(ae::channelGetData(music, decoded.data(), 4), ae::dataError);
        EXPECT_EQ(ae::errorCode(), ae::errorEnded);
        EXPECT_TRUE(ae::musicFree(music));
    }
    const std::vector<unsigned char> garbage(4096, 0x5a);
    EXPECT_EQ(ae::sampleLoad(garbage.data(), garbage.size(), 1, 0), 0u);
    EXPECT_EQ(ae::errorCode(), ae::errorFormat);
    EXPECT_EQ(ae::musicLoad(garbage.data(), garbage.size(), 0), 0u);
    EXPECT_EQ(ae::errorCode(), ae::errorFormat);
    EXPECT_EQ(ae::sampleLoad(nullptr, 0, 1, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Null, EngineContract, ::testing::Values(BackendKind::Null));
INSTANTIATE_TEST_SUITE_P(Pulse, EngineContract, ::testing::Values(BackendKind::Pulse));

} // namespace
