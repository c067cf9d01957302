#pragma once

// The V4L2 cameras: the video<N> nodes of the device folder (KORVANTA_VIDEO_DEVICE_DIR, read once;
// /dev by default) that capture and stream. A node with a persistent name (a link in
// <folder>/v4l/by-id) is listed under that name; a node without one (a software camera) under
// "korvanta:/virtualcamera//<n>/<name>". Nodes that cannot be opened or asked are left out.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "video/video_device_info.h"

namespace v4l2Discovery {

// The device folder.
QString deviceFolder();

// The video<N> entries of `folder` (any file type), by N.
QStringList videoNodes(const QString& folder);

// Every camera, or (`includeDevicesWithPath` false) only the ones without a persistent name,
// which the Qt camera list leaves out. Index n counts every video<N> entry in order.
QList<VideoDeviceInfo::Data> discoverVideoDevices(bool includeDevicesWithPath);

// Test seam: answers QUERYCAP for a node path (the raw struct v4l2_capability, or nothing on
// failure). An empty function restores the ioctl.
void setQueryForTesting(std::function<std::optional<QByteArray>(const QString& node)> query);

} // namespace v4l2Discovery
