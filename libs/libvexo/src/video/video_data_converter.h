#pragma once

// All pixel work of the video pipeline: a reusable I420 picture that converts from camera and Qt
// frame formats and from QImages, into new frames and images, and from one converter into
// another at a new size. Every conversion is one libyuv call; failures throw flog::exception.

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QVideoFrame>
#include <QVideoFrameFormat>

// The rotation, flip and mirror that travel with a raw frame.
struct VideoFrameTransforms {
    std::int32_t rotation = 0; // 0 none, 1 = 90°, 2 = 180°, 3 = 270°, clockwise
    bool verticalFlip = false; // lines stored bottom to top
    bool mirrored = false;
};
Q_DECLARE_METATYPE(VideoFrameTransforms)

// The libyuv source formats the converter reads, named as libyuv names them.
enum class LibyuvFormat { NV21, NV12, UYVY, YUY2, I420, BGRA, RGBA, ARGB, ABGR };

std::optional<LibyuvFormat> toLibyuvFormat(QVideoFrameFormat::PixelFormat format);

// Three planes and their strides; read-only for sources, writable for destinations.
template <typename Byte> struct YUV420View {
    // Throws "YUV420View constructor received invalid pointers" for a null plane.
    YUV420View(Byte* y, Byte* u, Byte* v, int strideY, int strideU, int strideV);
    // The planes of a mapped frame; also throws "QVideoFrame given has an unsupported pixel
    // format" for a frame that is not YUV420P.
    explicit YUV420View(const QVideoFrame& mappedFrame);

    Byte* y;
    Byte* u;
    Byte* v;
    int strideY;
    int strideU;
    int strideV;
};

// 32-bit pixels in libyuv ARGB byte order (B, G, R, A in memory).
struct ARGBView {
    std::uint8_t* data = nullptr;
    int stride = 0;

    static void copyPixels(QSize size, const ARGBView& source, ARGBView& destination);
};

class VideoDataConverter {
public:
    VideoDataConverter() = default;
    VideoDataConverter(QVideoFrame&& frame, VideoFrameTransforms transforms);

    void convert(QVideoFrame frame, VideoFrameTransforms transforms = {});
    void convert(const QImage& image);
    QVideoFrame toVideoFrame() const;
    // The picture as Format_ARGB32; null on failure (logged).
    QImage toImage() const;
    void cropRotateConvert(const uchar* data, QSize sourceSize,
        QVideoFrameFormat::PixelFormat sourcePixelFormat, VideoFrameTransforms transforms);
    void resizeDataBuffer(QSize size);

    QSize size() const { return _size; }
    bool isEmpty() const { return _data.empty(); }
    const std::vector<std::uint8_t>& data() const { return _data; }
    std::uint8_t* y() { return _data.data(); }
    std::uint8_t* u() { return _data.data() + lumaBytes(); }
    std::uint8_t* v() { return _data.data() + lumaBytes() + lumaBytes() / 4; }
    const std::uint8_t* y() const { return _data.data(); }
    const std::uint8_t* u() const { return _data.data() + lumaBytes(); }
    const std::uint8_t* v() const { return _data.data() + lumaBytes() + lumaBytes() / 4; }

    // Converts a frame into an ARGB picture of the frame's size; returns libyuv's result.
    static int convertFrom(QVideoFrame frame, ARGBView destination, VideoFrameTransforms transforms);

private:
    std::size_t lumaBytes() const
    {
        return _size.isValid()
            ? static_cast<std::size_t>(_size.width()) * static_cast<std::size_t>(_size.height())
            : 0;
    }
    YUV420View<std::uint8_t> writableView();

    std::vector<std::uint8_t> _data;
    std::vector<std::uint8_t> _scratch;
    QSize _size { -1, -1 };
};

// Crops the centre of `source` to the aspect ratio of `size` and scales it into `destination`.
void scaleVideoData(VideoDataConverter& destination, const VideoDataConverter& source, QSize size);

// A new YUV420P frame holding a copy of the three planes; throws "frame size is not even" for an
// odd size (the frame would hold fewer chroma rows than a copy writes).
QVideoFrame createI420Frame(
    QSize size, const uchar* y, const uchar* u, const uchar* v, int strideY, int strideU, int strideV);

// A frame holding a copy of an image: in the pixel format Qt maps the image's format to, else as
// Format_ARGB32 (this Qt has no QVideoFrame(QImage)).
QVideoFrame videoFrameFromImage(const QImage& image);
