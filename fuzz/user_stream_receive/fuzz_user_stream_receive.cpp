// Feeds the input, in pieces whose size the first byte picks, into the user stream's receive step
// of one service without a connection, as a socket would deliver it. Every message kind is handled
// (signals without receivers); the read buffer never grows past the frame bound plus one piece.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QCoreApplication>

#include <google/protobuf/stubs/logging.h>

#include "core/flog.h"
#include "media/utils_protobuf.h"
#include "roomstate/user_stream_service.h"

namespace {

UserStreamService* service = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Broken UTF-8 and bad frames are expected input here: keep protobuf and the logger quiet.
    google::protobuf::SetLogHandler(nullptr);
    flog::global_logger.set_level(flog::critical_level);
    static QCoreApplication app(*argc, *argv);
    UserStreamIntervals intervals;
    intervals.firstConnect = std::chrono::hours(1);
    service = new UserStreamService(nullptr, "token", "room", 0, intervals);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = std::size_t(data[0]) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    std::size_t left = size - 1;
    while (left > 0) {
        const std::size_t n = left < piece ? left : piece;
        service->processSocketData(QByteArray(bytes, qsizetype(n)));
        if (std::uint64_t(service->readBufferSize()) > 4 + utils::MAX_LENGTH_PREFIXED_MSG_SIZE + n) {
            std::abort();
        }
        bytes += n;
        left -= n;
    }
    // Each input starts on a clean stream: an unparsable frame discards the buffer.
    service->processSocketData(QByteArray("\x00\x00\x00\x03\xff\xff\xff", 7));
    return 0;
}
