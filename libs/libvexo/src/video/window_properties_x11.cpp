/*
 * Decodes raw X11 window property values into numbers, strings and frame extents. Each function
 * takes the property's format, the bits per item, with its bytes, and returns an empty or default
 * result when the format does not fit.
 */
#include "video/window_properties_x11.h"

#include <cstring>

namespace x11props {

std::vector<std::uint32_t> cardinals(int format, const QByteArray& value)
{
    std::vector<std::uint32_t> items;
    if (format != 32) {
        return items;
    }
    // Items are packed 32-bit values; an incomplete tail is dropped, so 10 bytes give 2 items.
    const auto count = static_cast<std::size_t>(value.size()) / sizeof(std::uint32_t);
    items.resize(count);
    if (count > 0) {
        std::memcpy(items.data(), value.constData(), count * sizeof(std::uint32_t));
    }
    return items;
}

QString wmClass(int format, const QByteArray& value)
{
    if (format != 8 || value.isEmpty()) {
        return {};
    }
    // The value holds instance and class, each ended by a zero byte. The class is preferred, with
    // the instance as fallback if the class is empty.
    const int end = value.indexOf('\0');
    if (end < 0) {
        return QString::fromLatin1(value);
    }
    const QByteArray rest = value.mid(end + 1);
    const int classEnd = rest.indexOf('\0');
    const QByteArray className = classEnd < 0 ? rest : rest.left(classEnd);
    return QString::fromLatin1(className.isEmpty() ? value.left(end) : className);
}

QString text(int format, const QByteArray& value, bool utf8)
{
    if (format != 8) {
        return {};
    }
    const int end = value.indexOf('\0');
    const QByteArray bytes = end < 0 ? value : value.left(end);
    return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

FrameExtents frameExtents(int format, const QByteArray& value, int limit)
{
    const std::vector<std::uint32_t> items = cardinals(format, value);
    FrameExtents extents;
    if (items.size() != 4) {
        return extents;
    }
    const auto bounded = [limit](std::uint32_t v) {
        // An implausible value counts as no border: with a limit of 500, 4294967295 becomes 0.
        // Comparing as unsigned avoids a negative result.
        return v > static_cast<std::uint32_t>(limit) ? 0 : static_cast<int>(v);
    };
    extents.left = bounded(items[0]);
    extents.right = bounded(items[1]);
    extents.top = bounded(items[2]);
    extents.bottom = bounded(items[3]);
    return extents;
}

} // namespace x11props
