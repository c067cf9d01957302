/*
 * Brings frames and images of many pixel layouts into I420 kept in one buffer, and turns that
 * buffer back into frames, ARGB images or a scaled copy, with libyuv doing the pixel work. An
 * untransformed or merely flipped frame is converted plane by plane with its own strides; rotation
 * and mirroring go through cropRotateConvert(), which reads one contiguous picture.
 * resizeDataBuffer() sets the buffer and _size together and has to run before the planes are
 * written, since strides and plane sizes follow from _size. Source pixels may be read only while
 * their frame is mapped.
 */
#include "video/video_data_converter.h"

#include <algorithm>
#include <cstring>

#include <QMetaEnum>
#include <libyuv.h>

#include "base/flog_network.h"
#include "base/utils_base.h"
#include "core/flog.h"
#include "video/video_frame_mapper.h"

namespace {

const char* imageFormatName(QImage::Format format)
{
    const char* key = QMetaEnum::fromType<QImage::Format>().valueToKey(format);
    return key ? key : "invalid";
}

// Pairs a format with the number of planes its frames must have: two with interleaved chroma,
// three for separate U and V, one for packed pixels.
struct FormatEntry {
    LibyuvFormat format;
    int planes;
};

std::optional<FormatEntry> formatEntry(QVideoFrameFormat::PixelFormat pixelFormat)
{
    const std::optional<LibyuvFormat> format = toLibyuvFormat(pixelFormat);
    if (!format) {
        return std::nullopt;
    }
    switch (*format) {
    case LibyuvFormat::NV21:
    case LibyuvFormat::NV12:
        return FormatEntry { *format, 2 };
    case LibyuvFormat::I420:
        return FormatEntry { *format, 3 };
    default:
        return FormatEntry { *format, 1 };
    }
}

// ConvertToI420() selects its converter by this code. The switch has no default, so the compiler
// can warn about a new enumerator; the final 0 matches no libyuv format and makes the conversion
// fail.
std::uint32_t fourcc(LibyuvFormat format)
{
    switch (format) {
    case LibyuvFormat::NV21:
        return libyuv::FOURCC_NV21;
    case LibyuvFormat::NV12:
        return libyuv::FOURCC_NV12;
    case LibyuvFormat::UYVY:
        return libyuv::FOURCC_UYVY;
    case LibyuvFormat::YUY2:
        return libyuv::FOURCC_YUY2;
    case LibyuvFormat::I420:
        return libyuv::FOURCC_I420;
    case LibyuvFormat::BGRA:
        return libyuv::FOURCC_BGRA;
    case LibyuvFormat::RGBA:
        return libyuv::FOURCC_RGBA;
    case LibyuvFormat::ARGB:
        return libyuv::FOURCC_ARGB;
    case LibyuvFormat::ABGR:
        return libyuv::FOURCC_ABGR;
    }
    return 0;
}

// Checks the plane count of a mapped frame against the format table.
void checkPlanes(const QVideoFrame& frame, int expected)
{
    if (frame.planeCount() != expected) {
        throw FLOG_EXCEPTION("unexpected plane count during frame conversion")
            << flog::field("expected", expected) << flog::field("actual", frame.planeCount());
    }
}

// One frame (already mapped) into an I420 view; libyuv's result is not checked here.
void performConversion(
    const QVideoFrame& frame, LibyuvFormat format, int planes, YUV420View<std::uint8_t>& out, bool flip)
{
    checkPlanes(frame, planes);
    const int w = frame.width();
    // libyuv takes a negative height as an order to flip: with -480 the picture comes out upside
    // down.
    const int h = flip ? -frame.height() : frame.height();
    const uchar* p0 = frame.bits(0);
    const int s0 = frame.bytesPerLine(0);
    switch (format) {
    case LibyuvFormat::NV21:
        libyuv::NV21ToI420(p0, s0, frame.bits(1), frame.bytesPerLine(1), out.y, out.strideY, out.u,
            out.strideU, out.v, out.strideV, w, h);
        break;
    case LibyuvFormat::NV12:
        libyuv::NV12ToI420(p0, s0, frame.bits(1), frame.bytesPerLine(1), out.y, out.strideY, out.u,
            out.strideU, out.v, out.strideV, w, h);
        break;
    case LibyuvFormat::UYVY:
        libyuv::UYVYToI420(p0, s0, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    case LibyuvFormat::YUY2:
        libyuv::YUY2ToI420(p0, s0, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    case LibyuvFormat::I420: {
        const YUV420View<const std::uint8_t> in(frame);
        libyuv::I420Copy(in.y, in.strideY, in.u, in.strideU, in.v, in.strideV, out.y, out.strideY, out.u,
            out.strideU, out.v, out.strideV, w, h);
        break;
    }
    case LibyuvFormat::BGRA:
        libyuv::BGRAToI420(p0, s0, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    case LibyuvFormat::RGBA:
        libyuv::RGBAToI420(p0, s0, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    case LibyuvFormat::ARGB:
        libyuv::ARGBToI420(p0, s0, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    case LibyuvFormat::ABGR:
        libyuv::ABGRToI420(p0, s0, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    }
}

} // namespace

namespace conversion {

// One frame into I420 through its own mapping.
void convertFrom(QVideoFrame frame, YUV420View<std::uint8_t>& out, VideoFrameTransforms transforms)
{
    // Declared before the first bits() call and alive until the function returns, as Qt gives
    // plane pointers only for a mapped frame.
    VideoFrameMapper mapper(frame, QVideoFrame::ReadOnly);
    const std::optional<FormatEntry> entry = formatEntry(frame.pixelFormat());
    if (!entry) {
        throw FLOG_EXCEPTION("unsupported video frame pixel format")
            << flog::field("pixelFormat", frame.pixelFormat());
    }
    // Only verticalFlip takes effect on this path; rotation and mirrored are ignored, and the
    // output must already have the frame's size.
    performConversion(frame, entry->format, entry->planes, out, transforms.verticalFlip);
}

} // namespace conversion

std::optional<LibyuvFormat> toLibyuvFormat(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_NV21:
        return LibyuvFormat::NV21;
    case QVideoFrameFormat::Format_NV12:
        return LibyuvFormat::NV12;
    case QVideoFrameFormat::Format_UYVY:
        return LibyuvFormat::UYVY;
    case QVideoFrameFormat::Format_YUYV:
        return LibyuvFormat::YUY2;
    case QVideoFrameFormat::Format_YUV420P:
        return LibyuvFormat::I420;
    // Qt names the byte order in memory, libyuv the order within a little-endian word, so the
    // names come out reversed: Qt's ARGB8888 is stored A, R, G, B, which libyuv calls BGRA. I420
    // has no alpha, so the X and premultiplied variants share an entry, and premultiplied colours
    // are taken as they are.
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        return LibyuvFormat::BGRA;
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        return LibyuvFormat::RGBA;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        return LibyuvFormat::ARGB;
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        return LibyuvFormat::ABGR;
    default:
        return std::nullopt;
    }
}

template <typename Byte>
YUV420View<Byte>::YUV420View(Byte* y, Byte* u, Byte* v, int strideY, int strideU, int strideV)
    : y(y)
    , u(u)
    , v(v)
    , strideY(strideY)
    , strideU(strideU)
    , strideV(strideV)
{
    if (!y || !u || !v) {
        throw FLOG_EXCEPTION("YUV420View constructor received invalid pointers");
    }
}

// Borrows the planes of a mapped frame. bits() is const on a const frame, and for the writable
// variant the cast drops that, so the frame must be mapped for writing before anything goes
// through the view.
template <typename Byte>
YUV420View<Byte>::YUV420View(const QVideoFrame& frame)
    : y(const_cast<Byte*>(frame.bits(0)))
    , u(const_cast<Byte*>(frame.bits(1)))
    , v(const_cast<Byte*>(frame.bits(2)))
    , strideY(frame.bytesPerLine(0))
    , strideU(frame.bytesPerLine(1))
    , strideV(frame.bytesPerLine(2))
{
    // Comes before the format check, so an NV12 frame, which has no third plane, is reported as
    // invalid pointers; the format check is left for other three-plane layouts such as YUV422P.
    if (!y || !u || !v) {
        throw FLOG_EXCEPTION("YUV420View constructor received invalid pointers");
    }
    if (frame.pixelFormat() != QVideoFrameFormat::Format_YUV420P) {
        throw FLOG_EXCEPTION("QVideoFrame given has an unsupported pixel format")
            << flog::field("pixelFormat", frame.pixelFormat());
    }
}

template struct YUV420View<std::uint8_t>;
template struct YUV420View<const std::uint8_t>;

void ARGBView::copyPixels(QSize size, const ARGBView& source, ARGBView& destination)
{
    libyuv::ARGBCopy(
        source.data, source.stride, destination.data, destination.stride, size.width(), size.height());
}

VideoDataConverter::VideoDataConverter(QVideoFrame&& frame, VideoFrameTransforms transforms)
{
    convert(std::move(frame), transforms);
}

void VideoDataConverter::resizeDataBuffer(QSize size)
{
    if (size == _size) {
        return;
    }
    // Chroma has half the resolution in both directions, so odd sides would not divide evenly. An
    // invalid QSize of -1 x -1 also stops here, as -1 % 2 is -1 in C++.
    if (size.width() % 2 != 0 || size.height() % 2 != 0) {
        throw FLOG_EXCEPTION("frame size is not even") << flog::field("size", size);
    }
    if (size.width() < 1 || size.height() < 1) {
        throw FLOG_EXCEPTION("frame size component is zero") << flog::field("size", size);
    }
    // The casts come before the product, so it is not computed in int. For 640 x 480 luma is
    // 307200 and the buffer 460800 bytes: 307200 for Y and 76800 each for U and V.
    const std::size_t luma = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height());
    _data.resize(luma * 3 / 2);
    _size = size;
}

YUV420View<std::uint8_t> VideoDataConverter::writableView()
{
    const int w = _size.width();
    // Null for an empty buffer makes the view's constructor throw here instead of letting libyuv
    // write through bad pointers.
    return YUV420View<std::uint8_t>(_data.empty() ? nullptr : y(), _data.empty() ? nullptr : u(),
        _data.empty() ? nullptr : v(), w, w / 2, w / 2);
}

void VideoDataConverter::convert(QVideoFrame frame, VideoFrameTransforms transforms)
{
    if (transforms.rotation == 0 && !transforms.mirrored) {
        resizeDataBuffer(frame.size());
        YUV420View<std::uint8_t> view = writableView();
        conversion::convertFrom(frame, view, transforms);
        return;
    }
    // Rotation and mirroring read the source as one contiguous picture; this path serves no
    // device of the client and ignores line padding of packed formats.
    VideoFrameMapper mapper(frame, QVideoFrame::ReadOnly);
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    if (format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21) {
        resizeDataBuffer(frame.size());
        const int stride = frame.bytesPerLine(0);
        // The interleaved chroma is taken to follow the luma rows directly: with stride 640 and
        // height 480 it begins at byte 307200.
        const uchar* uv = frame.bits(0) + static_cast<std::ptrdiff_t>(stride) * frame.height();
        const int w = _size.width();
        const auto fn = format == QVideoFrameFormat::Format_NV12 ? libyuv::NV12ToI420 : libyuv::NV21ToI420;
        // The height stays positive even with verticalFlip set, as cropRotateConvert() applies the
        // flip in the second step and doing it twice would cancel it.
        if (fn(frame.bits(0), stride, uv, stride, y(), w, u(), w / 2, v(), w / 2, frame.width(),
                frame.height())
            != 0) {
            throw FLOG_EXCEPTION("frame conversion failed");
        }
        // The rotation writes into _data and may resize it, so its source has to be a separate
        // copy.
        _scratch = _data;
        cropRotateConvert(_scratch.data(), frame.size(), QVideoFrameFormat::Format_YUV420P, transforms);
        return;
    }
    cropRotateConvert(frame.bits(0), frame.size(), format, transforms);
}

void VideoDataConverter::cropRotateConvert(const uchar* data, QSize sourceSize,
    QVideoFrameFormat::PixelFormat sourcePixelFormat, VideoFrameTransforms transforms)
{
    const std::optional<LibyuvFormat> format = toLibyuvFormat(sourcePixelFormat);
    if (!format) {
        throw FLOG_EXCEPTION("unsupported source pixel format")
            << flog::field("sourcePixelFormat", sourcePixelFormat);
    }
    const QSize crop = utils::evenSize(sourceSize);
    // rotation counts clockwise quarter turns; an odd count turns 640 x 480 into 480 x 640.
    const bool swap = transforms.rotation == 1 || transforms.rotation == 3;
    const QSize destination = swap ? crop.transposed() : crop;
    resizeDataBuffer(destination);
    // The surplus is split between both edges by integer division: with 641 columns cropped to
    // 640, cropX is 1 / 2 = 0 and the last column goes.
    const int cropX = (sourceSize.width() - crop.width()) / 2;
    const int cropY = (sourceSize.height() - crop.height()) / 2;
    libyuv::RotationMode rotation = libyuv::kRotate0;
    switch (transforms.rotation) {
    case 0:
        // Mirroring left to right equals a vertical flip followed by a half turn; the flip comes
        // from the negative height below. With two quarter turns the half turns cancel and only
        // the flip is left.
        rotation = transforms.mirrored ? libyuv::kRotate180 : libyuv::kRotate0;
        break;
    case 1:
        // Quarter turns need no change for mirroring, since a vertical flip before the turn
        // becomes a left-right mirror after it.
        rotation = libyuv::kRotate90;
        break;
    case 2:
        rotation = transforms.mirrored ? libyuv::kRotate0 : libyuv::kRotate180;
        break;
    case 3:
        rotation = libyuv::kRotate270;
        break;
    default:
        break;
    }
    // verticalFlip and mirrored each call for one flip, so two of them cancel out and the height
    // stays positive.
    const int sourceHeight
        = transforms.verticalFlip != transforms.mirrored ? -sourceSize.height() : sourceSize.height();
    const int w = destination.width();
    // The 0 is the size of the input, which libyuv uses only for compressed formats. No stride can
    // be passed, which is why the rows must follow each other without padding.
    if (libyuv::ConvertToI420(data, 0, y(), w, u(), w / 2, v(), w / 2, cropX, cropY, sourceSize.width(),
            sourceHeight, crop.width(), crop.height(), rotation, fourcc(*format))
        != 0) {
        throw FLOG_EXCEPTION("frame conversion failed");
    }
}

void VideoDataConverter::convert(const QImage& image)
{
    resizeDataBuffer(image.size());
    YUV420View<std::uint8_t> out = writableView();
    const uchar* bits = image.constBits();
    const int stride = static_cast<int>(image.bytesPerLine());
    const int w = image.width();
    const int h = image.height();
    switch (image.format()) {
    // A 32-bit QImage pixel is a 0xAARRGGBB word, stored B, G, R, A in little-endian memory, which
    // is libyuv's ARGB.
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        libyuv::ARGBToI420(bits, stride, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    // libyuv calls R, G, B byte order RAW and B, G, R order RGB24, hence the apparent swap with
    // BGR888 below.
    case QImage::Format_RGB888:
        libyuv::RAWToI420(bits, stride, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        libyuv::ABGRToI420(bits, stride, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    case QImage::Format_BGR888:
        libyuv::RGB24ToI420(bits, stride, out.y, out.strideY, out.u, out.strideU, out.v, out.strideV, w, h);
        break;
    default:
        throw FLOG_EXCEPTION("unsupported image format")
            << flog::field("format", imageFormatName(image.format()));
    }
}

QVideoFrame VideoDataConverter::toVideoFrame() const
{
    const int w = _size.width();
    // The pixels are copied, so the frame stays valid when this buffer is reused; an empty buffer
    // gives null planes, which YUV420View refuses.
    return createI420Frame(_size, _data.empty() ? nullptr : y(), _data.empty() ? nullptr : u(),
        _data.empty() ? nullptr : v(), w, w / 2, w / 2);
}

QImage VideoDataConverter::toImage() const
{
    QImage image(_size, QImage::Format_ARGB32);
    if (image.isNull()) {
        return {};
    }
    const int w = _size.width();
    if (libyuv::I420ToARGB(y(), w, u(), w / 2, v(), w / 2, image.bits(),
            static_cast<int>(image.bytesPerLine()), image.width(), image.height())
        != 0) {
        FLOG_ERROR << "libyuv::I420ToARGB() conversion failed"
                   << flog::field("obj", static_cast<const void*>(this)) << flog::field("frameSize", _size);
        return {};
    }
    return image;
}

// Writes straight into the caller's memory, which must hold 4 bytes per pixel for the whole frame.
// An unsupported format or plane count throws, but a libyuv failure comes back as a nonzero
// result, so callers have to handle both. Rotation and mirroring are not applied.
int VideoDataConverter::convertFrom(QVideoFrame frame, ARGBView destination, VideoFrameTransforms transforms)
{
    VideoFrameMapper mapper(frame, QVideoFrame::ReadOnly);
    const std::optional<FormatEntry> entry = formatEntry(frame.pixelFormat());
    if (!entry) {
        throw FLOG_EXCEPTION("unsupported video frame pixel format")
            << flog::field("pixelFormat", frame.pixelFormat());
    }
    checkPlanes(frame, entry->planes);
    const int w = frame.width();
    const int h = transforms.verticalFlip ? -frame.height() : frame.height();
    const uchar* p0 = frame.bits(0);
    const int s0 = frame.bytesPerLine(0);
    std::uint8_t* d = destination.data;
    const int ds = destination.stride;
    switch (entry->format) {
    case LibyuvFormat::NV21:
        return libyuv::NV21ToARGB(p0, s0, frame.bits(1), frame.bytesPerLine(1), d, ds, w, h);
    case LibyuvFormat::NV12:
        return libyuv::NV12ToARGB(p0, s0, frame.bits(1), frame.bytesPerLine(1), d, ds, w, h);
    case LibyuvFormat::UYVY:
        return libyuv::UYVYToARGB(p0, s0, d, ds, w, h);
    case LibyuvFormat::YUY2:
        return libyuv::YUY2ToARGB(p0, s0, d, ds, w, h);
    case LibyuvFormat::I420:
        return libyuv::I420ToARGB(
            p0, s0, frame.bits(1), frame.bytesPerLine(1), frame.bits(2), frame.bytesPerLine(2), d, ds, w, h);
    case LibyuvFormat::BGRA:
        return libyuv::BGRAToARGB(p0, s0, d, ds, w, h);
    case LibyuvFormat::RGBA:
        return libyuv::RGBAToARGB(p0, s0, d, ds, w, h);
    case LibyuvFormat::ARGB:
        return libyuv::ARGBCopy(p0, s0, d, ds, w, h);
    case LibyuvFormat::ABGR:
        return libyuv::ABGRToARGB(p0, s0, d, ds, w, h);
    }
    return -1;
}

void scaleVideoData(VideoDataConverter& destination, const VideoDataConverter& source, QSize size)
{
    if (source.isEmpty()) {
        throw FLOG_EXCEPTION("src image in scaleVideoData has no associated data")
            << flog::field("size", size);
    }
    // Done before the source is read, so source and destination must be different objects.
    destination.resizeDataBuffer(size);
    const QSize sourceSize = source.size();
    // The largest area with the target's aspect ratio that fits in the source. For 640 x 480
    // scaled to 1280 x 720 it is 640 x 360, so dx is 0 and dy 120.
    const QSize crop = size.scaled(sourceSize, Qt::KeepAspectRatio);
    const int dx = sourceSize.width() - crop.width();
    const int dy = sourceSize.height() - crop.height();
    const int sw = sourceSize.width();
    // Half of each margin is skipped to centre the crop. In the example that is 60 luma rows;
    // chroma has half the rows, so 30, which is where dy / 4 comes from.
    const std::uint8_t* sy = source.y() + static_cast<std::ptrdiff_t>(dy / 2) * sw + dx / 2;
    const std::uint8_t* su = source.u() + static_cast<std::ptrdiff_t>(dy / 4) * (sw / 2) + dx / 4;
    const std::uint8_t* sv = source.v() + static_cast<std::ptrdiff_t>(dy / 4) * (sw / 2) + dx / 4;
    const int w = size.width();
    if (libyuv::I420Scale(sy, sw, su, sw / 2, sv, sw / 2, crop.width(), crop.height(), destination.y(), w,
            destination.u(), w / 2, destination.v(), w / 2, size.width(), size.height(), libyuv::kFilterBox)
        != 0) {
        throw FLOG_EXCEPTION("libyuv::I420Scale failed")
            << flog::field("srcSize", crop) << flog::field("dstSize", size);
    }
}

QVideoFrame createI420Frame(
    QSize size, const uchar* y, const uchar* u, const uchar* v, int strideY, int strideU, int strideV)
{
    if (size.width() % 2 != 0 || size.height() % 2 != 0) {
        throw FLOG_EXCEPTION("frame size is not even") << flog::field("size", size);
    }
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_YUV420P));
    VideoFrameMapper mapper(frame, QVideoFrame::WriteOnly);
    const YUV420View<const std::uint8_t> in(y, u, v, strideY, strideU, strideV);
    const YUV420View<std::uint8_t> out(frame);
    libyuv::I420Copy(in.y, in.strideY, in.u, in.strideU, in.v, in.strideV, out.y, out.strideY, out.u,
        out.strideU, out.v, out.strideV, size.width(), size.height());
    return frame;
}

QVideoFrame videoFrameFromImage(const QImage& source)
{
    // QImage shares its data, so this copy is cheap and the conversion below leaves the caller's
    // image alone.
    QImage image = source;
    QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::pixelFormatFromImageFormat(image.format());
    if (format == QVideoFrameFormat::Format_Invalid) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        format = QVideoFrameFormat::pixelFormatFromImageFormat(image.format());
    }
    QVideoFrame frame(QVideoFrameFormat(image.size(), format));
    VideoFrameMapper mapper(frame, QVideoFrame::WriteOnly);
    // Lines may be padded differently on each side; the shorter length keeps memcpy() inside both.
    // With 2552 bytes in the image and 2560 in the frame, 2552 are copied.
    const std::size_t line = std::min<std::size_t>(
        static_cast<std::size_t>(image.bytesPerLine()), static_cast<std::size_t>(frame.bytesPerLine(0)));
    for (int row = 0; row < image.height(); ++row) {
        std::memcpy(frame.bits(0) + static_cast<std::ptrdiff_t>(row) * frame.bytesPerLine(0),
            image.constScanLine(row), line);
    }
    return frame;
}
