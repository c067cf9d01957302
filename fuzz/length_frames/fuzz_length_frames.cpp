// Feeds the input in pieces into one receive buffer, as a socket would, and takes user-stream
// server events off its front until the reader reports an incomplete frame or throws. Checks the
// reader's contract on every call: true removes exactly one frame (4-byte length + body), false
// or a throw leaves the buffer as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include <google/protobuf/stubs/logging.h>

#include "clientService/clientService.pb.h"
#include "core/flog.h"
#include "media/utils_protobuf.h"

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::uint64_t announcedFrameSize(const QByteArray& buffer)
{
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
    return 4 + ((std::uint64_t(b[0]) << 24) | (std::uint64_t(b[1]) << 16) | (std::uint64_t(b[2]) << 8) | b[3]);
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
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the piece size, so that frames arrive split in every way.
    const std::size_t piece = std::size_t(data[0] % 64) + 1;
    QByteArray buffer;
    clientService::TCPServerEvent event;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t length = std::min(piece, size - at);
        buffer.append(reinterpret_cast<const char*>(data + at), qsizetype(length));
        for (;;) {
            const QByteArray before = buffer;
            bool taken = false;
            try {
                taken = utils::unserializeMsg(buffer, event);
            } catch (const flog::exception&) {
                check(buffer == before);
                return 0; // the stream drops the connection
            }
            if (!taken) {
                check(buffer == before);
                break;
            }
            check(before.size() >= 4);
            const std::uint64_t frame = announcedFrameSize(before);
            check(frame <= std::uint64_t(before.size()));
            check(buffer == before.mid(qsizetype(frame)));
        }
    }
    return 0;
}
