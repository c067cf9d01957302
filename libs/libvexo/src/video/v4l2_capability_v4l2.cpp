/*
 * Copies the raw answer into the kernel's struct and derives the name and the camera verdict from
 * it.
 */
#include "video/v4l2_capability_v4l2.h"

#include <cstring>

#include <linux/videodev2.h>

namespace v4l2Discovery {

std::optional<Capability> readCapability(const QByteArray& answer)
{
    v4l2_capability raw {};
    if (static_cast<std::size_t>(answer.size()) < sizeof(raw)) {
        return std::nullopt;
    }
    // Copied rather than cast, so the byte array's alignment doesn't matter.
    std::memcpy(&raw, answer.constData(), sizeof(raw));
    // The node's own capabilities, when the driver gives them apart from the whole device's.
    const std::uint32_t caps
        = (raw.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? raw.device_caps : raw.capabilities;
    Capability capability;
    const auto* card = reinterpret_cast<const char*>(raw.card);
    // The name may fill its field without a terminating zero, so the length search stops at the
    // field's end.
    capability.card = QString::fromUtf8(card, static_cast<int>(strnlen(card, sizeof(raw.card)))).trimmed();
    capability.usableCamera = (caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0
        && (caps & V4L2_CAP_STREAMING) != 0 && (caps & V4L2_CAP_META_CAPTURE) == 0;
    return capability;
}

} // namespace v4l2Discovery
