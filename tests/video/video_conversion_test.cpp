// Frame conversion: every pixel format and image format into I420 and back, the error messages,
// scaling crops and the frame helpers.

#include <gtest/gtest.h>

#include <QImage>
#include <QVideoFrame>

#include "log_capture.h"
#include "video/video_data_converter.h"
#include "video_test_support.h"

namespace {

// Pure red and blue reveal swapped channels, while white and black reach both ends of the limited
// luma range.
const QColor colours[] = { Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black };

const QVideoFrameFormat::PixelFormat pixelFormats[]
    = { QVideoFrameFormat::Format_NV21, QVideoFrameFormat::Format_NV12, QVideoFrameFormat::Format_UYVY,
          QVideoFrameFormat::Format_YUYV, QVideoFrameFormat::Format_YUV420P,
          QVideoFrameFormat::Format_ARGB8888, QVideoFrameFormat::Format_ARGB8888_Premultiplied,
          QVideoFrameFormat::Format_XRGB8888, QVideoFrameFormat::Format_ABGR8888,
          QVideoFrameFormat::Format_XBGR8888, QVideoFrameFormat::Format_BGRA8888,
          QVideoFrameFormat::Format_BGRA8888_Premultiplied, QVideoFrameFormat::Format_BGRX8888,
          QVideoFrameFormat::Format_RGBA8888, QVideoFrameFormat::Format_RGBX8888 };

// Luma has one sample per pixel, chroma one for each block of 2 x 2. At (63, 31) in a 64 x 32
// picture the luma index is 31 * 64 + 63 = 2047 and the chroma index 15 * 32 + 31 = 511, the last
// sample of each plane. The tolerance of 2 allows for rounding.
void expectYuv(const VideoDataConverter& c, int x, int y, Yuv want, const std::string& what)
{
    const int w = c.size().width();
    EXPECT_NEAR(c.y()[y * w + x], want.y, 2) << what << " Y";
    EXPECT_NEAR(c.u()[(y / 2) * (w / 2) + x / 2], want.u, 2) << what << " U";
    EXPECT_NEAR(c.v()[(y / 2) * (w / 2) + x / 2], want.v, 2) << what << " V";
}

// The tolerance is wider than for YUV because these pixels may have gone to YUV and back, with
// rounding each way. Alpha is not compared.
void expectRgb(QRgb pixel, QColor want, const std::string& what)
{
    EXPECT_NEAR(qRed(pixel), want.red(), 4) << what << " red";
    EXPECT_NEAR(qGreen(pixel), want.green(), 4) << what << " green";
    EXPECT_NEAR(qBlue(pixel), want.blue(), 4) << what << " blue";
}

// Labels a failure with the number of the format and the colour as #rrggbb, since many
// combinations run in one test.
std::string name(QVideoFrameFormat::PixelFormat f, QColor c)
{
    return std::to_string(static_cast<int>(f)) + "/" + c.name().toStdString();
}

} // namespace

// Takes each format along two routes: through the converter's I420 buffer and back to an image,
// and by the static convertFrom straight into memory owned by the caller. Checking the first and
// the last pixel covers both ends of each plane.
TEST(VideoConversion, EveryPixelFormatGivesLimitedRangeYuvAndBack)
{
    const QSize size(64, 32);
    for (QVideoFrameFormat::PixelFormat format : pixelFormats) {
        for (QColor colour : colours) {
            const std::string what = name(format, colour);
            const QVideoFrame frame = makeSolidFrame(format, size, colour);
            VideoDataConverter converter;
            converter.convert(frame, {});
            ASSERT_EQ(converter.size(), size) << what;
            expectYuv(converter, 0, 0, expectedYuv(colour), what);
            expectYuv(converter, 63, 31, expectedYuv(colour), what);
            expectRgb(converter.toImage().pixel(10, 10), colour, what + " toImage");

            QImage argb(size, QImage::Format_ARGB32);
            // The view holds a bare pointer into the image, so the image must outlive the call.
            // The line length is passed along because QImage decides it. A result of 0 means
            // success.
            const int result = VideoDataConverter::convertFrom(
                frame, ARGBView { argb.bits(), static_cast<int>(argb.bytesPerLine()) }, {});
            EXPECT_EQ(result, 0) << what;
            expectRgb(argb.pixel(5, 5), colour, what + " convertFrom");
        }
    }
}

// The alpha formats are filled with opaque colours, so premultiplied and plain variants must give
// the same YUV values.
TEST(VideoConversion, EveryImageFormatGivesLimitedRangeYuvAndBack)
{
    const QImage::Format formats[] = { QImage::Format_RGB32, QImage::Format_ARGB32,
        QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888, QImage::Format_RGBX8888,
        QImage::Format_RGBA8888, QImage::Format_RGBA8888_Premultiplied, QImage::Format_BGR888 };
    for (QImage::Format format : formats) {
        for (QColor colour : colours) {
            const std::string what = std::to_string(format) + "/" + colour.name().toStdString();
            QImage image(QSize(32, 16), format);
            image.fill(colour);
            VideoDataConverter converter;
            converter.convert(image);
            expectYuv(converter, 3, 3, expectedYuv(colour), what);
            expectRgb(converter.toImage().pixel(3, 3), colour, what);
        }
    }
}

// The frame has blue in its first lines and red in its last. After the flip red must be on top,
// both through the converter and through convertFrom. The checked rows 2 and 29 keep away from the
// border between the colours, where shared chroma could mix them.
TEST(VideoConversion, VerticalFlipTurnsBottomUpSourceUpright)
{
    // Stored bottom to top: the first lines in memory hold the bottom of the picture.
    const QVideoFrame frame
        = makeSolidFrame(QVideoFrameFormat::Format_BGRA8888, QSize(32, 32), Qt::blue, Qt::red);
    VideoDataConverter converter;
    converter.convert(frame, VideoFrameTransforms { 0, true, false });
    const QImage image = converter.toImage();
    expectRgb(image.pixel(4, 2), Qt::red, "top");
    expectRgb(image.pixel(4, 29), Qt::blue, "bottom");

    QImage argb(32, 32, QImage::Format_ARGB32);
    VideoDataConverter::convertFrom(frame, ARGBView { argb.bits(), static_cast<int>(argb.bytesPerLine()) },
        VideoFrameTransforms { 0, true, false });
    expectRgb(argb.pixel(4, 2), Qt::red, "convertFrom top");
}

TEST(VideoConversion, PaddedLinesOfWideFramesAreHonoured)
{
    // 1366 is not a multiple of the line alignment, so Qt pads the lines of these frames.
    for (QVideoFrameFormat::PixelFormat format : { QVideoFrameFormat::Format_YUV420P,
             QVideoFrameFormat::Format_NV12, QVideoFrameFormat::Format_BGRA8888 }) {
        const QVideoFrame frame = makeSolidFrame(format, QSize(1366, 8), Qt::red, Qt::blue);
        VideoDataConverter converter;
        converter.convert(frame, {});
        // The last column is the most sensitive place: if the padding were taken for picture data,
        // each line would start further off and the lower rows would show it.
        expectYuv(converter, 1365, 0, expectedYuv(Qt::red), "top right");
        expectYuv(converter, 1365, 7, expectedYuv(Qt::blue), "bottom right");
        const QVideoFrame back = converter.toVideoFrame();
        VideoDataConverter again;
        again.convert(back, {});
        // The buffer is packed, so it can be compared as a whole. I420 needs no colour conversion
        // on the way out and back, hence equality without tolerance.
        EXPECT_EQ(again.data(), converter.data());
    }
}

TEST(VideoConversion, NV12Of720pFillsTheBuffer)
{
    VideoDataConverter converter;
    converter.convert(makeSolidFrame(QVideoFrameFormat::Format_NV12, QSize(1280, 720), Qt::green), {});
    EXPECT_EQ(converter.size(), QSize(1280, 720));
    // 1280 * 720 = 921600 bytes of luma plus two chroma planes of 640 * 360 = 230400 bytes each.
    EXPECT_EQ(converter.data().size(), 1382400u);
}

// In each block FAIL returns from the test when nothing was thrown, and an exception of another
// type is not caught and fails the test too. The first conversion gives the converter valid
// content, which the later blocks use as planes.
TEST(VideoConversion, ErrorsCarryTheirMessagesAndFields)
{
    VideoDataConverter converter;
    converter.convert(makeSolidFrame(QVideoFrameFormat::Format_YUV420P, QSize(64, 48), Qt::red), {});

    try {
        converter.convert(QImage(641, 480, QImage::Format_RGB32));
        FAIL() << "odd size accepted";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "frame size is not even");
        EXPECT_EQ(fieldOf(e, "size"), "QSize[641x480]");
    }
    // A rejected image must leave the earlier content in place; the size is still that of the
    // first frame.
    EXPECT_EQ(converter.size(), QSize(64, 48));

    try {
        converter.convert(QImage(0, 480, QImage::Format_RGB32));
        FAIL() << "empty size accepted";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "frame size component is zero");
        EXPECT_EQ(fieldOf(e, "size"), "QSize[0x0]"); // a QImage without width has no size at all
    }

    try {
        QImage mono(16, 16, QImage::Format_Mono);
        converter.convert(mono);
        FAIL() << "mono accepted";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "unsupported image format");
        EXPECT_EQ(fieldOf(e, "format"), "Format_Mono");
    }

    try {
        converter.convert(makeSolidFrame(QVideoFrameFormat::Format_Y8, QSize(16, 16), Qt::black), {});
        FAIL() << "Y8 accepted";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "unsupported video frame pixel format");
        EXPECT_EQ(fieldOf(e, "pixelFormat"), "Format_Y8");
    }

    try {
        // The planes are valid and belong to a smaller picture. That does no harm, because the odd
        // width is refused before they are read.
        createI420Frame(QSize(641, 480), converter.y(), converter.u(), converter.v(), 64, 32, 32);
        FAIL() << "odd frame made";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "frame size is not even");
    }

    try {
        createI420Frame(QSize(64, 48), nullptr, converter.u(), converter.v(), 64, 32, 32);
        FAIL() << "null plane accepted";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "YUV420View constructor received invalid pointers");
    }

    VideoDataConverter empty;
    VideoDataConverter target;
    try {
        scaleVideoData(target, empty, QSize(64, 48));
        FAIL() << "empty source scaled";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "src image in scaleVideoData has no associated data");
        // The field holds the requested target size, as the empty source has none to report.
        EXPECT_EQ(fieldOf(e, "size"), "QSize[64x48]");
    }

    try {
        // The null data pointer does not matter here: the expected error is about the format,
        // which has no conversion.
        empty.cropRotateConvert(nullptr, QSize(16, 16), QVideoFrameFormat::Format_Jpeg, { 1, false, false });
        FAIL() << "jpeg rotated";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "unsupported source pixel format");
        EXPECT_EQ(fieldOf(e, "sourcePixelFormat"), "Format_Jpeg");
    }
}

// An empty converter is a normal state for toImage, so it answers with a null image, without an
// exception or a log record.
TEST(VideoConversion, EmptyConverterGivesNullImageSilently)
{
    LogCapture::instance().clear();
    VideoDataConverter converter;
    EXPECT_TRUE(converter.toImage().isNull());
    EXPECT_TRUE(LogCapture::instance().records().empty());
}

// The part to be cut off is painted red on one side and blue on the other, and the rest is green.
// If the crop were too small or off centre, a border colour would show at an edge of the result.
TEST(VideoConversion, ScalingCropsTheCentreToTheTargetAspect)
{
    struct Case {
        QSize source;
        QSize target;
        bool sidesCut; // left and right cut off (else top and bottom)
        int cut;
    };
    // For 4:3 a height of 1080 needs a width of 1440, which leaves (1920 - 1440) / 2 = 240 on each
    // side. For 16:9 a width of 640 needs a height of 360, which leaves (480 - 360) / 2 = 60 at
    // top and bottom.
    const Case cases[] = { { QSize(1920, 1080), QSize(640, 480), true, 240 },
        { QSize(640, 480), QSize(1280, 720), false, 60 } };
    for (const Case& c : cases) {
        QImage image(c.source, QImage::Format_RGB32);
        image.fill(Qt::green);
        if (c.sidesCut) {
            for (int y = 0; y < c.source.height(); ++y) {
                for (int x = 0; x < c.cut; ++x) {
                    image.setPixel(x, y, qRgb(255, 0, 0));
                    image.setPixel(c.source.width() - 1 - x, y, qRgb(0, 0, 255));
                }
            }
        } else {
            for (int y = 0; y < c.cut; ++y) {
                for (int x = 0; x < c.source.width(); ++x) {
                    image.setPixel(x, y, qRgb(255, 0, 0));
                    image.setPixel(x, c.source.height() - 1 - y, qRgb(0, 0, 255));
                }
            }
        }
        VideoDataConverter source;
        source.convert(image);
        VideoDataConverter scaled;
        scaleVideoData(scaled, source, c.target);
        ASSERT_EQ(scaled.size(), c.target);
        const QImage out = scaled.toImage();
        // Two opposite corners and the middle of the left and top edges touch all four sides of
        // the crop.
        for (QPoint p : { QPoint(0, 0), QPoint(c.target.width() - 1, c.target.height() - 1),
                 QPoint(0, c.target.height() / 2), QPoint(c.target.width() / 2, 0) }) {
            expectRgb(out.pixel(p), Qt::green, "corner of the crop");
        }
    }
}

TEST(VideoConversion, RotationPathAtWidthsDivisibleBy16)
{
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 32; ++y) {
        for (int x = 32; x < 64; ++x) {
            image.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    // Built by hand because the picture must differ between left and right to show the direction
    // of the turn. Lines are copied one by one, as the frame may use longer lines than 64 * 4
    // bytes. The bits are accessible only while the frame is mapped.
    const QVideoFrame frame = [&] {
        QVideoFrame f(QVideoFrameFormat(image.size(), QVideoFrameFormat::Format_BGRA8888));
        f.map(QVideoFrame::WriteOnly);
        for (int y = 0; y < 32; ++y) {
            std::memcpy(f.bits(0) + y * f.bytesPerLine(0), image.constScanLine(y), 64 * 4);
        }
        f.unmap();
        return f;
    }();
    VideoDataConverter converter;
    // A rotation of 1 is a quarter turn, so width and height change places.
    converter.convert(frame, VideoFrameTransforms { 1, false, false });
    ASSERT_EQ(converter.size(), QSize(32, 64));
    const QImage rotated = converter.toImage();
    // Clockwise: the left half (red) goes to the top.
    expectRgb(rotated.pixel(16, 8), Qt::red, "top");
    expectRgb(rotated.pixel(16, 56), Qt::blue, "bottom");

    VideoDataConverter nv12;
    // A rotation of 2 is a half turn, which keeps the size. The single colour cannot show the
    // direction, so this checks the size and the NV12 planes.
    nv12.convert(
        makeSolidFrame(QVideoFrameFormat::Format_NV12, QSize(64, 32), Qt::green), { 2, false, false });
    EXPECT_EQ(nv12.size(), QSize(64, 32));
    expectYuv(nv12, 5, 5, expectedYuv(Qt::green), "nv12 rotated");
}

// At a width of 30 the lines of both images are padded to four bytes: 30 to 32 for the palette
// image and 90 to 92 for RGB888. A copy in one piece would shift the lines if the frame's line
// length differs.
TEST(VideoConversion, ImageFrameHelperCopiesTheLines)
{
    QImage image(30, 10, QImage::Format_Indexed8);
    image.setColorTable({ qRgb(255, 0, 0) });
    image.fill(0);
    const QVideoFrame frame = videoFrameFromImage(image);
    ASSERT_TRUE(frame.isValid());
    VideoDataConverter converter;
    converter.convert(frame, {});
    // The last pixel of the last line is where wrong line lengths add up most.
    expectRgb(converter.toImage().pixel(29, 9), Qt::red, "palette image");

    QImage rgb(30, 10, QImage::Format_RGB888);
    rgb.fill(Qt::blue);
    converter.convert(videoFrameFromImage(rgb), {});
    expectRgb(converter.toImage().pixel(1, 1), Qt::blue, "rgb888 image");
}

// Red turns blue if the bytes are read in the wrong order, an easy slip because libyuv names its
// 24-bit formats by the reverse of their order in memory. White, black and green would not reveal
// it.
TEST(VideoConversion, RedRgb888StaysRed)
{
    QImage image(16, 16, QImage::Format_RGB888);
    image.fill(Qt::red);
    VideoDataConverter converter;
    converter.convert(image);
    expectRgb(converter.toImage().pixel(8, 8), Qt::red, "rgb888");
}
