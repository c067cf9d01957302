/*
 * Builds two-colour test pictures in memory, so that conversions can be checked against known
 * bytes. makeSolidFrame() maps a new frame, picks a layout by pixel format and fills it row by
 * row; the YUV layouts take their values from expectedYuv(), the 32-bit ones go through put32().
 * No conversion library is involved, so an error there cannot hide in the input.
 */
#include "video_test_support.h"

namespace {

// Writes one pixel in the byte order the format names, whatever the machine's endianness. Alpha or
// padding is 255, which makes premultiplied and plain formats identical.
void put32(uchar* p, QVideoFrameFormat::PixelFormat format, QColor c)
{
    const uchar r = static_cast<uchar>(c.red());
    const uchar g = static_cast<uchar>(c.green());
    const uchar b = static_cast<uchar>(c.blue());
    const uchar a = 255;
    switch (format) {
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        p[0] = a, p[1] = r, p[2] = g, p[3] = b;
        break;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        p[0] = b, p[1] = g, p[2] = r, p[3] = a;
        break;
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        p[0] = a, p[1] = b, p[2] = g, p[3] = r;
        break;
    // Any format not listed above also lands here, so a new 32-bit layout needs its own case.
    default: // RGBA8888, RGBX8888
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        break;
    }
}

} // namespace

QVideoFrame makeSolidFrame(QVideoFrameFormat::PixelFormat format, QSize size, QColor top, QColor bottom)
{
    QVideoFrame frame(QVideoFrameFormat(size, format));
    frame.map(QVideoFrame::WriteOnly);
    const int w = size.width();
    const int h = size.height();
    // With an odd height the middle row counts as bottom: for 5 rows, 0 and 1 are top.
    auto colourAt = [&](int row) { return row < h / 2 ? top : bottom; };
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
        for (int row = 0; row < h; ++row) {
            // Rows start bytesPerLine apart, which may be more than w, so each is filled
            // separately.
            std::memset(frame.bits(0) + row * frame.bytesPerLine(0), expectedYuv(colourAt(row)).y, w);
        }
        // One chroma row serves two luma rows and takes the colour of the upper one. With height
        // 8, chroma row 1 reads row 2 (top) and row 2 reads row 4 (bottom). Width and height
        // should be even, since the halves round down.
        for (int row = 0; row < h / 2; ++row) {
            const Yuv c = expectedYuv(colourAt(row * 2));
            if (format == QVideoFrameFormat::Format_YUV420P) {
                std::memset(frame.bits(1) + row * frame.bytesPerLine(1), c.u, w / 2);
                std::memset(frame.bits(2) + row * frame.bytesPerLine(2), c.v, w / 2);
            } else {
                uchar* line = frame.bits(1) + row * frame.bytesPerLine(1);
                for (int x = 0; x < w / 2; ++x) {
                    // Both formats interleave the chroma in one plane: NV12 puts U first, NV21 V
                    // first.
                    line[2 * x] = static_cast<uchar>(format == QVideoFrameFormat::Format_NV12 ? c.u : c.v);
                    line[2 * x + 1]
                        = static_cast<uchar>(format == QVideoFrameFormat::Format_NV12 ? c.v : c.u);
                }
            }
        }
        break;
    case QVideoFrameFormat::Format_UYVY:
    case QVideoFrameFormat::Format_YUYV:
        for (int row = 0; row < h; ++row) {
            const Yuv c = expectedYuv(colourAt(row));
            uchar* line = frame.bits(0) + row * frame.bytesPerLine(0);
            for (int x = 0; x < w / 2; ++x) {
                // Four bytes hold two neighbouring pixels that share U and V; both get the same Y,
                // as colour changes only between rows.
                uchar* p = line + 4 * x;
                if (format == QVideoFrameFormat::Format_UYVY) {
                    p[0] = static_cast<uchar>(c.u), p[1] = static_cast<uchar>(c.y),
                    p[2] = static_cast<uchar>(c.v), p[3] = static_cast<uchar>(c.y);
                } else {
                    p[0] = static_cast<uchar>(c.y), p[1] = static_cast<uchar>(c.u),
                    p[2] = static_cast<uchar>(c.y), p[3] = static_cast<uchar>(c.v);
                }
            }
        }
        break;
    // Assumes four bytes per pixel in a single plane.
    default:
        for (int row = 0; row < h; ++row) {
            uchar* line = frame.bits(0) + row * frame.bytesPerLine(0);
            for (int x = 0; x < w; ++x) {
                put32(line + 4 * x, format, colourAt(row));
            }
        }
        break;
    }
    // Ends the write mapping, so that the receiver can map the frame for reading.
    frame.unmap();
    return frame;
}
