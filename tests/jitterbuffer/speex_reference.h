#pragma once

// libspeexdsp's jitter buffer behind a small interface of our own (its type names clash with
// ours), for the differential test and the benchmark.

#include <cstdint>
#include <vector>

class SpeexReference {
public:
    struct Answer {
        int code = 0;
        std::uint32_t timestamp = 0;
        std::int32_t span = 0;
        std::uint32_t length = 0;
        std::vector<char> bytes;
    };

    explicit SpeexReference(int stepSize);
    ~SpeexReference();
    SpeexReference(const SpeexReference&) = delete;
    SpeexReference& operator=(const SpeexReference&) = delete;

    void setMargin(int value);
    void setLateCost(int value);
    void setMaxLateRate(int value);
    void setStepSize(int value);
    void push(const char* data, std::uint32_t length, std::uint32_t timestamp, std::int32_t span);
    // The start offset is passed, so the buffering includes it as ours does.
    Answer pop(int desiredSpan);
    // The answer code only, copying nothing out (for the benchmark).
    int popCode(int desiredSpan);
    void tick();
    void reset();

private:
    void* _buffer;
    std::vector<char> _scratch;
};
