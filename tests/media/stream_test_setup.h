#pragma once

// What every test of streams against the relay needs once per suite: the local CA and pins, and
// the meta-types that queued stream signals carry.

#include "base/certificates.h"
#include "media/media_payload.h"
#include "media/network_stream.h"
#include "media/stream_enums.h"
#include "media/video_frame_data.h"
#include "service/error_info.h"

inline void prepareStreamTests()
{
    certificates::initialize();
    qRegisterMetaType<NetworkStream::StreamStatus>();
    qRegisterMetaType<ErrorInfo>();
    qRegisterMetaType<VideoFrameData>();
    qRegisterMetaType<MediaCodecs>();
    qRegisterMetaType<StreamState::Type>();
}
