/*
 * Maps a video frame's memory for the lifetime of a scope and, separately, loads image files as
 * OpenCV matrices.
 */
#include "video/video_frame_mapper.h"

#include <QImage>
#include <QImageReader>
#include <opencv2/core.hpp>

#include "base/flog_network.h"
#include "core/flog.h"

VideoFrameMapper::VideoFrameMapper(QVideoFrame& frame, QVideoFrame::MapMode mode)
    : _frame(frame)
{
    if (!_frame.map(mode)) {
        throw FLOG_EXCEPTION("failed to map QVideoFrame")
            << flog::field("action", mode == QVideoFrame::ReadOnly ? "ReadOnly" : "WriteOnly")
            << flog::field("frame", _frame) << flog::field("handleType", _frame.handleType());
    }
    // A throwing constructor never reaches the destructor, so the mapping has to be undone here.
    if (_frame.bits(0) == nullptr) {
        _frame.unmap();
        throw FLOG_EXCEPTION("received frame with no data") << flog::field("frame", _frame);
    }
}

VideoFrameMapper::~VideoFrameMapper()
{
    // The mapper holds only a reference, so the frame must outlive it.
    _frame.unmap();
}

cv::Mat loadImageAsMat(const QString& path, QString* error)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error) {
            *error = reader.errorString();
        }
        return {};
    }
    if (error) {
        error->clear();
    }
    // Three bytes per pixel in blue, green, red order, the layout CV_8UC3 is used with below.
    image = image.convertToFormat(QImage::Format_BGR888);
    // The stride is passed because QImage pads rows to 4 bytes: 5 pixels take 15 bytes but occupy
    // 16.
    const cv::Mat view(image.height(), image.width(), CV_8UC3, const_cast<uchar*>(image.constBits()),
        static_cast<size_t>(image.bytesPerLine()));
    // The view borrows the memory of the local image, so the result needs its own copy.
    return view.clone();
}
