// The engine on the null back end: scripted devices, a virtual clock stepped by the test, capture
// from queued buffers and playback into memory. What the null back end can pin down to the
// frame; the contract shared with PulseAudio is audioengine_contract_test.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio_test_signals.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"

namespace ae = audioengine;
namespace at = audioengine::testing;

namespace {

// Gives each test a default script, both directions closed and an empty playback memory. The
// engine is reached through free functions and its state is shared by the whole process, so what
// one test leaves open or listed would otherwise be seen by the next. The device lists are not
// reset here.
class NullEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { at::useNullBackend(); }
    void SetUp() override
    {
        at::setScript(at::NullScript{});
        if (ae::isStarted()) {
            ae::freeDevice();
        }
        if (ae::recordIsInitialised()) {
            ae::recordFree();
        }
        // The result is dropped on purpose: the call empties the playback memory, so that sizes
        // and indexes in a test count from its own first frame.
        at::takePlayback();
    }
    // GoogleTest runs this after a failed ASSERT in the test body as well, so a test may return
    // early with devices open.
    void TearDown() override
    {
        if (ae::isStarted()) {
            ae::freeDevice();
        }
        if (ae::recordIsInitialised()) {
            ae::recordFree();
        }
    }
};

// A stream that plays a constant value and counts its calls.
struct ConstSource {
    float value = 0.5f;
    std::atomic<int> calls{0};
    std::atomic<int> concurrent{0};
    std::atomic<int> maxConcurrent{0};
    // Bytes asked for, one entry per call in call order. It is a plain vector, so tests read it
    // between calls to advance, not during one.
    std::vector<std::uint32_t> requests;
    // A negative value plays without end. With 1 the first call already carries the end flag, and
    // its data still counts.
    int endAfterCalls = -1;
    // Fills the whole request, taking four bytes per float whatever the channel count, so mono and
    // stereo streams can share it.
    static std::uint32_t proc(ae::Handle, void* buffer, std::uint32_t bytes, void* user)
    {
        auto* self = static_cast<ConstSource*>(user);
        const int now = ++self->concurrent;
        self->maxConcurrent = std::max(self->maxConcurrent.load(), now);
        auto* f = static_cast<float*>(buffer);
        for (std::uint32_t i = 0; i < bytes / 4; ++i) {
            f[i] = self->value;
        }
        self->requests.push_back(bytes);
        const int n = ++self->calls;
        --self->concurrent;
        if (self->endAfterCalls >= 0 && n >= self->endAfterCalls) {
            // The end flag travels in the same word as the byte count, so the last block is
            // reported at full length and ends the stream at once.
            return bytes | ae::streamEnd;
        }
        return bytes;
    }
};

// Records which channel a sync fired for and the data it carried, in firing order. The user
// pointer given to the engine is the log itself, so a log must outlive the syncs that may still
// fire into it.
struct SyncLog {
    std::vector<std::pair<ae::Handle, std::uint32_t>> fired;
    static void proc(ae::Handle, ae::Handle channel, std::uint32_t data, void* user)
    {
        static_cast<SyncLog*>(user)->fired.emplace_back(channel, data);
    }
};

} // namespace

TEST_F(NullEngine, DeviceListsHoldNumbersAndMarkRemovedDevices)
{
    // Playback numbers start with two fixed entries, "No sound" at 0 and "Default" at 1, so the
    // scripted sinks take 2 and 3 and number 4 is past the end. Capture has a single fixed entry,
    // "Default" at 0, which puts the monitor at 2.
    at::NullScript s;
    s.sinks = {{"sink-a", "Speakers", 0}, {"sink-b", "Headset", ae::deviceDefault | ae::deviceTypeHeadset}};
    s.sources = {{"src-a", "Mic", ae::deviceDefault}, {"sink-a.monitor", "Monitor of Speakers", ae::deviceNotListed}};
    at::setScript(s);

    ae::DeviceInfo d;
    ASSERT_TRUE(ae::getDeviceInfo(0, &d));
    EXPECT_EQ(d.name, "No sound");
    EXPECT_EQ(d.driver, "");
    EXPECT_EQ(d.flags, ae::deviceEnabled);
    ASSERT_TRUE(ae::getDeviceInfo(1, &d));
    EXPECT_EQ(d.name, "Default");
    EXPECT_EQ(d.flags, ae::deviceEnabled | ae::deviceDefault);
    ASSERT_TRUE(ae::getDeviceInfo(2, &d));
    EXPECT_EQ(d.driver, "sink-a");
    EXPECT_EQ(d.name, "Speakers");
    EXPECT_EQ(d.flags, ae::deviceEnabled);
    ASSERT_TRUE(ae::getDeviceInfo(3, &d));
    EXPECT_EQ(d.flags, ae::deviceEnabled | ae::deviceDefault | ae::deviceTypeHeadset);
    EXPECT_FALSE(ae::getDeviceInfo(4, &d));
    EXPECT_EQ(ae::errorCode(), ae::errorDevice);

    ASSERT_TRUE(ae::recordGetDeviceInfo(0, &d));
    EXPECT_EQ(d.name, "Default");
    ASSERT_TRUE(ae::recordGetDeviceInfo(2, &d));
    EXPECT_EQ(d.flags, ae::deviceEnabled | ae::deviceNotListed);

    // sink-a goes away, sink-c arrives: sink-a keeps number 2 with the enabled flag clear.
    s.sinks = {{"sink-c", "USB", 0}, {"sink-b", "Headset", ae::deviceDefault}};
    at::setScript(s);
    // Asking for entry 0 makes the engine scan again. It has to come before the queries for higher
    // numbers, which would otherwise be answered from the list of the earlier script.
    ASSERT_TRUE(ae::getDeviceInfo(0, &d));
    ASSERT_TRUE(ae::getDeviceInfo(2, &d));
    EXPECT_EQ(d.driver, "sink-a");
    EXPECT_EQ(d.flags & ae::deviceEnabled, 0u);
    // The new sink stands first in the script but gets 4: numbers 2 and 3 are already given out,
    // and a new device goes behind them instead of shifting them.
    ASSERT_TRUE(ae::getDeviceInfo(4, &d));
    EXPECT_EQ(d.driver, "sink-c");
    EXPECT_FALSE(ae::init(2)) << "a removed device does not open";
    EXPECT_EQ(ae::errorCode(), ae::errorDevice);

    // Unreachable server: only "No sound" is listed, opens fail; the next scan sees it again.
    s.reachable = false;
    at::setScript(s);
    EXPECT_TRUE(ae::getDeviceInfo(0, &d));
    EXPECT_FALSE(ae::getDeviceInfo(1, &d));
    EXPECT_FALSE(ae::recordGetDeviceInfo(0, &d));
    EXPECT_FALSE(ae::init(1));
    EXPECT_TRUE(ae::init(0)) << "No sound needs no server";
    ae::freeDevice();
    s.reachable = true;
    at::setScript(s);
    EXPECT_TRUE(ae::getDeviceInfo(0, &d));
    // The number given to sink-c outlives the outage, although the scan in between listed nothing
    // but "No sound".
    EXPECT_TRUE(ae::getDeviceInfo(4, &d));
}

// The capture "Default" follows the server's default source; without a microphone that is a
// monitor (or nothing), so the entry is usable only while a listed source is there.
TEST_F(NullEngine, CaptureDefaultIsUsableOnlyWithAListedSource)
{
    const ae::BackendDevice mic { "mic-x", "Mic X", ae::deviceDefault };
    const ae::BackendDevice monitor { "spk-x.monitor", "Monitor of Speakers X", ae::deviceDefault | ae::deviceNotListed };
    struct Case {
        const char* what;
        std::vector<ae::BackendDevice> sources;
        bool usable;
    };
    // The cases run in order on one engine and are not independent. In the last one the microphone
    // is still in the list from the case before, but disabled, so "Default" must depend on an
    // enabled source and not just on a kept entry.
    const Case cases[] = {
        { "a microphone", { mic }, true },
        { "no source at all", {}, false },
        { "a monitor alone", { monitor }, false },
        { "a microphone beside the monitor", { monitor, mic }, true },
        { "the microphone gone again (kept, disabled)", { monitor }, false },
    };
    at::NullScript s;
    for (const Case& c : cases) {
        s.sources = c.sources;
        at::setScript(s);
        ae::DeviceInfo d;
        // The entry must exist in every case, even without a source; what changes is its enabled
        // flag, and opening it must agree with that flag.
        ASSERT_TRUE(ae::recordGetDeviceInfo(ae::captureDeviceDefault, &d)) << c.what;
        EXPECT_EQ(d.name, "Default") << c.what;
        EXPECT_EQ(d.flags & ae::deviceEnabled, c.usable ? ae::deviceEnabled : 0u) << c.what;
        EXPECT_EQ(ae::recordInit(ae::captureDeviceDefault), c.usable) << c.what;
        if (!c.usable) {
            EXPECT_EQ(ae::errorCode(), ae::errorDevice) << c.what;
        }
        if (ae::recordIsInitialised()) {
            ae::recordFree();
        }
    }
    // Playback keeps its "Default" without sinks; the device lists leave it out there.
    s.sinks = {};
    at::setScript(s);
    ae::DeviceInfo d;
    ASSERT_TRUE(ae::getDeviceInfo(ae::playbackDeviceDefault, &d));
    EXPECT_EQ(d.flags & ae::deviceEnabled, ae::deviceEnabled);

    // Later tests open device 0 without a scan first: leave the standard devices scanned.
    at::setScript(at::NullScript {});
    // A null result pointer asks for the scan alone. Without this call the capture list would stay
    // as the last case left it, with "Default" disabled, and later tests in the process would fail
    // to open it.
    ASSERT_TRUE(ae::recordGetDeviceInfo(ae::captureDeviceDefault, nullptr));
}

TEST_F(NullEngine, CaptureArrivesWholeFromPlayOnOneThreadUnchanged)
{
    ASSERT_TRUE(ae::recordInit(0));
    struct Rec {
        std::vector<float> got;
        std::vector<std::uint32_t> sizes;
        std::vector<std::thread::id> threads;
    } rec;
    // The lambda captures nothing, so that it converts to a plain function pointer; its state
    // comes through the user pointer.
    auto proc = [](ae::Handle, const void* buffer, std::uint32_t bytes, void* user) -> bool {
        auto* r = static_cast<Rec*>(user);
        const auto* f = static_cast<const float*>(buffer);
        r->got.insert(r->got.end(), f, f + bytes / 4);
        r->sizes.push_back(bytes);
        r->threads.push_back(std::this_thread::get_id());
        return true;
    };
    const ae::Handle h = ae::recordStart(48000, 1, proc, &rec);
    ASSERT_NE(h, 0u);
    // These 960 frames would fill a granule, but the recording is not playing yet. They must not
    // turn up after play either: the final comparison expects the data to begin with the ramp.
    at::pushCapture(std::vector<float>(960, 0.25f));
    at::advance(1);
    EXPECT_TRUE(rec.got.empty()) << "nothing before play";
    ASSERT_TRUE(ae::channelPlay(h, false));
    // 3380 frames make three granules of 960 and leave 500. That remainder must not be delivered
    // as a short block.
    const std::vector<float> ramp = testsignals::ramp(960 * 3 + 500);
    // Queued in odd pieces: the callback still sees whole granules only.
    at::pushCapture(std::vector<float>(ramp.begin(), ramp.begin() + 700));
    at::advance(1);
    at::pushCapture(std::vector<float>(ramp.begin() + 700, ramp.end()));
    // Six steps are more than three granules need, so a delivery of the 500 left over would show
    // up as a fourth size.
    at::advance(6);
    ASSERT_EQ(rec.sizes.size(), 3u);
    for (auto s : rec.sizes) {
        EXPECT_EQ(s, 960u * 4);
    }
    EXPECT_EQ(rec.got, std::vector<float>(ramp.begin(), ramp.begin() + 960 * 3));
    for (auto id : rec.threads) {
        EXPECT_EQ(id, rec.threads.front());
        // The callback runs on a thread of the engine, not on the one that steps the clock.
        // Reading the record without a lock relies on advance returning after the callbacks of its
        // periods.
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(NullEngine, MixerSumsScaledSourcesThenVolumeThenDsp)
{
    ASSERT_TRUE(ae::init(1));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    ASSERT_NE(mixer, 0u);
    ConstSource a;
    a.value = 0.2f;
    ConstSource b;
    b.value = 0.1f;
    const ae::Handle sa = ae::streamCreate(48000, 1, ConstSource::proc, &a);
    const ae::Handle sb = ae::streamCreate(48000, 1, ConstSource::proc, &b);
    ASSERT_TRUE(ae::mixerAddChannel(mixer, sa, 0));
    ASSERT_TRUE(ae::mixerAddChannel(mixer, sb, 0));
    // A volume above 1 amplifies: 0.1 becomes 0.2, and both sources then contribute equally.
    ASSERT_TRUE(ae::channelSetAttribute(sb, ae::attributeVolume, 2.0f));
    ASSERT_TRUE(ae::channelSetAttribute(mixer, ae::attributeVolume, 0.5f));
    struct DspSeen {
        float first = 0;
        int calls = 0;
    } seen;
    ASSERT_NE(ae::channelSetDsp(mixer,
                                [](ae::Handle, ae::Handle, void* buffer, std::uint32_t, void* user) {
                                    auto* d = static_cast<DspSeen*>(user);
                                    auto* f = static_cast<float*>(buffer);
                                    d->first = f[0];
                                    ++d->calls;
                                    // The length is fixed to one stereo period of 960 frames and
                                    // the byte count is ignored, so this loop has to change along
                                    // with the period size or the mixer's channel count.
                                    for (int i = 0; i < 960 * 2; ++i) {
                                        f[i] *= 2.0f;
                                    }
                                },
                                &seen),
              0u);
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    at::advance(2);
    const std::vector<float> out = at::takePlayback();
    // Two periods of 960 frames with two interleaved channels give 3840 floats, and the DSP runs
    // once per period on the mixed block.
    ASSERT_EQ(out.size(), 960u * 2 * 2);
    // (0.2 + 0.1 * 2) * 0.5 = 0.2 before the DSP, doubled by it; mono on both sides.
    EXPECT_NEAR(seen.first, 0.2f, 1e-6f);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_NEAR(out[0], 0.4f, 1e-6f);
    EXPECT_NEAR(out[1], 0.4f, 1e-6f);
    EXPECT_NEAR(out.back(), 0.4f, 1e-6f);
}

TEST_F(NullEngine, SilenceWithoutSourcesAndOnNoSound)
{
    ASSERT_TRUE(ae::init(1));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    at::advance(3);
    const std::vector<float> out = at::takePlayback();
    ASSERT_EQ(out.size(), 960u * 2 * 3);
    for (float v : out) {
        // ASSERT stops at the first wrong sample; EXPECT could print thousands of failures.
        ASSERT_EQ(v, 0.0f);
    }
    ae::freeDevice();
    ASSERT_TRUE(ae::init(0));
    ConstSource a;
    const ae::Handle s = ae::streamCreate(48000, 2, ConstSource::proc, &a);
    ASSERT_TRUE(ae::channelPlay(s, false));
    at::advance(2);
    EXPECT_TRUE(at::takePlayback().empty()) << "No sound discards";
    // One pull per period, though no sound server or playback memory takes the data.
    EXPECT_EQ(a.calls, 2) << "but still pulls on the engine's clock";
}

TEST_F(NullEngine, GranulePullsKeepSurplusAndApplyFromNextPull)
{
    ASSERT_TRUE(ae::init(1));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    ConstSource a;
    const ae::Handle s = ae::streamCreate(48000, 1, ConstSource::proc, &a);
    // The granule is set in frames, while the callback is asked in bytes, hence the factor 4 for
    // mono floats below.
    ASSERT_TRUE(ae::channelSetAttribute(s, ae::attributeGranule, 640));
    ASSERT_TRUE(ae::mixerAddChannel(mixer, s, 0));
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    at::advance(2);
    // Period 1 needs 960: asks 1280 (2 x 640), keeps 320; period 2 needs 640 more: asks 640.
    ASSERT_EQ(a.requests.size(), 2u);
    EXPECT_EQ(a.requests[0], 1280u * 4);
    EXPECT_EQ(a.requests[1], 640u * 4);
    float granule = 0;
    ASSERT_TRUE(ae::channelGetAttribute(s, ae::attributeGranule, &granule));
    EXPECT_EQ(granule, 640.0f);
}

TEST_F(NullEngine, VolumeSlidesLinearlyAndSignalsTheEnd)
{
    ASSERT_TRUE(ae::init(1));
    ConstSource a;
    a.value = 1.0f;
    const ae::Handle s = ae::streamCreate(48000, 1, ConstSource::proc, &a);
    SyncLog slides;
    ASSERT_NE(ae::channelSetSync(s, ae::syncSlide, SyncLog::proc, &slides), 0u);
    ASSERT_TRUE(ae::channelSetAttribute(s, ae::attributeVolume, 0.0f));
    // The slide is set before play, so its 20 ms count from the first played frame: 48000 * 0.02 =
    // 960 frames, exactly the first period.
    ASSERT_TRUE(ae::channelSlideAttribute(s, ae::attributeVolume, 1.0f, 20));
    ASSERT_TRUE(ae::channelPlay(s, false));
    at::advance(2);
    const std::vector<float> out = at::takePlayback();
    // 960 frames of slide: the midpoint frame is at half volume.
    EXPECT_NEAR(out[2 * 479], 0.5f, 0.002f);
    // Output is interleaved stereo, so frame n is at 2 * n. Frame n plays at (n + 1) / 960: frame
    // 479 gives 0.5 and frame 959 gives 1.0. Counting from n / 960 would give 0.99896 here and
    // miss the tolerance. Frame 1500 lies in the second period and shows that the volume holds.
    EXPECT_NEAR(out[2 * 959], 1.0f, 1e-5f);
    EXPECT_NEAR(out[2 * 1500], 1.0f, 1e-6f);
    ASSERT_EQ(slides.fired.size(), 1u);
    EXPECT_EQ(slides.fired[0].first, s);
    EXPECT_EQ(slides.fired[0].second, static_cast<std::uint32_t>(ae::attributeVolume));
}

TEST_F(NullEngine, SlideToMinusOneEndsInMixerAndFrees)
{
    ASSERT_TRUE(ae::init(1));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    ConstSource a;
    const ae::Handle s = ae::streamCreate(48000, 1, ConstSource::proc, &a);
    // Added without the auto-free flag, so the free seen below comes from the slide to -1 and not
    // from the mixer.
    ASSERT_TRUE(ae::mixerAddChannel(mixer, s, 0));
    SyncLog ended;
    SyncLog freed;
    ASSERT_NE(ae::mixerChannelSetSync(s, ae::mixerSyncEnd, SyncLog::proc, &ended), 0u);
    ASSERT_NE(ae::channelSetSync(s, ae::syncFree, SyncLog::proc, &freed), 0u);
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    // 70 ms are 3360 frames. Three periods cover 2880, and the slide ends 480 frames into the
    // fourth.
    ASSERT_TRUE(ae::channelSlideAttribute(s, ae::attributeVolume, -1.0f, 70));
    at::advance(3);
    EXPECT_EQ(ae::channelIsActive(s), ae::activePlaying) << "70 ms ends in the fourth period";
    at::advance(1);
    EXPECT_EQ(ended.fired.size(), 1u);
    EXPECT_EQ(freed.fired.size(), 1u);
    EXPECT_EQ(ae::channelIsActive(s), ae::activeStopped);
    // Reads the error left by channelIsActive just above, which reports a stale handle as stopped.
    // Another engine call in between could replace the code.
    EXPECT_EQ(ae::errorCode(), ae::errorHandle) << "the handle is stale now";
    EXPECT_FALSE(ae::streamFree(s));
}

TEST_F(NullEngine, EndedSourceWithAutoFreeAndLoopingSample)
{
    ASSERT_TRUE(ae::init(1));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    ConstSource a;
    a.endAfterCalls = 1;
    const ae::Handle s = ae::streamCreate(48000, 1, ConstSource::proc, &a);
    SyncLog ended;
    SyncLog freed;
    ae::mixerChannelSetSync(s, ae::mixerSyncEnd, SyncLog::proc, &ended);
    ae::channelSetSync(s, ae::syncFree, SyncLog::proc, &freed);
    ASSERT_TRUE(ae::mixerAddChannel(mixer, s, ae::mixerFlagAutoFree));
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    at::advance(2);
    EXPECT_EQ(ended.fired.size(), 1u);
    EXPECT_EQ(freed.fired.size(), 1u);
    // The second period must not ask an ended source again, even though the mixer itself plays on.
    EXPECT_EQ(a.calls, 1);

    // A sample of 300 frames looped: the channel keeps playing and wraps.
    std::vector<float> data(300);
    for (int i = 0; i < 300; ++i) {
        // Each frame gets a value of its own, so an output sample tells which frame of the sample
        // was read.
        data[static_cast<std::size_t>(i)] = static_cast<float>(i) / 300.0f;
    }
    const ae::Handle sample = ae::sampleCreate(300 * 4, 48000, 1, 1, ae::sampleFlagFloat);
    ASSERT_NE(sample, 0u);
    ASSERT_TRUE(ae::sampleSetData(sample, data.data()));
    const ae::Handle ch = ae::sampleGetChannel(sample);
    ASSERT_NE(ch, 0u);
    EXPECT_EQ(ae::channelFlags(ch, ae::flagLoop, ae::flagLoop) & ae::flagLoop, ae::flagLoop);
    // Drops the two periods of the first part, so that index 0 below is the first frame of the
    // looped channel.
    at::takePlayback();
    ASSERT_TRUE(ae::channelPlay(ch, true));
    at::advance(1);
    std::vector<float> out = at::takePlayback();
    // Frame 301 is the second frame of the second pass: 301 - 300 = 1.
    EXPECT_FLOAT_EQ(out[2 * 301], data[1]);
    EXPECT_EQ(ae::channelIsActive(ch), ae::activePlaying);
    // The last argument is the mask of bits to change, so a zero value under the loop mask clears
    // the loop; with a zero mask, as further below, the call only reads. The first period ended 60
    // frames into the fourth pass (960 = 3 * 300 + 60), so 240 frames remain and the channel stops
    // within the next period.
    ae::channelFlags(ch, 0, ae::flagLoop);
    at::advance(2);
    EXPECT_EQ(ae::channelIsActive(ch), ae::activeStopped);
    // A second channel of the same sample is independent; a decoding one plays only in a mixer.
    const ae::Handle ch2 = ae::sampleGetChannel(sample, ae::flagDecode | ae::sampleChannelStream);
    EXPECT_NE(ch2, ch);
    EXPECT_EQ(ae::channelIsActive(ch2), ae::activeStopped);
    EXPECT_FALSE(ae::channelPlay(ch2, false));
    EXPECT_EQ(ae::errorCode(), ae::errorNotAvailable);
    const ae::Handle mixer2 = ae::mixerCreate(48000, 2);
    ASSERT_TRUE(ae::mixerAddChannel(mixer2, ch2, ae::mixerFlagAutoFree));
    ASSERT_TRUE(ae::channelPlay(mixer2, false));
    at::takePlayback();
    at::advance(1);
    out = at::takePlayback();
    EXPECT_FLOAT_EQ(out[2 * 5], data[5]);
    // The period of 960 frames outlasts the sample, and auto-free then makes the handle stale,
    // which this call reports as dataError.
    EXPECT_EQ(ae::channelFlags(ch2, 0, 0), ae::dataError) << "its 300 frames ended in the mixer: freed";
}

TEST_F(NullEngine, DeviceLossFiresOnceOnEachChannelAskingForIt)
{
    ASSERT_TRUE(ae::init(1));
    ASSERT_TRUE(ae::recordInit(0));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    auto proc = [](ae::Handle, const void*, std::uint32_t, void*) -> bool { return true; };
    const ae::Handle rec = ae::recordStart(48000, 1, proc, nullptr);
    SyncLog outLost;
    SyncLog inLost;
    // Neither channel has been started: the sync has to fire on a channel that merely exists on
    // the lost device.
    ae::channelSetSync(mixer, ae::syncDeviceFail, SyncLog::proc, &outLost);
    ae::channelSetSync(rec, ae::syncDeviceFail, SyncLog::proc, &inLost);
    at::losePlayback();
    // The second loss of the same device must fire nothing more, and a playback loss must leave
    // the capture channel alone.
    at::losePlayback();
    EXPECT_EQ(outLost.fired.size(), 1u);
    EXPECT_EQ(inLost.fired.size(), 0u);
    at::loseCapture();
    EXPECT_EQ(inLost.fired.size(), 1u);
}

TEST_F(NullEngine, InitFailuresAndDoubleInit)
{
    at::NullScript s;
    s.failPlaybackOpen = true;
    s.failCaptureOpen = true;
    at::setScript(s);
    EXPECT_FALSE(ae::init(1));
    EXPECT_EQ(ae::errorCode(), ae::errorDevice);
    EXPECT_FALSE(ae::recordInit(0));
    // A failed open must leave nothing half started; otherwise the init further down would be
    // refused as already initialised.
    EXPECT_FALSE(ae::isStarted());
    at::setScript(at::NullScript{});
    EXPECT_TRUE(ae::init(1));
    EXPECT_FALSE(ae::init(1));
    EXPECT_EQ(ae::errorCode(), ae::errorAlreadyInitialised);
    // Options the callers set for compatibility are accepted and change nothing.
    for (int option : {34, 36, 42, 46, 73}) {
        EXPECT_TRUE(ae::setConfig(option, 1));
    }
}

TEST_F(NullEngine, MixerThreadsPullSourcesSideBySide)
{
    ASSERT_TRUE(ae::init(1));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    float threads = 0;
    ASSERT_TRUE(ae::channelGetAttribute(mixer, ae::attributeMixerThreads, &threads));
    EXPECT_EQ(threads, 2.0f);
    struct Meeting {
        std::atomic<int> inside{0};
        bool waitForOther = true;
        std::mutex mutex;
        std::vector<std::thread::id> ids;
    } meeting;
    auto proc = [](ae::Handle, void* buffer, std::uint32_t bytes, void* user) -> std::uint32_t {
        auto* m = static_cast<Meeting*>(user);
        {
            // The lock is held for the push alone. Keeping it during the wait below would shut the
            // other source out, and neither would ever leave.
            std::lock_guard<std::mutex> lock(m->mutex);
            m->ids.push_back(std::this_thread::get_id());
        }
        // The count goes up and is never lowered, so the source that leaves first cannot strand
        // the other in the wait.
        ++m->inside;
        // With two pulling threads both sources are inside at once; one thread would never get here.
        while (m->waitForOther && m->inside < 2) {
            std::this_thread::yield();
        }
        std::memset(buffer, 0, bytes);
        return bytes;
    };
    const ae::Handle a = ae::streamCreate(48000, 1, proc, &meeting);
    const ae::Handle b = ae::streamCreate(48000, 1, proc, &meeting);
    ae::mixerAddChannel(mixer, a, 0);
    ae::mixerAddChannel(mixer, b, 0);
    ASSERT_TRUE(ae::channelPlay(mixer, false));
    at::advance(1);
    ASSERT_EQ(meeting.ids.size(), 2u);
    EXPECT_NE(meeting.ids[0], meeting.ids[1]);

    meeting.waitForOther = false;
    meeting.ids.clear();
    ASSERT_TRUE(ae::channelSetAttribute(mixer, ae::attributeMixerThreads, 1));
    at::advance(3);
    // Three periods with two sources give six entries, and the same thread must serve all of them
    // across the periods.
    ASSERT_EQ(meeting.ids.size(), 6u);
    for (auto id : meeting.ids) {
        EXPECT_EQ(id, meeting.ids.front()) << "one thread pulls them all";
    }
}

TEST_F(NullEngine, SampleIsSizedByWhatDecodesNotByTheHeader)
{
    ASSERT_TRUE(ae::init(1));
    // A 48 kHz mono 16-bit WAV whose header claims about a billion frames over 200 real ones.
    std::vector<unsigned char> wav;
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the host.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            wav.push_back(static_cast<unsigned char>(v >> (8 * i)));
        }
    };
    auto u16 = [&](std::uint16_t v) {
        wav.push_back(static_cast<unsigned char>(v));
        wav.push_back(static_cast<unsigned char>(v >> 8));
    };
    // Copies the four characters without the terminating zero.
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    tag("RIFF");
    u32(0x7ffffff8u);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(48000);
    u32(96000);
    u16(2);
    u16(16);
    tag("data");
    // The header claims 2147483632 bytes, or 1073741816 frames of two bytes, while 400 bytes
    // follow. Sizing the sample by it would take about 4 GB as floats.
    u32(0x7ffffff0u);
    for (int i = 0; i < 200; ++i) {
        // 16384 of 32768 is 0.5, the level expected in the output.
        u16(16384);
    }
    const ae::Handle sample = ae::sampleLoad(wav.data(), wav.size(), 1, 0);
    ASSERT_NE(sample, 0u) << ae::errorCode();
    const ae::Handle ch = ae::sampleGetChannel(sample);
    at::takePlayback();
    ASSERT_TRUE(ae::channelPlay(ch, true));
    at::advance(1);
    const std::vector<float> out = at::takePlayback();
    EXPECT_NEAR(out[2 * 199], 0.5f, 1e-4f);
    EXPECT_EQ(out[2 * 200], 0.0f);
    EXPECT_EQ(ae::channelIsActive(ch), ae::activeStopped) << "it ended after its 200 frames";
}

// Control calls race the periods: a second thread steps the clock while this one builds, changes
// and frees channels, so every snapshot is published while a period may hold the one before it,
// and every free meets a pull that may be running. Bounded in steps, not in time.
TEST_F(NullEngine, ControlCallsWhilePeriodsRunOnAnotherThread)
{
    ASSERT_TRUE(ae::init(1));
    ASSERT_TRUE(ae::recordInit(0));
    struct Source {
        std::atomic<bool> freed { false };
        std::atomic<int> callsAfterFree { 0 };
        std::atomic<int> calls { 0 };
        static std::uint32_t proc(ae::Handle, void* buffer, std::uint32_t bytes, void* user)
        {
            auto* self = static_cast<Source*>(user);
            // The flag is raised after streamFree has returned, so a call counted here began too
            // late. A pull that streamFree itself has to wait for is not counted.
            if (self->freed) {
                ++self->callsAfterFree;
            }
            ++self->calls;
            std::fill_n(static_cast<float*>(buffer), bytes / 4, 0.125f);
            return bytes;
        }
    };
    struct Captured {
        std::atomic<int> granules { 0 };
        static bool proc(ae::Handle, const void*, std::uint32_t, void* user)
        {
            ++static_cast<Captured*>(user)->granules;
            return true;
        }
    } captured;
    const ae::Handle record = ae::recordStart(48000, 1, Captured::proc, &captured);
    ASSERT_NE(record, 0u);
    ASSERT_TRUE(ae::channelPlay(record, false));
    const ae::Handle mixer = ae::mixerCreate(48000, 2);
    ASSERT_TRUE(ae::channelPlay(mixer, false));

    // The clock runs until the last round is done; each round but every fourth waits for a period
    // that started after its channel was playing.
    constexpr int rounds = 200;
    std::vector<std::unique_ptr<Source>> sources; // outlive the clock, also on an early exit
    struct Clock {
        std::atomic<bool> done { false };
        std::atomic<int> periodsRun { 0 };
        // The thread starts as soon as this member is initialised and reads the two counters above
        // at once, so it must stay declared after them.
        std::thread thread { [this] {
            while (!done) {
                // One full granule per step keeps the recording supplied in every period.
                at::pushCapture(std::vector<float>(960, 0.25f));
                at::advance(1);
                ++periodsRun;
            }
        } };
        void stop()
        {
            done = true;
            // The test stops the clock itself and the destructor does so again; a thread already
            // joined must not be joined twice.
            if (thread.joinable()) {
                thread.join();
            }
        }
        ~Clock() { stop(); } // also when an assertion leaves early
    } clock;
    std::atomic<int>& periodsRun = clock.periodsRun;
    for (int round = 0; round < rounds; ++round) {
        sources.push_back(std::make_unique<Source>());
        // The engine holds this address while the vector grows. The objects are allocated one by
        // one, so growing moves the pointers and not the sources.
        Source& source = *sources.back();
        const ae::Handle stream = ae::streamCreate(48000, 1, Source::proc, &source);
        ASSERT_NE(stream, 0u);
        // Even rounds are pulled through the mixer and odd ones straight from the device, so both
        // paths meet the control calls.
        if (round % 2 == 0) {
            ASSERT_TRUE(ae::mixerAddChannel(mixer, stream, 0));
        } else {
            ASSERT_TRUE(ae::channelPlay(stream, false));
        }
        ASSERT_TRUE(ae::channelSetAttribute(stream, ae::attributeVolume, 0.5f));
        ASSERT_TRUE(ae::channelSlideAttribute(stream, ae::attributeVolume, 1.0f, 40));
        ASSERT_TRUE(
            ae::channelSetAttribute(mixer, ae::attributeMixerThreads, static_cast<float>(1 + round % 3)));
        ae::channelIsActive(stream);
        // Two more periods are needed, because the one under way may have begun before the channel
        // was added. At a count of 7, the eighth may be that one; the ninth surely started
        // afterwards.
        const int until = periodsRun.load() + 2;
        // Rounds 3, 7, 11 and so on skip the wait and free the stream right after its setup,
        // perhaps before any pull.
        while (round % 4 != 3 && periodsRun.load() < until) {
            std::this_thread::yield();
        }
        if (round % 2 == 0) {
            ASSERT_TRUE(ae::mixerRemoveChannel(stream));
        }
        ASSERT_TRUE(ae::streamFree(stream));
        source.freed = true;
    }
    // The clock stops before the devices close, so no period runs during the teardown and the
    // counters read below are final.
    clock.stop();
    ASSERT_TRUE(ae::recordFree());
    ASSERT_TRUE(ae::freeDevice());
    int pulled = 0;
    for (const auto& source : sources) {
        EXPECT_EQ(source->callsAfterFree, 0);
        pulled += source->calls > 0 ? 1 : 0;
    }
    // Three rounds in four wait, which is 150 of 200. The others may or may not have been pulled,
    // so this is a lower bound.
    EXPECT_GE(pulled, rounds * 3 / 4) << "every channel a period waited for was pulled";
    EXPECT_GT(captured.granules, 0);
}
