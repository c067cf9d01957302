// A QUERYCAP answer is whatever the node's driver wrote: any bytes must give an answer without a
// crash, and a card name never longer than its 32-byte field (one character at most per byte).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "video/v4l2_capability_v4l2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (const auto capability = v4l2Discovery::readCapability(bytes)) {
        if (capability->card.size() > 32) {
            std::abort();
        }
    }
    return 0;
}
