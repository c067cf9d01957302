// Feeds each input as one request head to the local platform's CONNECT recorder's reader. A
// request it accepts must have a host:port target with a port 1 to 65535.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QByteArray>

#include "connect_recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray head(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::string error;
    const auto request = localplatform::parseConnectRequest(head, &error);
    if (!request) {
        if (error.empty()) {
            std::abort(); // a refusal says why
        }
        return 0;
    }
    const std::size_t colon = request->target.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        std::abort();
    }
    const int port = std::atoi(request->target.c_str() + colon + 1);
    if (port < 1 || port > 65535) {
        std::abort();
    }
    return 0;
}
