#pragma once

// The direction of an audio device.

#include <QMetaType>

enum class AudioDeviceType : int { Input = 0, Output = 1 };

// "input", "output", or "unknown" for any other value: the form used in log fields.
inline const char* audioDeviceTypeName(AudioDeviceType type)
{
    switch (type) {
    case AudioDeviceType::Input:
        return "input";
    case AudioDeviceType::Output:
        return "output";
    }
    return "unknown";
}

Q_DECLARE_METATYPE(AudioDeviceType)
