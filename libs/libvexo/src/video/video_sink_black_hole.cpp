/*
 * Ends a frame chain by writing one log record with the size of each frame, keeping nothing.
 */
#include "video/video_sink_black_hole.h"

#include "base/flog_network.h"
#include "core/flog.h"

VideoSinkBlackHole::VideoSinkBlackHole(QObject* parent)
    : VideoFrameSink(parent)
{
}

void VideoSinkBlackHole::onVideoFrameReceived(QVideoFrame videoFrame)
{
    FLOG_INFO << "received video frame" << flog::objField(this) << flog::field("size", videoFrame.size());
}
