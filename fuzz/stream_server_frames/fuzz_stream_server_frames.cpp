// Feeds the input in pieces (the first byte picks their size) into one receive buffer of the local
// platform's user-stream reader, as its socket would. Checks the reader's contract: a frame
// removes exactly its bytes, every other result removes none, and a refused length is refused as
// soon as its four bytes are in, so the buffer never holds more than the bound plus one piece.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include <google/protobuf/stubs/logging.h>

#include "clientService/clientService.pb.h"
#include "stream_framing.h"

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
    const std::size_t piece = std::size_t(data[0]) + 1;
    QByteArray buffer;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t n = size - at < piece ? size - at : piece;
        buffer.append(reinterpret_cast<const char*>(data + at), qsizetype(n));
        while (true) {
            const qsizetype before = buffer.size();
            clientService::TCPClientEvent event;
            const auto result = localplatform::takeStreamFrame(buffer, event);
            if (result != localplatform::FrameResult::Frame) {
                if (buffer.size() != before) {
                    std::abort();
                }
                if (result != localplatform::FrameResult::Incomplete) {
                    return 0; // the server closes this stream
                }
                break;
            }
            if (buffer.size() >= before) {
                std::abort();
            }
        }
        if (std::uint64_t(buffer.size()) > 4 + localplatform::maxStreamFrame + n) {
            std::abort();
        }
    }
    return 0;
}
