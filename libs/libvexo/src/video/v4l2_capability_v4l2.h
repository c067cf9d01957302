#pragma once

// What a V4L2 node's QUERYCAP answer says, read from the answer's bytes: a driver (or a file
// system answering in its place) fills them, so nothing in them is trusted.

#include <optional>

#include <QByteArray>
#include <QString>

namespace v4l2Discovery {

struct Capability {
    QString card; // the device's name
    bool usableCamera = false; // single-planar or multi-planar capture with streaming, not metadata
};

// `answer` is the struct v4l2_capability the ioctl filled; nothing for a short answer.
std::optional<Capability> readCapability(const QByteArray& answer);

} // namespace v4l2Discovery
