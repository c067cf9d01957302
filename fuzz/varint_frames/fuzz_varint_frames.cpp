// Feeds the input in pieces into one receive buffer and takes vandrel server messages off its
// front with the varint framing until the reader reports an incomplete frame or throws; checks
// that true removes exactly one frame (varint length + body) and that false or a throw leaves the
// buffer as it was. Also runs the varint reads over the raw input and checks their shape.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include <google/protobuf/stubs/logging.h>

#include "core/flog.h"
#include "media/utils_protobuf.h"
#include "vandrel/vandrelMain.pb.h"

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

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
    check(n32 <= size && n64 <= size);
    check(n64 == n);
    check(n32 == n);
    if (n > 0 && n <= 9) {
        check(v64 == plain);
        check(v32 == std::uint32_t(plain));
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
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = std::size_t(data[0] % 64) + 1;
    QByteArray buffer;
    vandrel::VandrelMsgFromServer msg;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t length = std::min(piece, size - at);
        buffer.append(reinterpret_cast<const char*>(data + at), qsizetype(length));
        for (;;) {
            const QByteArray before = buffer;
            bool taken = false;
            try {
                taken = utils::unserializeVarintMsg(buffer, msg);
            } catch (const flog::exception&) {
                check(buffer == before);
                return 0;
            }
            if (!taken) {
                check(buffer == before);
                break;
            }
            std::uint64_t body = 0;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(before.constData());
            const std::size_t header = plainVarint(bytes, std::size_t(before.size()), body);
            // A longer varint counts by its low 32 bits, as protobuf's 32-bit read has it.
            const std::uint32_t length = std::uint32_t(body);
            check(header >= 1);
            check(length <= std::uint32_t(utils::MAX_MSG_SIZE));
            check(buffer == before.mid(qsizetype(header + length)));
        }
    }
    return 0;
}
