// Window properties are written by any client of the display, in any format and length. The
// first byte picks the format (8, 16 or 32, or a wrong one), the rest is the value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "video/window_properties_x11.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    static const int formats[] = { 8, 16, 32, 0 };
    const int format = formats[data[0] % 4];
    const QByteArray value(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));

    const auto items = x11props::cardinals(format, value);
    if (items.size() != (format == 32 ? static_cast<std::size_t>(value.size()) / 4 : 0)) {
        std::abort();
    }
    const auto extents = x11props::frameExtents(format, value);
    if (extents.left < 0 || extents.left > 4096 || extents.right < 0 || extents.right > 4096
        || extents.top < 0 || extents.top > 4096 || extents.bottom < 0 || extents.bottom > 4096) {
        std::abort();
    }
    (void)x11props::wmClass(format, value);
    (void)x11props::text(format, value, true);
    (void)x11props::text(format, value, false);
    return 0;
}
