#pragma once

// The receive-buffer harness of the framing fuzz targets: the input arrives in pieces (the first
// byte chooses their size, so frames are split in every way) and after each piece frames are taken
// off the front until the reader reports an incomplete frame or throws. The reader's contract is
// checked on every call: true removes exactly one frame (`frameSize` of the buffer before the
// call), false or a throw leaves the buffer as it was. A violation aborts, which libFuzzer reports.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "core/flog.h"

namespace fuzzing {

inline void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// reader(buffer) -> bool; frameSize(buffer) -> the size of the frame at its front.
template <typename Reader, typename FrameSize>
void feedInPieces(const std::uint8_t* data, std::size_t size, Reader reader, FrameSize frameSize)
{
    if (size == 0) {
        return;
    }
    const std::size_t piece = std::size_t(data[0] % 64) + 1;
    QByteArray buffer;
    for (std::size_t at = 1; at < size; at += piece) {
        buffer.append(reinterpret_cast<const char*>(data + at), qsizetype(std::min(piece, size - at)));
        for (;;) {
            const QByteArray before = buffer;
            bool taken = false;
            try {
                taken = reader(buffer);
            } catch (const flog::exception&) {
                check(buffer == before);
                return; // the stream drops the connection
            }
            if (!taken) {
                check(buffer == before);
                break;
            }
            const std::uint64_t frame = frameSize(before);
            check(frame <= std::uint64_t(before.size()));
            check(buffer == before.mid(qsizetype(frame)));
        }
    }
}

} // namespace fuzzing
