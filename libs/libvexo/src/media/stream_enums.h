#pragma once

// The small enumerations that the media subsystem and QML share. Each lives in a namespace of its
// own registered with the meta-object system, so QML reads the keys (StreamState.Live) and logs
// print them by name ("invalid" for a number without key).

#include <QObject>

namespace StreamContent {
Q_NAMESPACE
enum Type : int { Unknown = 0, VideoFace = 1, VideoScreen = 2, Audio = 3 };
Q_ENUM_NS(Type)
} // namespace StreamContent

namespace StreamDir {
Q_NAMESPACE
enum Type : int { Upstream = 0, Downstream = 1 };
Q_ENUM_NS(Type)
} // namespace StreamDir

namespace StreamState {
Q_NAMESPACE
enum Type : int { NoStream = 0, Starting = 1, Live = 2 };
Q_ENUM_NS(Type)
} // namespace StreamState

namespace StreamQuality {
Q_NAMESPACE
enum Type : int { LowQuality = 0, MediumQuality = 1, HighQuality = 2 };
Q_ENUM_NS(Type)
} // namespace StreamQuality

// The media kind. Audio and video handling is chosen by it, not by the content key.
namespace Media {
Q_NAMESPACE
enum class Type { Unknown = 0, Audio = 1, Video = 2 };
Q_ENUM_NS(Type)
} // namespace Media
