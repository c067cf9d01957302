#pragma once

// The result of opening or closing an audio device, as the back end reports it.

#include <QObject>

namespace audio {
Q_NAMESPACE

enum DeviceOpenResult { Opened = 0, Closed = 1, AccessDenied = 2, Error = 3, DeviceLost = 4 };
Q_ENUM_NS(DeviceOpenResult)

} // namespace audio
