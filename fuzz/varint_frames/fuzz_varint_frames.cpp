// Takes vandrel server messages off one receive buffer fed in pieces, checking that true removes
// exactly one frame (varint length + body) and that false or a throw leaves the buffer as it was.
// Also runs the varint reads over the raw input and checks them against an independent reading.

#include <cstddef>
#include <cstdint>

#include <google/protobuf/stubs/logging.h>

#include "../common/frame_feeder.h"
#include "media/utils_protobuf.h"
#include "vandrel/vandrelMain.pb.h"

namespace {

// An independent reading of a varint: the number of bytes and the value (low 64 bits), or 0 bytes
// when no complete varint of at most 10 bytes is there.
std::size_t plainVarint(const std::uint8_t* data, std::size_t size, std::uint64_t& value)
{
    value = 0;
    for (std::size_t i = 0; i < size && i < 10; ++i) {
        value |= std::uint64_t(data[i] & 0x7F) << (7 * i);
        if ((data[i] & 0x80) == 0) {
            return i + 1;
        }
    }
    return 0;
}

void checkVarintReads(const std::uint8_t* data, std::size_t size)
{
    const utils::ByteSpan span(data, data + size);
    std::uint32_t v32 = 0;
    std::uint64_t v64 = 0;
    const std::uint32_t n32 = utils::unserializeVarint(span, v32);
    const std::uint32_t n64 = utils::unserializeVarint64(span, v64);
    std::uint64_t plain = 0;
    const std::size_t n = plainVarint(data, size, plain);
    fuzzing::check(n32 == n && n64 == n);
    if (n > 0 && n <= 9) {
        fuzzing::check(v64 == plain);
        fuzzing::check(v32 == std::uint32_t(plain));
    }
}

} // namespace

// Protobuf logs every string field with broken UTF-8 it meets; that is expected input here.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkVarintReads(data, size);
    vandrel::VandrelMsgFromServer msg;
    fuzzing::feedInPieces(
        data, size, [&msg](QByteArray& buffer) { return utils::unserializeVarintMsg(buffer, msg); },
        [](const QByteArray& buffer) {
            std::uint64_t body = 0;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.constData());
            const std::size_t header = plainVarint(bytes, std::size_t(buffer.size()), body);
            fuzzing::check(header >= 1);
            // A longer varint counts by its low 32 bits, as protobuf's 32-bit read has it.
            const std::uint32_t length = std::uint32_t(body);
            fuzzing::check(length <= std::uint32_t(utils::MAX_MSG_SIZE));
            return std::uint64_t(header) + length;
        });
    return 0;
}
