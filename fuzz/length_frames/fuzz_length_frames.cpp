// Takes user-stream server events off one receive buffer fed in pieces, checking that true removes
// exactly one frame (4-byte length + body) and that false or a throw leaves the buffer as it was.

#include <cstddef>
#include <cstdint>

#include <google/protobuf/stubs/logging.h>

#include "../common/frame_feeder.h"
#include "clientService/clientService.pb.h"
#include "media/utils_protobuf.h"

// Protobuf logs every string field with broken UTF-8 it meets; that is expected input here.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    clientService::TCPServerEvent event;
    fuzzing::feedInPieces(
        data, size, [&event](QByteArray& buffer) { return utils::unserializeMsg(buffer, event); },
        [](const QByteArray& buffer) {
            const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
            return 4
                + ((std::uint64_t(b[0]) << 24) | (std::uint64_t(b[1]) << 16) | (std::uint64_t(b[2]) << 8)
                    | b[3]);
        });
    return 0;
}
