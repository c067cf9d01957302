#pragma once

// A scoped mapping of a frame's memory, and the image loader of the segmentation pictures.

#include <QString>
#include <QVideoFrame>

namespace cv {
class Mat;
}

class VideoFrameMapper {
public:
    // Throws flog::exception "failed to map QVideoFrame" or "received frame with no data".
    VideoFrameMapper(QVideoFrame& frame, QVideoFrame::MapMode mode);
    ~VideoFrameMapper();
    VideoFrameMapper(const VideoFrameMapper&) = delete;
    VideoFrameMapper& operator=(const VideoFrameMapper&) = delete;

    uchar* bits() const { return _frame.bits(0); }

private:
    QVideoFrame& _frame;
};

// Reads an image file (format from its content) into a BGR matrix that owns its pixels; an empty
// matrix and the reader's error text when it cannot be read.
cv::Mat loadImageAsMat(const QString& path, QString* error = nullptr);
