/*
 * Forwards each call to libspeexdsp's C jitter buffer, whose handle is kept as a void pointer so
 * the header needs none of the library's types. The constructor creates that object, the
 * destructor destroys it, and the calls in between cast the pointer back through handle. Popped
 * payloads land in a scratch buffer owned by the wrapper before pop copies them into its answer.
 */
#include "speex_reference.h"

#include <speex/speex_jitter.h>

namespace {
::JitterBuffer* handle(void* p) { return static_cast<::JitterBuffer*>(p); }
} // namespace

SpeexReference::SpeexReference(int stepSize)
    : _buffer(jitter_buffer_init(stepSize))
    , _scratch(4096)
{
}

SpeexReference::~SpeexReference() { jitter_buffer_destroy(handle(_buffer)); }

void SpeexReference::setMargin(int value)
{
    // The control call takes its value through a pointer to spx_int32_t, hence the local copy.
    spx_int32_t v = value;
    jitter_buffer_ctl(handle(_buffer), JITTER_BUFFER_SET_MARGIN, &v);
}

void SpeexReference::setLateCost(int value)
{
    spx_int32_t v = value;
    jitter_buffer_ctl(handle(_buffer), JITTER_BUFFER_SET_LATE_COST, &v);
}

void SpeexReference::setMaxLateRate(int value)
{
    spx_int32_t v = value;
    jitter_buffer_ctl(handle(_buffer), JITTER_BUFFER_SET_MAX_LATE_RATE, &v);
}

void SpeexReference::setStepSize(int value)
{
    // One value sets both the delay step and the concealment size, matching what setStepSize does
    // on our buffer.
    spx_int32_t v = value;
    jitter_buffer_ctl(handle(_buffer), JITTER_BUFFER_SET_DELAY_STEP, &v);
    jitter_buffer_ctl(handle(_buffer), JITTER_BUFFER_SET_CONCEALMENT_SIZE, &v);
}

void SpeexReference::push(const char* data, std::uint32_t length, std::uint32_t timestamp, std::int32_t span)
{
    ::JitterBufferPacket packet {};
    // The library's field isn't const, but with no destroy callback set it copies the payload, so
    // the caller's bytes need to last only for this call.
    packet.data = const_cast<char*>(data);
    packet.len = length;
    packet.timestamp = timestamp;
    packet.span = static_cast<spx_uint32_t>(span);
    jitter_buffer_put(handle(_buffer), &packet);
}

SpeexReference::Answer SpeexReference::pop(int desiredSpan)
{
    ::JitterBufferPacket packet {};
    packet.data = _scratch.data();
    // On entry len tells the library how much room there is; after a packet it holds the payload's
    // length. It must be set again before each get.
    packet.len = static_cast<spx_uint32_t>(_scratch.size());
    spx_int32_t startOffset = 0;
    Answer answer;
    answer.code = jitter_buffer_get(handle(_buffer), &packet, desiredSpan, &startOffset);
    answer.timestamp = packet.timestamp;
    answer.span = static_cast<std::int32_t>(packet.span);
    answer.length = answer.code == JITTER_BUFFER_OK ? packet.len : 0;
    if (answer.code == JITTER_BUFFER_OK) {
        answer.bytes.assign(packet.data, packet.data + packet.len);
    }
    return answer;
}

// The payload still goes through the scratch buffer, but no Answer is filled, so the wrapper
// allocates nothing here.
int SpeexReference::popCode(int desiredSpan)
{
    ::JitterBufferPacket packet {};
    packet.data = _scratch.data();
    packet.len = static_cast<spx_uint32_t>(_scratch.size());
    spx_int32_t startOffset = 0;
    return jitter_buffer_get(handle(_buffer), &packet, desiredSpan, &startOffset);
}

void SpeexReference::tick() { jitter_buffer_tick(handle(_buffer)); }

void SpeexReference::reset() { jitter_buffer_reset(handle(_buffer)); }
