#pragma once

#include <cstdint>
#include <memory>

// One packet going into or coming out of the jitter buffer. The bytes are moved between the
// caller and the buffer, never copied.
struct JitterBufferPacket {
    std::unique_ptr<char[]> data; // null when there is no packet
    std::uint64_t length = 0;
    std::uint32_t timestamp = 0; // start on the sender's timeline (wraps at 2^32)
    std::int32_t span = 0; // duration the packet covers
};

// Arrival timings of the latest packets, kept sorted (earliest need first).
struct TimingBuffer {
    static constexpr int capacity = 40;
    std::int32_t filled;
    std::int32_t currCount;
    std::int32_t timing[capacity];
    std::int16_t counts[capacity];
};

struct JitterBufferState {
    static constexpr int slotCount = 200;
    static constexpr int timingBufferCount = 3;

    std::uint32_t pointerTimestamp;
    std::uint32_t nextStop;
    std::int32_t buffered;
    JitterBufferPacket packets[slotCount];
    std::uint32_t arrival[slotCount];
    std::int32_t delayStep;
    std::int32_t concealmentSize;
    bool resetState;
    std::int32_t bufferMargin;
    std::int32_t interpRequested;
    TimingBuffer timingBuffers[timingBufferCount];
    std::uint8_t timingOrder[timingBufferCount]; // indices into timingBuffers, newest first
    std::int32_t windowSize;
    std::int32_t subwindowSize;
    std::int32_t maxLateRate;
    std::int32_t lateCost;
    std::int32_t autoTradeoff;
    std::int32_t lostCount;
    std::int32_t lossHoldoff;
};

// Adaptive play-out buffer: holds packets long enough to absorb the network's jitter while
// keeping the delay small. Not thread-safe; the owner serialises every call.
class JitterBuffer {
public:
    enum Result { Packet = 0, Missing = 1, Insertion = 2 };
    enum Ctl { Margin = 0, NoOp = 1, DelayStep = 2, ConcealmentSize = 3, MaxLateRate = 4, LateCost = 5 };

    explicit JitterBuffer(int stepSize);
    ~JitterBuffer();
    JitterBuffer(const JitterBuffer&) = delete;
    JitterBuffer& operator=(const JitterBuffer&) = delete;

    // Takes the packet's bytes; a hopelessly late packet (or one without bytes) stays with the
    // caller unchanged.
    void push(JitterBufferPacket& packet);
    // What to play for the next desiredSpan: Packet (filled in), Missing or Insertion.
    int pop(JitterBufferPacket& packet, int desiredSpan);
    // Once after every pop: adjusts the delay and moves the play-out clock.
    void tick();
    void setCtl(int request, int value);
    void setStepSize(int span);
    void setLossHoldoff(int span);
    int drain();
    void reset();
    int bufferedPacketCount() const;

    // Read access for tests and diagnostics.
    const JitterBufferState& state() const { return *_state; }

private:
    void updateTimings(std::int32_t timing);
    void shiftTimings(std::int32_t amount);
    std::int16_t computeOptDelay();
    void updateDelay();

    std::unique_ptr<JitterBufferState> _state;
};
