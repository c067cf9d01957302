// Drives one jitter buffer with operations read from the input: each operation is one byte of
// kind and up to four bytes of argument. Checks the buffer's own promises on the way: an answer
// is 0, 1 or 2, a played packet has its bytes, a refused packet stays with the caller, and the
// stored count never passes the slot count.

#include "jitterbuffer/jitter_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::uint32_t take(int bytes)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes && size > 0; ++i, ++data, --size) {
            value = (value << 8) | *data;
        }
        return value;
    }
};

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in { data, size };
    JitterBuffer buffer(static_cast<int>(in.take(1) % 60) + 1);
    std::uint32_t clock = in.take(4);
    JitterBufferPacket out;
    while (in.size > 0) {
        const std::uint32_t op = in.take(1);
        switch (op % 8) {
        case 0:
        case 1:
        case 2: { // push near the clock
            JitterBufferPacket packet;
            const std::uint32_t length = in.take(1) % 16 + 1;
            packet.data.reset(new char[length]);
            std::memset(packet.data.get(), static_cast<int>(op), length);
            packet.length = length;
            packet.timestamp = clock + static_cast<std::uint32_t>(static_cast<std::int16_t>(in.take(2)));
            packet.span = static_cast<std::int32_t>(in.take(1) % 80);
            buffer.push(packet);
            check(packet.data == nullptr ? packet.length == 0 : packet.length == length);
            break;
        }
        case 3:
        case 4: { // play out one frame
            const int desired = static_cast<int>(in.take(1) % 100) + 1;
            const int answer = buffer.pop(out, desired);
            check(answer >= 0 && answer <= 2);
            if (answer == JitterBuffer::Packet) {
                check(out.data != nullptr && out.length >= 1 && out.length <= 16);
            }
            buffer.tick();
            clock += static_cast<std::uint32_t>(desired);
            break;
        }
        case 5:
            buffer.setCtl(static_cast<int>(in.take(1) % 8), static_cast<int>(in.take(1) % 50) + 1);
            break;
        case 6:
            buffer.setLossHoldoff(static_cast<int>(in.take(2) % 1000));
            break;
        case 7:
            if (in.take(1) % 2) {
                check(buffer.drain() >= 0);
            } else {
                buffer.reset();
            }
            break;
        }
        check(buffer.bufferedPacketCount() <= JitterBufferState::slotCount);
    }
    return 0;
}
