#pragma once

// Names of the codec enumeration (VideoCodec::Type lives with VideoFrameData) for log fields.

#include "media/video_frame_data.h"

namespace VideoCodec {

// The enumerator name ("VP8"), or "invalid" for a value that has none.
const char* name(Type type);

} // namespace VideoCodec
