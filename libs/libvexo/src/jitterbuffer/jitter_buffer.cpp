/*
 * Reorders timestamped packets for playout and steers the delay by how early or late they arrived.
 * push() stores a packet together with the stream time expected then, nextStop; pop() hands out
 * what fits the play pointer and records the packet's earliness. computeOptDelay() turns those
 * timings into a correction, applied by tick() through updateDelay() or by a pop() that finds
 * nothing. tick() belongs after the pop() of a playout step, since it derives nextStop from the
 * pointer and the `buffered` amount pop() left. Nothing here locks, so callers must serialise
 * access.
 */
#include "jitterbuffer/jitter_buffer.h"

#include "core/flog.h"

#include <algorithm>

namespace {

constexpr int slotCount = JitterBufferState::slotCount;
constexpr int bufferCount = JitterBufferState::timingBufferCount;
constexpr int candidateCount = 40; // delays examined per decision
// High enough that lateness outweighs delay until computeOptDelay() has measured a spread: with
// windowSize 1000 and 10 timings the factor is 32000 * 1000 / 10 = 3200000.
constexpr std::int32_t autoTradeoffAfterReset = 32000;
// The 21st counted miss in a row makes the next push() start over; a delivered packet sets the
// count back to 0.
constexpr std::int32_t maxConsecutiveMisses = 20;

// Timestamps wrap at 2^32: every comparison is made on the signed 32-bit difference.
std::int32_t diff(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b); }
// For a = 4294967290 and b = 10 the difference is -16, so a is earlier despite being the larger
// number. This holds while the two are less than 2^31 apart.
bool before(std::uint32_t a, std::uint32_t b) { return diff(a, b) < 0; }
bool notAfter(std::uint32_t a, std::uint32_t b) { return diff(a, b) <= 0; }
bool after(std::uint32_t a, std::uint32_t b) { return diff(a, b) > 0; }
bool notBefore(std::uint32_t a, std::uint32_t b) { return diff(a, b) >= 0; }
std::uint32_t plus(std::uint32_t timestamp, std::int32_t span)
{
    return timestamp + static_cast<std::uint32_t>(span);
}

// Rounds towards minus infinity to a multiple of step (step >= 1).
std::int32_t roundDown(std::int32_t x, std::int32_t step)
{
    // The % operator truncates towards zero, so negatives are lowered first: -25 with step 20
    // becomes -44, whose remainder -4 gives -40.
    if (x < 0) {
        x = x - step + 1;
    }
    return x - (x % step);
}

void clearTimingBuffer(TimingBuffer& buffer)
{
    buffer.filled = 0;
    buffer.currCount = 0;
}

// Keeps timings ascending and, once full, only the smallest, because the latest packets decide the
// delay. currCount also counts the timings not kept.
void addTiming(TimingBuffer& buffer, std::int16_t timing)
{
    if (buffer.filled >= TimingBuffer::capacity && timing >= buffer.timing[buffer.filled - 1]) {
        ++buffer.currCount;
        return;
    }
    int pos = 0;
    while (pos < buffer.filled && timing >= buffer.timing[pos]) {
        ++pos;
    }
    if (pos < buffer.filled) {
        int moved = buffer.filled - pos;
        // The largest entry is overwritten when full. The early return above guarantees pos <
        // filled in that case, so the write below stays inside the arrays.
        if (buffer.filled == TimingBuffer::capacity) {
            --moved;
        }
        std::copy_backward(buffer.timing + pos, buffer.timing + pos + moved, buffer.timing + pos + moved + 1);
        std::copy_backward(buffer.counts + pos, buffer.counts + pos + moved, buffer.counts + pos + moved + 1);
    }
    buffer.timing[pos] = timing;
    buffer.counts[pos] = static_cast<std::int16_t>(buffer.currCount);
    ++buffer.currCount;
    if (buffer.filled < TimingBuffer::capacity) {
        ++buffer.filled;
    }
}

} // namespace

JitterBuffer::JitterBuffer(int stepSize)
    : _state(new JitterBufferState())
{
    _state->delayStep = stepSize;
    _state->concealmentSize = stepSize;
    _state->bufferMargin = 0;
    _state->lateCost = 0;
    // Set through setCtl because the window sizes derive from it: 4000 / 4 gives a windowSize of
    // 1000.
    setCtl(MaxLateRate, 4);
    reset();
}

JitterBuffer::~JitterBuffer() = default;

// Drops packets and timing history but keeps the settings made through setCtl. While resetState is
// set the zeroed timestamps are no real positions; the next pop() that finds a packet sets them.
void JitterBuffer::reset()
{
    JitterBufferState& s = *_state;
    for (JitterBufferPacket& slot : s.packets) {
        slot.data.reset();
    }
    s.pointerTimestamp = 0;
    s.nextStop = 0;
    s.resetState = true;
    s.lostCount = 0;
    s.buffered = 0;
    s.autoTradeoff = autoTradeoffAfterReset;
    s.lossHoldoff = 0;
    for (int i = 0; i < bufferCount; ++i) {
        clearTimingBuffer(s.timingBuffers[i]);
        s.timingOrder[i] = static_cast<std::uint8_t>(i);
    }
}

void JitterBuffer::setCtl(int request, int value)
{
    JitterBufferState& s = *_state;
    switch (request) {
    case Margin:
        s.bufferMargin = value;
        break;
    case NoOp:
        break;
    case DelayStep:
        s.delayStep = value;
        break;
    case ConcealmentSize:
        s.concealmentSize = value;
        break;
    case MaxLateRate:
        s.maxLateRate = value;
        // Must not be 0, as it divides here. A higher rate shortens the history: 10 gives 400
        // timings.
        s.windowSize = 4000 / value;
        s.subwindowSize = s.windowSize / bufferCount;
        break;
    case LateCost:
        s.lateCost = value;
        break;
    default:
        FLOG_DEBUG << "Unknown ctl request" << flog::field("request", request);
        break;
    }
}

void JitterBuffer::setStepSize(int span)
{
    setCtl(DelayStep, span);
    setCtl(ConcealmentSize, span);
}

void JitterBuffer::setLossHoldoff(int span) { _state->lossHoldoff = span; }

int JitterBuffer::bufferedPacketCount() const
{
    return static_cast<int>(std::count_if(std::begin(_state->packets), std::end(_state->packets),
        [](const JitterBufferPacket& slot) { return slot.data != nullptr; }));
}

// Records how early (positive) or late (negative) a packet was. timingOrder runs from newest to
// oldest; once the newest buffer has counted subwindowSize timings, the oldest is emptied and
// takes its place, so history fades one subwindow at a time.
void JitterBuffer::updateTimings(std::int32_t timing)
{
    JitterBufferState& s = *_state;
    // Timings are stored in 16 bits; a larger gap would change sign in the cast.
    timing = std::clamp(timing, -32767, 32767);
    if (s.timingBuffers[s.timingOrder[0]].currCount >= s.subwindowSize) {
        const std::uint8_t oldest = s.timingOrder[bufferCount - 1];
        for (int i = bufferCount - 1; i >= 1; --i) {
            s.timingOrder[i] = s.timingOrder[i - 1];
        }
        s.timingOrder[0] = oldest;
        clearTimingBuffer(s.timingBuffers[oldest]);
    }
    addTiming(s.timingBuffers[s.timingOrder[0]], static_cast<std::int16_t>(timing));
}

// Keeps the history valid after a delay change; unshifted, it would ask for the same correction
// again.
void JitterBuffer::shiftTimings(std::int32_t amount)
{
    for (TimingBuffer& buffer : _state->timingBuffers) {
        for (int j = 0; j < buffer.filled; ++j) {
            buffer.timing[j] += amount;
        }
    }
}

// Tries the timings from the latest packet upwards as corrections, negative meaning more delay.
// Each costs the delay it adds plus lateFactor per packet it would leave late. Timings -40, 0 and
// 20 with delayStep 20 and lateFactor 10 cost 40, 10 and 40, so the result is 0; with lateFactor
// 50 they cost 40, 50 and 280, giving -40.
std::int16_t JitterBuffer::computeOptDelay()
{
    JitterBufferState& s = *_state;
    const TimingBuffer* buffers = s.timingBuffers;
    int total = 0;
    for (int i = 0; i < bufferCount; ++i) {
        total += buffers[i].currCount;
    }
    if (total == 0) {
        return 0;
    }
    const float lateFactor = s.lateCost != 0 ? static_cast<float>(s.lateCost) * 100.0f / static_cast<float>(total)
                                             : static_cast<float>(s.autoTradeoff * s.windowSize / total);
    int pos[bufferCount] = {};
    std::int32_t bestCost = 2147483647;
    std::int16_t opt = 0;
    int late = 0;
    bool penaltyTaken = false;
    std::int32_t first = 0;
    std::int32_t last = 0;
    for (int i = 0; i < candidateCount; ++i) {
        // Each buffer is sorted, so taking the smallest head visits all kept timings in ascending
        // order.
        int next = -1;
        std::int32_t latest = 32767;
        for (int j = 0; j < bufferCount; ++j) {
            if (pos[j] < buffers[j].filled && buffers[j].timing[pos[j]] < latest) {
                next = j;
                latest = buffers[j].timing[pos[j]];
            }
        }
        if (next == -1) {
            break;
        }
        if (i == 0) {
            first = latest;
        }
        last = latest;
        latest = roundDown(latest, s.delayStep);
        ++pos[next];
        const auto cost = static_cast<std::int32_t>(static_cast<float>(-latest) + lateFactor * static_cast<float>(late));
        if (cost < bestCost) {
            bestCost = cost;
            opt = static_cast<std::int16_t>(latest);
        }
        ++late;
        // A one-time surcharge on the candidates after the first non-negative one, so lowering the
        // delay needs a clear gain.
        if (latest >= 0 && !penaltyTaken) {
            penaltyTaken = true;
            late += 4;
        }
    }
    // A wide spread makes lateness dearer at the next call: 400 gives 1 + 400 / 40 = 11.
    s.autoTradeoff = 1 + (last - first) / candidateCount;
    // Fewer than 40 timings may raise the delay but not lower it.
    if (total < candidateCount && opt > 0) {
        return 0;
    }
    return opt;
}

// For a correction of -40 at pointer 1000, the pointer drops to 960 and the next pop() returns an
// Insertion of 40 that brings it back to 1000. A positive correction skips stream time instead.
void JitterBuffer::updateDelay()
{
    JitterBufferState& s = *_state;
    const std::int16_t opt = computeOptDelay();
    if (opt < 0) {
        shiftTimings(-opt);
        s.pointerTimestamp = plus(s.pointerTimestamp, opt);
        s.interpRequested = -opt;
    } else if (opt > 0) {
        shiftTimings(-opt);
        s.pointerTimestamp = plus(s.pointerTimestamp, opt);
    }
}

void JitterBuffer::push(JitterBufferPacket& packet)
{
    JitterBufferState& s = *_state;
    if (!packet.data) {
        return; // nothing to store: an empty slot reads as free
    }
    if (!s.resetState) {
        for (JitterBufferPacket& slot : s.packets) {
            if (slot.data && notAfter(plus(slot.timestamp, slot.span), s.pointerTimestamp)) {
                slot.data.reset();
            }
        }
    }
    bool late = false;
    // Recorded now because a late packet may never be popped; its arrival of 0 below keeps pop()
    // from recording it twice.
    if (!s.resetState && before(packet.timestamp, s.nextStop)) {
        updateTimings(diff(packet.timestamp, s.nextStop) - s.bufferMargin);
        late = true;
    }
    // Must come before the refusal below, which no longer applies after a reset, so a stream that
    // jumped back in time is accepted.
    if (s.lostCount > maxConsecutiveMisses) {
        reset();
    }
    // With span and delayStep 20 and the pointer at 1000, timestamp 959 is refused and 960 is
    // still stored.
    if (!s.resetState && before(plus(plus(packet.timestamp, packet.span), s.delayStep), s.pointerTimestamp)) {
        return; // hopelessly late: the caller keeps it
    }
    int index = 0;
    while (index < slotCount && s.packets[index].data) {
        ++index;
    }
    // When full, the stored packet with the earliest timestamp gives way, even to a new one that
    // is earlier still.
    if (index == slotCount) {
        index = 0;
        for (int j = 1; j < slotCount; ++j) {
            if (before(s.packets[j].timestamp, s.packets[index].timestamp)) {
                index = j;
            }
        }
        s.packets[index].data.reset();
    }
    JitterBufferPacket& slot = s.packets[index];
    slot.data = std::move(packet.data);
    slot.length = packet.length;
    slot.timestamp = packet.timestamp;
    slot.span = packet.span;
    packet.length = 0;
    s.arrival[index] = (s.resetState || late) ? 0 : s.nextStop;
}

// A pending insertion is served before any packet. What the result holds beyond `desiredSpan` goes
// into `buffered` for tick().
int JitterBuffer::pop(JitterBufferPacket& packet, int desiredSpan)
{
    JitterBufferState& s = *_state;
    std::int32_t startOffset = 0;
    const auto warnOffset = [&startOffset] {
        if (startOffset != 0) {
            FLOG_WARNING << "unexpected packet start offset" << FLOG_FIELD(startOffset);
        }
    };

    if (s.resetState) {
        int oldest = -1;
        for (int i = 0; i < slotCount; ++i) {
            if (s.packets[i].data && (oldest < 0 || before(s.packets[i].timestamp, s.packets[oldest].timestamp))) {
                oldest = i;
            }
        }
        if (oldest < 0) {
            packet.timestamp = 0;
            packet.span = s.interpRequested;
            return Missing;
        }
        s.resetState = false;
        s.pointerTimestamp = s.packets[oldest].timestamp;
        s.nextStop = s.pointerTimestamp;
    }

    if (s.interpRequested != 0) {
        packet.timestamp = s.pointerTimestamp;
        packet.span = s.interpRequested;
        packet.length = 0;
        s.pointerTimestamp = plus(s.pointerTimestamp, s.interpRequested);
        s.interpRequested = 0;
        s.buffered = packet.span - desiredSpan;
        return Insertion;
    }

    const std::uint32_t pointer = s.pointerTimestamp;
    const std::uint32_t chunkEnd = plus(pointer, desiredSpan);
    const auto findFirst = [&s](auto fits) {
        for (int i = 0; i < slotCount; ++i) {
            if (s.packets[i].data && fits(s.packets[i])) {
                return i;
            }
        }
        return -1;
    };
    // The searches run from best to worst fit: starting at the pointer and covering the chunk,
    // covering it from earlier, covering only its beginning, then starting inside it. At pointer
    // 100 with desiredSpan 20, a packet from 90 to 110 is found by the third.
    int found = findFirst([&](const JitterBufferPacket& p) {
        return p.timestamp == pointer && notBefore(plus(p.timestamp, p.span), chunkEnd);
    });
    if (found < 0) {
        found = findFirst([&](const JitterBufferPacket& p) {
            return notAfter(p.timestamp, pointer) && notBefore(plus(p.timestamp, p.span), chunkEnd);
        });
    }
    if (found < 0) {
        found = findFirst([&](const JitterBufferPacket& p) {
            return notAfter(p.timestamp, pointer) && after(plus(p.timestamp, p.span), pointer);
        });
    }
    if (found < 0) {
        for (int i = 0; i < slotCount; ++i) {
            const JitterBufferPacket& p = s.packets[i];
            if (!p.data || !before(p.timestamp, chunkEnd) || !notBefore(p.timestamp, pointer)) {
                continue;
            }
            if (found < 0 || before(p.timestamp, s.packets[found].timestamp)
                || (p.timestamp == s.packets[found].timestamp && p.span > s.packets[found].span)) {
                found = i;
            }
        }
    }

    if (found >= 0) {
        JitterBufferPacket& slot = s.packets[found];
        s.lostCount = 0;
        if (s.arrival[found] != 0) {
            updateTimings(diff(slot.timestamp, s.arrival[found]) - s.bufferMargin);
        }
        packet.data = std::move(slot.data);
        packet.length = slot.length;
        packet.timestamp = slot.timestamp;
        packet.span = slot.span;
        // A packet at 90 with span 40, popped at pointer 100 for 20, gives offset -10, pointer 130
        // and `buffered` 10, so tick() arrives at 120, the end of this chunk.
        startOffset = diff(slot.timestamp, pointer);
        s.pointerTimestamp = plus(slot.timestamp, slot.span);
        s.buffered = packet.span - desiredSpan + startOffset;
        warnOffset();
        return Packet;
    }

    // During the holdoff a miss neither counts nor adds delay; 60 covers three pops of 20.
    if (s.lossHoldoff > 0) {
        s.lossHoldoff -= desiredSpan;
    } else {
        ++s.lostCount;
        const std::int16_t opt = computeOptDelay();
        // The added delay is handed out at once, so the pointer stays where it is.
        if (opt < 0) {
            shiftTimings(-opt);
            packet.timestamp = s.pointerTimestamp;
            packet.span = -opt;
            packet.length = 0;
            s.buffered = -opt - desiredSpan;
            return Insertion;
        }
    }

    packet.timestamp = s.pointerTimestamp;
    // Whole concealment units only: 50 with a unit of 20 gives 40, and less than one unit gives 0,
    // leaving the pointer in place.
    packet.span = roundDown(desiredSpan, s.concealmentSize);
    s.pointerTimestamp = plus(s.pointerTimestamp, packet.span);
    packet.length = 0;
    s.buffered = 0;
    return Missing;
}

// updateDelay() goes first because it can move the pointer that nextStop is computed from.
void JitterBuffer::tick()
{
    JitterBufferState& s = *_state;
    updateDelay();
    if (s.buffered >= 0) {
        s.nextStop = s.pointerTimestamp - static_cast<std::uint32_t>(s.buffered);
    } else {
        s.nextStop = s.pointerTimestamp;
        FLOG_INFO << "jitter buffer sees negative buffering, your code might be broken. Value is " << s.buffered;
    }
    s.buffered = 0;
}

// Leaves at most one packet, the last one popped, pushed back after reset() so that playout
// restarts from it. Returns the number held before.
int JitterBuffer::drain()
{
    const int count = bufferedPacketCount();
    JitterBufferPacket packet;
    int result = Missing;
    for (int i = 0; i < count; ++i) {
        result = pop(packet, _state->delayStep);
    }
    reset();
    if (count > 0 && result == Packet) {
        push(packet);
    }
    return count;
}
