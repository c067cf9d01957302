/*
 * Drives the jitter buffer through push, pop and tick and checks both its answers and the fields
 * that state() exposes. A receiver round pushes what has arrived, pops once and ticks once, and
 * the helpers mark each payload with a four-byte tag so a test can tell which packet came out. The
 * first tests pin single rules with hand-made timestamps. The later ones play seeded network
 * traces, alone, on several threads and in lockstep with libspeexdsp, where the same trace must
 * give the same answers.
 */
#include "jitterbuffer/jitter_buffer.h"

#include "jitter_trace.h"
#include "log_capture.h"
#include "speex_reference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Counts heap allocations while a test asks for it, to show that the steady path allocates
// nothing. AddressSanitizer and ThreadSanitizer bring their own operator new, so the count is
// taken without them.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVANTA_OWN_OPERATOR_NEW 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KORVANTA_OWN_OPERATOR_NEW)
#define KORVANTA_COUNT_ALLOCATIONS 0
#else
#define KORVANTA_COUNT_ALLOCATIONS 1
#endif
namespace {
// Both are atomic because the replaced operator new serves the whole test program, including the
// threads started further down. Their constant initialisation also makes them usable by
// allocations that run before main.
std::atomic<long> g_allocations { 0 };
std::atomic<bool> g_counting { false };
} // namespace

#if KORVANTA_COUNT_ALLOCATIONS
// The default array form of new forwards to this one, so the `new char[]` in makePacket is counted
// as well.
void* operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would look like a failure here, while new must give a
    // non-null pointer even for size zero.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete have to hand it
// back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

// Packet span and pop size of the tests, in timestamp units. It equals the default period of the
// traces, so one pop per round matches one packet sent.
constexpr int step = 20;

// The payload is the tag's own bytes, so the length is 4. Tests that look at a packet after push
// build it here and keep it in a variable.
JitterBufferPacket makePacket(std::uint32_t timestamp, std::int32_t span = step, std::uint32_t tag = 0)
{
    JitterBufferPacket packet;
    packet.data.reset(new char[sizeof(tag)]);
    std::memcpy(packet.data.get(), &tag, sizeof(tag));
    packet.length = sizeof(tag);
    packet.timestamp = timestamp;
    packet.span = span;
    return packet;
}

// Copies instead of casting because the char array need not be aligned for a 32-bit read. The
// packet must hold at least four bytes, so call it only after a pop that answered Packet or on a
// packet from makePacket.
std::uint32_t tagOf(const JitterBufferPacket& packet)
{
    std::uint32_t tag = 0;
    std::memcpy(&tag, packet.data.get(), sizeof(tag));
    return tag;
}

// The packet is a local, so one that the buffer refuses is freed on return and the caller can't
// tell. Only the packet count or the state shows what happened.
void pushPacket(JitterBuffer& buffer, std::uint32_t timestamp, std::int32_t span = step, std::uint32_t tag = 0)
{
    JitterBufferPacket packet = makePacket(timestamp, span, tag);
    buffer.push(packet);
}

// timingOrder lists indexes into timingBuffers with the newest first. The result refers into the
// buffer's own state, so fetch it again after each push, pop or tick.
const TimingBuffer& newestTimings(const JitterBuffer& buffer)
{
    return buffer.state().timingBuffers[buffer.state().timingOrder[0]];
}

int totalTimings(const JitterBuffer& buffer)
{
    int total = 0;
    for (const TimingBuffer& t : buffer.state().timingBuffers) {
        total += t.currCount;
    }
    return total;
}

TEST(JitterBufferTest, PopOnNewOrResetBufferMissesAndStaysInResetState)
{
    JitterBuffer buffer(step);
    JitterBufferPacket out;
    out.length = 77;
    EXPECT_EQ(buffer.pop(out, step), JitterBuffer::Missing);
    EXPECT_EQ(out.timestamp, 0u);
    EXPECT_EQ(out.span, 0);
    EXPECT_EQ(out.length, 77u); // a miss in the reset state leaves the length alone
    EXPECT_TRUE(buffer.state().resetState);
}

TEST(JitterBufferTest, AfterResetEveryPacketEntersAndTheEarliestPlaysFirst)
{
    JitterBuffer buffer(step);
    pushPacket(buffer, 5000, step, 1);
    pushPacket(buffer, 100, step, 2); // would be hopelessly late in the normal state
    pushPacket(buffer, 4000, step, 3);
    EXPECT_EQ(buffer.bufferedPacketCount(), 3);
    JitterBufferPacket out;
    ASSERT_EQ(buffer.pop(out, step), JitterBuffer::Packet);
    EXPECT_EQ(out.timestamp, 100u);
    EXPECT_EQ(tagOf(out), 2u);
    EXPECT_FALSE(buffer.state().resetState);
    // The play-out point follows the packet played, 100 + 20, and not the packets that were pushed
    // before it.
    EXPECT_EQ(buffer.state().pointerTimestamp, 120u);
}

TEST(JitterBufferTest, HopelesslyLatePacketStaysWithTheCaller)
{
    JitterBuffer buffer(step);
    pushPacket(buffer, 1000);
    JitterBufferPacket out;
    ASSERT_EQ(buffer.pop(out, step), JitterBuffer::Packet);
    buffer.tick();
    // The first pop leaves the play-out point at 1020 and each of the five misses adds 20, which
    // makes 1120. Five misses are also few enough that the next push doesn't reset the buffer,
    // which would let the late packet in.
    for (int i = 0; i < 5; ++i) {
        buffer.pop(out, step);
        buffer.tick();
    }
    JitterBufferPacket late = makePacket(1000 + 20, step, 9);
    buffer.push(late); // 1020 + 20 + 20 is before the play-out point 1120
    ASSERT_NE(late.data, nullptr);
    EXPECT_EQ(late.length, 4u);
    EXPECT_EQ(tagOf(late), 9u);
    EXPECT_EQ(buffer.bufferedPacketCount(), 0);
}

TEST(JitterBufferTest, FullBufferEvictsTheEarliestPacket)
{
    JitterBuffer buffer(step);
    for (std::uint32_t i = 0; i < 200; ++i) {
        // 37 and 200 share no factor, so the product modulo 200 visits each slot once in scattered
        // order: i = 1 gives 10740 and i = 6 gives 222 % 200 = 22, so 10440. The earliest packet
        // is therefore found by timestamp and not by position.
        pushPacket(buffer, 10000 + ((i * 37) % 200) * step, step, i);
    }
    EXPECT_EQ(buffer.bufferedPacketCount(), 200);
    pushPacket(buffer, 10000 + 500 * step, step, 999);
    EXPECT_EQ(buffer.bufferedPacketCount(), 200);
    JitterBufferPacket out;
    ASSERT_EQ(buffer.pop(out, step), JitterBuffer::Packet);
    EXPECT_EQ(out.timestamp, 10000u + step); // 10000 was evicted
}

TEST(JitterBufferTest, TwentyOneMissesMakeTheNextPushReset)
{
    JitterBuffer buffer(step);
    pushPacket(buffer, 0);
    JitterBufferPacket out;
    buffer.pop(out, step);
    buffer.tick();
    for (int i = 0; i < 21; ++i) {
        // Any answer without a packet will do, since the test is about the count of losses and not
        // about how each one is reported.
        EXPECT_NE(buffer.pop(out, step), JitterBuffer::Packet);
        buffer.tick();
    }
    EXPECT_EQ(buffer.state().lostCount, 21);
    // 90000 is far ahead of the play-out point, so in the normal state the next pop would miss. It
    // returns the packet at once only because the push reset the buffer, which also cleared the
    // loss count.
    pushPacket(buffer, 90000, step, 5);
    EXPECT_TRUE(buffer.state().resetState);
    EXPECT_EQ(buffer.state().lostCount, 0);
    ASSERT_EQ(buffer.pop(out, step), JitterBuffer::Packet);
    EXPECT_EQ(tagOf(out), 5u);
}

TEST(JitterBufferTest, LossHoldoffSuppressesLossCounting)
{
    JitterBuffer buffer(step);
    pushPacket(buffer, 0);
    JitterBufferPacket out;
    buffer.pop(out, step);
    buffer.tick();
    // The holdoff is in timestamp units and each missed pop uses up its span: 400 / 20 covers
    // exactly the 20 pops below, and the one after them is the first to count as a loss.
    buffer.setLossHoldoff(400);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(buffer.pop(out, step), JitterBuffer::Missing) << i;
        EXPECT_EQ(out.span, step);
        EXPECT_EQ(buffer.state().lostCount, 0);
        buffer.tick();
    }
    EXPECT_EQ(buffer.state().lossHoldoff, 0);
    buffer.pop(out, step);
    EXPECT_EQ(buffer.state().lostCount, 1);
}

TEST(JitterBufferTest, ControlRequests)
{
    LogCapture& logs = LogCapture::instance();
    JitterBuffer buffer(step);
    EXPECT_EQ(buffer.state().maxLateRate, 4);
    EXPECT_EQ(buffer.state().windowSize, 1000);
    EXPECT_EQ(buffer.state().subwindowSize, 333);

    // The member pointer names the state field a request must change, so one loop checks several
    // requests.
    struct Case {
        int request;
        int value;
        std::int32_t JitterBufferState::*member;
    };
    const Case cases[] = {
        { 0, 7, &JitterBufferState::bufferMargin },
        { 2, 10, &JitterBufferState::delayStep },
        { 3, 30, &JitterBufferState::concealmentSize },
        { 5, 12, &JitterBufferState::lateCost },
    };
    for (const Case& c : cases) {
        buffer.setCtl(c.request, c.value);
        EXPECT_EQ(buffer.state().*(c.member), c.value) << c.request;
    }
    // A higher tolerated late rate shortens the window: the figures fit 4000 / rate, so 4 gives
    // 1000 and 10 gives 400. The subwindow is a third of it, rounded down to 333 and 133.
    buffer.setCtl(4, 10);
    EXPECT_EQ(buffer.state().windowSize, 400);
    EXPECT_EQ(buffer.state().subwindowSize, 133);

    // A byte copy of the whole state, taken after the valid requests, so a change to any field by
    // the two requests below shows up.
    const std::string before(reinterpret_cast<const char*>(&buffer.state()), sizeof(JitterBufferState));
    logs.clear();
    // Request 1 is ignored without a log record, whereas 6 is reported once as unknown. Neither
    // may alter the state.
    buffer.setCtl(1, 12345);
    EXPECT_TRUE(logs.records().empty());
    buffer.setCtl(6, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&buffer.state()), sizeof(JitterBufferState)), before);
    const auto unknown = logs.withMessage("Unknown ctl request");
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].field("request"), "6");

    // The step size sets both fields at once and overrides the 10 and 30 given to them separately
    // above.
    buffer.setStepSize(40);
    EXPECT_EQ(buffer.state().delayStep, 40);
    EXPECT_EQ(buffer.state().concealmentSize, 40);
}

TEST(JitterBufferTest, MissRoundsTheSpanDownToTheConcealmentSize)
{
    JitterBuffer buffer(step);
    pushPacket(buffer, 0);
    JitterBufferPacket out;
    buffer.pop(out, step);
    buffer.tick();
    const std::uint32_t pointer = buffer.state().pointerTimestamp;
    // 45 holds two whole concealment units of 20, so the miss covers 40. The play-out point
    // advances by the span reported and not by the span asked for, so the caller has to go by
    // out.span.
    ASSERT_EQ(buffer.pop(out, 45), JitterBuffer::Missing);
    EXPECT_EQ(out.span, 40);
    EXPECT_EQ(out.timestamp, pointer);
    EXPECT_EQ(buffer.state().pointerTimestamp, pointer + 40);
}

TEST(JitterBufferTest, DelayIsNotRaisedOnFewTimingsNorChangedWithoutAny)
{
    JitterBuffer buffer(step);
    // Without any timing the delay never moves.
    for (std::uint32_t i = 0; i < 5; ++i) {
        pushPacket(buffer, i * step);
    }
    JitterBufferPacket out;
    for (int i = 0; i < 5; ++i) {
        buffer.pop(out, step);
        const std::uint32_t pointer = buffer.state().pointerTimestamp;
        buffer.tick();
        EXPECT_EQ(buffer.state().pointerTimestamp, pointer);
    }
    // These packets all came in before the first pop, while the buffer was in its reset state, and
    // such arrivals leave no timing.
    EXPECT_EQ(totalTimings(buffer), 0);

    // Packets arriving very early (positive timings) ask for less delay; with fewer than 40
    // timings the buffer does not apply it.
    for (std::uint32_t i = 5; i < 30; ++i) {
        pushPacket(buffer, i * step + 1000);
    }
    for (int i = 0; i < 20; ++i) {
        buffer.pop(out, step);
        const std::uint32_t pointer = buffer.state().pointerTimestamp;
        buffer.tick();
        ASSERT_LT(totalTimings(buffer), 40);
        // The unsigned difference is read as signed so that a step back counts as negative instead
        // of as a huge advance. Only an advance during tick would mean that time was skipped to
        // cut the delay.
        EXPECT_FALSE(static_cast<std::int32_t>(buffer.state().pointerTimestamp - pointer) > 0) << i;
    }
}

TEST(JitterBufferTest, TimingsAreClampedToSixteenBits)
{
    JitterBuffer buffer(step);
    pushPacket(buffer, 100000);
    JitterBufferPacket out;
    buffer.pop(out, step);
    buffer.tick();
    pushPacket(buffer, 0); // late by about 100000
    // The bound is symmetric, -32767 and not -32768. The late packet is timed at push, without a
    // pop.
    EXPECT_EQ(newestTimings(buffer).timing[0], -32767);

    JitterBuffer early(step);
    // The margin is part of the timing, so a large negative one produces an extreme value without
    // needing extreme timestamps.
    early.setCtl(JitterBuffer::Margin, -100000);
    pushPacket(early, 0);
    early.pop(out, step);
    early.tick();
    // A second packet is needed because the first arrived in the reset state and gave no timing.
    // This one is timed when it is popped.
    pushPacket(early, 20);
    early.pop(out, step); // timing = 20 - 20 + 100000
    EXPECT_EQ(newestTimings(early).timing[newestTimings(early).filled - 1], 32767);
}

TEST(JitterBufferTest, DrainEmptiesTheBuffer)
{
    JitterBuffer empty(step);
    EXPECT_EQ(empty.drain(), 0);
    EXPECT_TRUE(empty.state().resetState);
    EXPECT_EQ(empty.bufferedPacketCount(), 0);

    // Contiguous packets: the last pop found one, which stays as the only packet.
    JitterBuffer contiguous(step);
    for (std::uint32_t i = 0; i < 4; ++i) {
        pushPacket(contiguous, i * step, step, i);
    }
    // The result counts the packets drained, including the one that is left in the buffer, so it
    // is 4 while the packet count is 1.
    EXPECT_EQ(contiguous.drain(), 4);
    EXPECT_TRUE(contiguous.state().resetState);
    ASSERT_EQ(contiguous.bufferedPacketCount(), 1);
    JitterBufferPacket out;
    ASSERT_EQ(contiguous.pop(out, step), JitterBuffer::Packet);
    EXPECT_EQ(tagOf(out), 3u);

    // With gaps the last pop misses, and nothing is left.
    JitterBuffer gaps(step);
    pushPacket(gaps, 0);
    pushPacket(gaps, 100);
    pushPacket(gaps, 200);
    EXPECT_EQ(gaps.drain(), 3);
    EXPECT_EQ(gaps.bufferedPacketCount(), 0);
    EXPECT_TRUE(gaps.state().resetState);
}

TEST(JitterBufferTest, TimestampsOrderAcrossTheWrap)
{
    JitterBuffer buffer(step);
    // The start is 51 below the wrap, so packets 0 to 2 lie under it and packet 3 gets 60 - 51 =
    // 9. Plain numeric order would play 3, 4 and 5 first.
    const std::uint32_t start = 0xFFFFFFFFu - 50;
    for (std::uint32_t i = 0; i < 6; ++i) {
        pushPacket(buffer, start + i * step, step, i);
    }
    JitterBufferPacket out;
    for (std::uint32_t i = 0; i < 6; ++i) {
        ASSERT_EQ(buffer.pop(out, step), JitterBuffer::Packet);
        EXPECT_EQ(tagOf(out), i);
        buffer.tick();
    }
}

TEST(JitterBufferTest, StartOffsetIsLoggedAndBuffered)
{
    LogCapture& logs = LogCapture::instance();
    JitterBuffer buffer(step);
    pushPacket(buffer, 0);
    pushPacket(buffer, 25);
    JitterBufferPacket out;
    buffer.pop(out, step);
    buffer.tick();
    logs.clear();
    ASSERT_EQ(buffer.pop(out, 40), JitterBuffer::Packet); // starts 5 after the play-out point
    const auto records = logs.withMessage("unexpected packet start offset");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("startOffset"), "5");
    // After the first pop the play-out point is 20, and the packet covers 25 to 45 of the 40 units
    // asked for. The balance is its span less the request plus the start offset, here -15.
    EXPECT_EQ(buffer.state().buffered, 20 - 40 + 5);
}

// --- seeded traces ------------------------------------------------------------------------

struct PlayResult {
    std::vector<std::uint32_t> played; // sequence numbers in play order
    std::vector<std::int64_t> delays; // receiver clock minus played timestamp
    // Indexed by the answer code itself, so pop's codes have to stay within 0 to 2.
    int answers[3] = {};
};

// Plays a trace on a simulated receiver clock that moves one step per round, so the result depends
// on the trace alone and not on real time. An empty trace never enters the loop, which keeps the
// trace.back() inside it valid.
PlayResult play(const std::vector<jittertrace::Arrival>& trace, std::uint32_t startTimestamp)
{
    JitterBuffer buffer(step);
    PlayResult result;
    std::size_t next = 0;
    std::int64_t now = trace.empty() ? 0 : trace.front().time;
    JitterBufferPacket out;
    while (next < trace.size() || buffer.bufferedPacketCount() > 0) {
        // Everything due by now goes in before the pop, so a packet arriving exactly at a round
        // can still be played in it.
        while (next < trace.size() && trace[next].time <= now) {
            JitterBufferPacket in = makePacket(trace[next].timestamp, step, trace[next].sequence);
            buffer.push(in);
            ++next;
        }
        const int answer = buffer.pop(out, step);
        ++result.answers[answer];
        if (answer == JitterBuffer::Packet) {
            result.played.push_back(tagOf(out));
            // The subtraction is done in 32 bits before widening, which keeps it right across the
            // wrap. With a start of 0xFFFFFFFF - 20000, packet 1001 carries timestamp 19, and 19
            // minus the start is 20020 again.
            result.delays.push_back(now - static_cast<std::int64_t>(out.timestamp - startTimestamp));
        }
        buffer.tick();
        now += step;
        // Gives up 100 s after the last arrival, so a buffer that never empties ends the test
        // instead of hanging it.
        if (now > trace.back().time + 100000) {
            break;
        }
    }
    return result;
}

TEST(JitterBufferTest, SeededTracesPlayEachPacketAtMostOnceInOrder)
{
    struct Case {
        const char* name;
        jittertrace::Profile profile;
    };
    auto profile = [](std::uint32_t seed, int jitter, double loss, double burst, double reorder, double duplicate,
                       std::uint32_t start) {
        jittertrace::Profile p;
        p.seed = seed;
        p.jitter = jitter;
        p.loss = loss;
        p.burst = burst;
        p.reorder = reorder;
        p.duplicate = duplicate;
        p.startTimestamp = start;
        return p;
    };
    // The wrap case starts 20000 below the top of the range, so its timestamps wrap after packet
    // 1000 of 2000, in the middle of play.
    const Case cases[] = {
        { "clean", profile(1, 0, 0, 0, 0, 0, 0) },
        { "jitter", profile(2, 80, 0, 0, 0, 0, 0) },
        { "loss", profile(3, 30, 0.1, 0, 0, 0, 0) },
        { "bursts", profile(4, 20, 0.01, 0.01, 0, 0, 0) },
        { "reorder", profile(5, 20, 0, 0, 0.2, 0, 0) },
        { "duplicates", profile(6, 40, 0, 0, 0, 0.2, 0) },
        { "everything", profile(7, 120, 0.05, 0.005, 0.1, 0.1, 0) },
        { "wrap", profile(8, 60, 0.02, 0.002, 0.05, 0.05, 0xFFFFFFFFu - 20000) },
    };
    for (const Case& c : cases) {
        const auto trace = jittertrace::make(c.profile);
        const PlayResult result = play(trace, c.profile.startTimestamp);
        ASSERT_FALSE(result.played.empty()) << c.name;
        for (std::size_t i = 1; i < result.played.size(); ++i) {
            // Strictly rising sequence numbers prove order and the absence of repeats in one
            // check. Timestamps wouldn't serve, as they wrap in the last case.
            ASSERT_LT(result.played[i - 1], result.played[i]) << c.name << " at " << i;
        }
        // Most of what arrived is played.
        EXPECT_GT(result.played.size(), trace.size() / 2) << c.name;
    }
}

// Each call's owner serialises a buffer, but the buffers of different streams run on different
// threads at once: they share nothing, so every one plays its trace exactly as it does alone.
TEST(JitterBufferTest, BuffersOnSeparateThreadsPlayAsTheyDoAlone)
{
    constexpr int streams = 6;
    std::vector<std::vector<jittertrace::Arrival>> traces;
    std::vector<PlayResult> alone;
    for (int i = 0; i < streams; ++i) {
        jittertrace::Profile p;
        p.seed = 100 + static_cast<std::uint32_t>(i);
        p.packets = 1500;
        p.jitter = 20 * i;
        p.loss = 0.02 * i;
        p.reorder = 0.05;
        traces.push_back(jittertrace::make(p));
        alone.push_back(play(traces.back(), 0));
    }
    // Sized before the threads start, so each one assigns to its own element and nothing is moved
    // while they run.
    std::vector<PlayResult> together(streams);
    std::vector<std::thread> threads;
    for (int i = 0; i < streams; ++i) {
        // The index is captured by value because the loop changes it while the threads are
        // running. The traces are only read.
        threads.emplace_back(
            [&, i] { together[static_cast<std::size_t>(i)] = play(traces[static_cast<std::size_t>(i)], 0); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < streams; ++i) {
        EXPECT_EQ(together[i].played, alone[i].played) << i;
        EXPECT_EQ(together[i].delays, alone[i].delays) << i;
    }
}

TEST(JitterBufferTest, StationaryTraceSettlesItsDelay)
{
    jittertrace::Profile p;
    p.seed = 11;
    p.packets = 6000;
    p.jitter = 60;
    const auto trace = jittertrace::make(p);
    const PlayResult result = play(trace, 0);
    ASSERT_GT(result.delays.size(), 1000u);
    std::int64_t low = result.delays.back();
    std::int64_t high = low;
    // The first half is left out to give the buffer time to adapt.
    for (std::size_t i = result.delays.size() / 2; i < result.delays.size(); ++i) {
        low = std::min(low, result.delays[i]);
        high = std::max(high, result.delays[i]);
    }
    // Clock and timestamps both move in steps of 20, so delays differ by multiples of 20 and this
    // allows two neighbouring values at most, although the network jitter is up to 60.
    EXPECT_LE(high - low, step);
}

TEST(JitterBufferTest, SteadyStreamAllocatesNothing)
{
    if (!KORVANTA_COUNT_ALLOCATIONS) {
        GTEST_SKIP() << "allocations are counted in builds without a sanitizer";
    }
    JitterBuffer buffer(step);
    std::vector<JitterBufferPacket> packets;
    for (std::uint32_t i = 0; i < 500; ++i) {
        // Payloads are allocated here, before counting starts, so only what the buffer itself
        // allocates is seen.
        packets.push_back(makePacket(i * step, step, i));
    }
    JitterBufferPacket out;
    out.data.reset(new char[4]);
    g_allocations = 0;
    g_counting = true;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        buffer.push(packets[i]);
        // The first three packets are only pushed, after which each round adds one and takes one,
        // leaving three buffered.
        if (i >= 3) {
            buffer.pop(out, step);
            buffer.tick();
        }
    }
    // Counting stops before the check because the test framework may allocate too.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

// --- against libspeexdsp --------------------------------------------------------------------

TEST(JitterBufferTest, AnswersLikeSpeexDsp)
{
    struct Case {
        const char* name;
        std::uint32_t seed;
        int jitter;
        double loss, burst, reorder, duplicate;
        std::uint32_t start;
        int margin, lateCost, maxLateRate;
    };
    const Case cases[] = {
        { "clean", 21, 0, 0, 0, 0, 0, 0, 0, 0, 4 },
        { "jitter", 22, 100, 0, 0, 0, 0, 0, 0, 0, 4 },
        { "loss and bursts", 23, 40, 0.08, 0.01, 0, 0, 0, 0, 0, 4 },
        { "reorder and duplicates", 24, 50, 0.02, 0, 0.2, 0.2, 0, 0, 0, 4 },
        { "wrap", 25, 70, 0.03, 0.003, 0.05, 0.05, 0xFFFFFFFFu - 30000, 0, 0, 4 },
        { "late cost", 26, 90, 0.05, 0.005, 0.1, 0.05, 0, 0, 25, 4 },
        { "margin and rate", 27, 90, 0.05, 0.005, 0.1, 0.05, 0, 10, 0, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jittertrace::Profile p;
        p.seed = c.seed;
        p.packets = 3000;
        p.jitter = c.jitter;
        p.loss = c.loss;
        p.burst = c.burst;
        p.reorder = c.reorder;
        p.duplicate = c.duplicate;
        p.startTimestamp = c.start;
        const auto trace = jittertrace::make(p);

        JitterBuffer ours(step);
        SpeexReference theirs(step);
        // Both sides get the same three settings before the first packet, as a difference in any
        // of them would make the answers drift apart.
        ours.setCtl(JitterBuffer::Margin, c.margin);
        theirs.setMargin(c.margin);
        ours.setCtl(JitterBuffer::LateCost, c.lateCost);
        theirs.setLateCost(c.lateCost);
        ours.setCtl(JitterBuffer::MaxLateRate, c.maxLateRate);
        theirs.setMaxLateRate(c.maxLateRate);

        std::size_t next = 0;
        std::int64_t now = trace.front().time;
        JitterBufferPacket out;
        int compared = 0;
        // The 200 rounds beyond the packets sent add 4 s, so late arrivals and a long run of
        // misses at the end are compared as well.
        for (int round = 0; round < p.packets + 200; ++round, now += step) {
            while (next < trace.size() && trace[next].time <= now) {
                JitterBufferPacket in = makePacket(trace[next].timestamp, step, trace[next].sequence);
                // The reference is fed first, while the payload is certain to be still in the
                // packet, since our push may take it.
                theirs.push(in.data.get(), static_cast<std::uint32_t>(in.length), in.timestamp, in.span);
                ours.push(in);
                ++next;
            }
            const int answer = ours.pop(out, step);
            const SpeexReference::Answer expected = theirs.pop(step);
            // The codes are compared as plain numbers, so our answer values must equal the
            // library's. The first mismatch ends the test, because every later round would build
            // on a state that already differs.
            ASSERT_EQ(answer, expected.code) << "round " << round;
            ASSERT_EQ(out.timestamp, expected.timestamp) << "round " << round;
            ASSERT_EQ(out.span, expected.span) << "round " << round;
            if (answer == JitterBuffer::Packet) {
                // Lengths are compared only for a packet: without one the reference reports 0,
                // while ours can leave the caller's old length in place.
                ASSERT_EQ(out.length, expected.length);
                ASSERT_EQ(std::string(out.data.get(), out.length), std::string(expected.bytes.begin(), expected.bytes.end()));
            }
            ours.tick();
            theirs.tick();
            ++compared;
        }
        EXPECT_GT(compared, 3000);
    }
}

} // namespace
