/*
 * Checks the background blur on generated pictures and the settings types that configure it. A
 * test typically takes cameraBlur, changes a field or two, hands the result to a processor with
 * setSettings and passes a noiseFrame through processFrame. The output is then judged by the
 * processor's reported geometry and mask, or converted with argb and compared pixel by pixel. The
 * geometry depends on the frame size as well as the settings, so it is read after a frame has been
 * processed. The last two tests need no frames: they cover equality, the print form and the change
 * signals.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QVideoFrame>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "video/background_blur_processor.h"
#include "video/background_blur_settings.h"
#include "video/video_data_converter.h"
#include "video/video_frame_mapper.h"

namespace {

// The common starting point of the tests. The expected rectangles, the print form and the signal
// counts below are worked out from these values, so changing one here shifts them.
BackgroundBlurSettingsInfo cameraBlur()
{
    BackgroundBlurSettingsInfo info;
    info.enabled = true;
    info.radius = 2;
    info.scaleDownFactor = 2;
    info.smoothDownscale = true;
    info.smoothUpscale = true;
    info.blurTwice = true;
    info.cutoutSizeFactor = 75;
    info.cutoutXOffset = 50;
    info.cutoutYOffset = 50;
    return info;
}

// A YUV420P camera picture: 4x4 blocks of random colours (a busy background), the same for a
// size and seed.
QVideoFrame noiseFrame(QSize size, unsigned seed = 7)
{
    // Blocks of 4x4 line up with the 2x2 pixel groups that share one chroma sample in YUV420P, so
    // no sample mixes two colours. The std::min calls below clip the last blocks when a side is
    // not a multiple of 4.
    QImage image(size, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 255);
    for (int by = 0; by < size.height(); by += 4) {
        for (int bx = 0; bx < size.width(); bx += 4) {
            const QRgb colour = qRgb(value(random), value(random), value(random));
            for (int y = by; y < std::min(by + 4, size.height()); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                std::fill(line + bx, line + std::min(bx + 4, size.width()), colour);
            }
        }
    }
    VideoDataConverter converter;
    converter.convert(image);
    QVideoFrame frame = converter.toVideoFrame();
    // Arbitrary but distinct times, which BlurSizeCutoutAndBlendedArea expects to find unchanged
    // on the processed frame.
    frame.setStartTime(1000);
    frame.setEndTime(34333);
    return frame;
}

// Brings a frame into a form whose pixels can be compared. Source and result both take this path,
// so what the conversion itself loses affects both sides alike.
QImage argb(const QVideoFrame& frame)
{
    QImage image(frame.size(), QImage::Format_RGB32);
    VideoDataConverter::convertFrom(frame, ARGBView { image.bits(), static_cast<int>(image.bytesPerLine()) }, {});
    return image;
}

// Mean of the squares minus square of the mean: grey values 0 and 100 give 5000 - 2500 = 2500. A
// flat area gives 0, so a falling value means lost detail. The area must be non-empty and lie
// inside the image; QRect's bottom and right are inclusive, hence the <= in the loops.
double lumaVariance(const QImage& image, QRect area)
{
    double sum = 0;
    double squares = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double v = qGray(image.pixel(x, y));
            sum += v;
            squares += v * v;
            ++count;
        }
    }
    const double mean = sum / count;
    return squares / count - mean * mean;
}

// The largest difference of any single channel, not a sum: (10, 20, 30) against (12, 15, 30) gives
// 5. An empty area gives 0, so a caller expecting 0 has to make sure that the area holds pixels.
int maxChannelDifference(const QImage& a, const QImage& b, QRect area)
{
    int worst = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    }
    return worst;
}

// Two frames are equal only when they share the same underlying frame, so this shows that the
// input itself comes back and not a copy with equal pixels. It covers radii whose integer part is
// 0 and a processor that was never given settings. An invalid frame has to stay invalid even with
// blurring on.
TEST(BackgroundBlur, PassesFramesThroughBelowRadiusOne)
{
    const QVideoFrame frame = noiseFrame(QSize(64, 48));
    for (double radius : { 0.0, 0.9 }) {
        BackgroundBlurProcessor processor;
        BackgroundBlurSettingsInfo info = cameraBlur();
        info.radius = radius;
        processor.setSettings(info);
        EXPECT_EQ(processor.processFrame(frame), frame) << radius;
    }
    BackgroundBlurProcessor untouched;
    EXPECT_EQ(untouched.processFrame(frame), frame);
    BackgroundBlurProcessor blurring;
    blurring.setSettings(cameraBlur());
    EXPECT_FALSE(blurring.processFrame(QVideoFrame()).isValid());
}

// One row of the geometry table: the frame and the settings that vary, followed by the values
// expected from the processor.
struct GeometryCase {
    std::string name;
    QSize frame;
    int scaleDownFactor;
    int cutoutSizeFactor;
    int cutoutXOffset;
    int cutoutYOffset;
    QSize blurSize;
    QRect cutout;
    // Counted in rows of the mask, not of the picture: with the cutout's top at -120, picture row
    // 0 meets mask row 120.
    QPoint maskRows; // first, last blended; (0, -1) for none
    // Counted in picture columns, unlike maskRows, and clipped to the picture; (0, -1) again means
    // none.
    QPoint columns;
};

// Found by GoogleTest through the argument's namespace, so a failure prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const GeometryCase& c, std::ostream* out)
{
    *out << c.name;
}

class BlurGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(BlurGeometryTest, BlurSizeCutoutAndBlendedArea)
{
    const GeometryCase& c = GetParam();
    BackgroundBlurSettingsInfo info = cameraBlur();
    info.scaleDownFactor = c.scaleDownFactor;
    info.cutoutSizeFactor = c.cutoutSizeFactor;
    info.cutoutXOffset = c.cutoutXOffset;
    info.cutoutYOffset = c.cutoutYOffset;
    BackgroundBlurProcessor processor;
    processor.setSettings(info);
    const QVideoFrame out = processor.processFrame(noiseFrame(c.frame));
    // Stops here on an invalid frame, since the geometry checks would then only add noise.
    ASSERT_TRUE(out.isValid());
    EXPECT_EQ(out.size(), c.frame);
    EXPECT_EQ(out.startTime(), 1000);
    EXPECT_EQ(out.endTime(), 34333);
    EXPECT_EQ(processor.blurSize(), c.blurSize);
    EXPECT_EQ(processor.cutout(), c.cutout);
    // The mask has the full size of the cutout even where that reaches past the picture, such as
    // 896 x 1280 for a 640 x 480 frame; only the blended rows and columns are clipped.
    EXPECT_EQ(processor.maskSize(), c.cutout.size());
    EXPECT_EQ(processor.blendedMaskRows(), c.maskRows);
    EXPECT_EQ(processor.blendedColumns(), c.columns);
}

// The expected cutout is cutoutSizeFactor percent of the frame width in height, and 0.7 of that in
// width. The offsets are percentages of the space left over, which is negative when the cutout is
// larger than the picture. Camera720p: 75% of 1280 is 960, times 0.7 is 672; x = (1280 - 672) / 2
// = 304 and y = (720 - 960) / 2 = -120. Fractions are cut off, as in 1280 / 42 = 30. A factor of 0
// gives the same blur size as 1.
INSTANTIATE_TEST_SUITE_P(Blur, BlurGeometryTest,
    ::testing::Values(
        GeometryCase { "Camera720p", { 1280, 720 }, 2, 75, 50, 50, { 640, 360 }, QRect(QPoint(304, -120), QPoint(975, 839)),
            { 120, 839 }, { 304, 975 } },
        // A smaller side of 1080 or more is scaled down one step further. 1440 x 0.7 is just
        // below 1008 in doubles: the cutout is 1007 wide.
        GeometryCase { "Full1080pFactor2", { 1920, 1080 }, 2, 75, 50, 50, { 640, 360 },
            QRect(QPoint(456, -180), QPoint(1462, 1259)), { 180, 1259 }, { 456, 1462 } },
        GeometryCase { "Full1080pFactor0", { 1920, 1080 }, 0, 75, 50, 50, { 960, 540 },
            QRect(QPoint(456, -180), QPoint(1462, 1259)), { 180, 1259 }, { 456, 1462 } },
        GeometryCase { "Full1080pFactor1", { 1920, 1080 }, 1, 75, 50, 50, { 960, 540 },
            QRect(QPoint(456, -180), QPoint(1462, 1259)), { 180, 1259 }, { 456, 1462 } },
        GeometryCase { "Factor42", { 1280, 720 }, 42, 75, 50, 50, { 30, 17 }, QRect(QPoint(304, -120), QPoint(975, 839)),
            { 120, 839 }, { 304, 975 } },
        GeometryCase { "NoCutout", { 1280, 720 }, 2, 0, 50, 50, { 640, 360 }, QRect(QPoint(640, 360), QPoint(639, 359)),
            { 0, -1 }, { 0, -1 } },
        // Out of their ranges the cutout reaches left of and above the picture: clipped columns
        // and rows (d = 1280: 896 x 1280 at (-384, -1200)).
        GeometryCase { "Offset150Size200", { 640, 480 }, 2, 200, 150, 150, { 320, 240 },
            QRect(QPoint(-384, -1200), QPoint(511, 79)), { 1200, 1279 }, { 0, 511 } },
        // Negative offsets push it right of and below the picture.
        GeometryCase { "OffsetMinus50Size200", { 640, 480 }, 2, 200, -50, -50, { 320, 240 },
            QRect(QPoint(128, 400), QPoint(1023, 1679)), { 0, 79 }, { 128, 639 } },
        // Entirely outside: nothing is blended.
        GeometryCase { "OffsetFarOutside", { 640, 480 }, 2, 50, 1000, 50, { 320, 240 },
            QRect(QPoint(4160, 80), QPoint(4383, 399)), { 0, -1 }, { 0, -1 } }),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

// A cutout that misses the picture must give the same pixels as no cutout at all. At this size and
// offset it starts at column (640 - 224) x 10 = 4160.
TEST(BackgroundBlur, FarOutsideCutoutBlendsNoRows)
{
    BackgroundBlurSettingsInfo info = cameraBlur();
    info.cutoutXOffset = 1000;
    info.cutoutSizeFactor = 50;
    BackgroundBlurProcessor outside;
    outside.setSettings(info);
    info.cutoutSizeFactor = 0;
    BackgroundBlurProcessor none;
    none.setSettings(info);
    const QVideoFrame frame = noiseFrame(QSize(640, 480));
    EXPECT_EQ(argb(outside.processFrame(frame)), argb(none.processFrame(frame)));
}

TEST(BackgroundBlur, EllipticalMask)
{
    BackgroundBlurSettingsInfo info = cameraBlur();
    info.cutoutSizeFactor = 25; // 640 wide: d = 160, 112 x 160
    BackgroundBlurProcessor processor;
    processor.setSettings(info);
    processor.processFrame(noiseFrame(QSize(640, 480)));
    ASSERT_EQ(processor.maskSize(), QSize(112, 160));
    EXPECT_EQ(processor.maskRowStride(), 448);
    // The mask's centre, at half of 112 and half of 160.
    EXPECT_EQ(processor.maskValue(56, 80), 255);
    EXPECT_EQ(processor.maskValue(56 + 25, 80), 255); // inside half the radius
    EXPECT_EQ(processor.maskValue(0, 0), 0);
    EXPECT_EQ(processor.maskValue(111, 159), 0);
    EXPECT_EQ(processor.maskValue(56, 0), 0); // the border
    // 42 of the 56 columns from centre to rim is 0.75, midway between the fully opaque inner half
    // and the rim. The range leaves some room around 127.5.
    const int fading = processor.maskValue(56 + 42, 80); // r = 0.75: about half
    EXPECT_GE(fading, 120);
    EXPECT_LE(fading, 135);

    // Odd widths round the row length up to a multiple of 8 bytes.
    info.cutoutSizeFactor = 3; // d = 19.2: 13 x 19
    processor.setSettings(info);
    // A frame has to pass before the new settings can be read back from the mask. Four bytes a
    // pixel make 13 x 4 = 52, rounded up to 56.
    processor.processFrame(noiseFrame(QSize(640, 480)));
    EXPECT_EQ(processor.maskSize(), QSize(13, 19));
    EXPECT_EQ(processor.maskRowStride(), 56);
}

// 1.5 has to give exactly the picture of 1. The radius 2 run is the control: without it the test
// would also pass if the radius had no effect.
TEST(BackgroundBlur, RadiusUsesItsIntegerPart)
{
    const QVideoFrame frame = noiseFrame(QSize(320, 240));
    BackgroundBlurSettingsInfo info = cameraBlur();
    info.radius = 1.5;
    BackgroundBlurProcessor fractional;
    fractional.setSettings(info);
    info.radius = 1;
    BackgroundBlurProcessor whole;
    whole.setSettings(info);
    info.radius = 2;
    BackgroundBlurProcessor wider;
    wider.setSettings(info);
    const QImage one = argb(whole.processFrame(frame));
    EXPECT_EQ(argb(fractional.processFrame(frame)), one);
    EXPECT_NE(argb(wider.processFrame(frame)), one);
}

// The sharp oval keeps the camera picture, the background around it loses its detail; the
// pictures before and after are left in the build tree for a look.
TEST(BackgroundBlur, SharpCutoutBlurredBackground)
{
    const QVideoFrame frame = noiseFrame(QSize(1280, 720));
    BackgroundBlurProcessor processor;
    processor.setSettings(cameraBlur());
    const QImage before = argb(frame);
    const QImage after = argb(processor.processFrame(frame));
    // The square lies well inside the fully opaque half of the oval: its corners are 60 pixels off
    // the centre each way, against half radii of 168 and 240. The tolerance of 2 leaves room for
    // rounding.
    const QRect centre(640 - 60, 360 - 60, 120, 120);
    EXPECT_LE(maxChannelDifference(before, after, centre), 2);
    // Both corners lie wholly outside the cutout's columns 304 to 975, so they hold nothing but
    // blurred background.
    for (const QRect corner : { QRect(0, 0, 200, 200), QRect(1080, 520, 200, 200) }) {
        EXPECT_LT(lumaVariance(after, corner), lumaVariance(before, corner) / 4);
    }
    const QString dir = QStringLiteral(KORVANTA_TEST_OUTPUT_DIR);
    // Saving fails when the directory does not exist, so it is created first.
    QDir().mkpath(dir);
    EXPECT_TRUE(before.save(dir + QStringLiteral("/background_blur_before.png")));
    EXPECT_TRUE(after.save(dir + QStringLiteral("/background_blur_after.png")));
}

// Uses one processor for both offsets, so it also shows that settings changed between two frames
// take effect on the next one. With 30% the cutout is 134 wide: columns 0 to 133 at offset 0 and
// 506 to 639 at offset 100.
TEST(BackgroundBlur, OffsetMovesOnlyTheCutout)
{
    const QVideoFrame frame = noiseFrame(QSize(640, 480));
    BackgroundBlurSettingsInfo info = cameraBlur();
    info.cutoutSizeFactor = 30;
    info.cutoutXOffset = 0;
    BackgroundBlurProcessor processor;
    processor.setSettings(info);
    const QImage left = argb(processor.processFrame(frame));
    const QRect leftCutout = processor.cutout();
    info.cutoutXOffset = 100;
    processor.setSettings(info);
    const QImage right = argb(processor.processFrame(frame));
    const QRect rightCutout = processor.cutout();
    EXPECT_EQ(leftCutout.translated(rightCutout.left() - leftCutout.left(), 0), rightCutout);
    EXPECT_EQ(leftCutout.left(), 0);
    EXPECT_EQ(rightCutout.right(), 639);
    // Between the two ovals both frames show the same blurred background.
    const QRect between(leftCutout.right() + 1, 0, rightCutout.left() - leftCutout.right() - 1, 480);
    // Guards the check below, as maxChannelDifference returns 0 for an empty area and would pass
    // without comparing a pixel.
    ASSERT_GT(between.width(), 0);
    EXPECT_EQ(maxChannelDifference(left, right, between), 0);
    // The left oval is sharp in one picture and blurred in the other, so the two must clearly
    // differ there.
    EXPECT_GT(maxChannelDifference(left, right, leftCutout), 20);
}

// Sizes derived from the first frame must be worked out again when a frame of another size
// arrives, without a new setSettings call. The comparison with a fresh processor shows that
// nothing from the earlier frames leaks into the picture.
TEST(BackgroundBlur, NewFrameSizeFollowsOnThatFrame)
{
    BackgroundBlurProcessor processor;
    processor.setSettings(cameraBlur());
    processor.processFrame(noiseFrame(QSize(640, 480)));
    EXPECT_EQ(processor.blurSize(), QSize(320, 240));
    const QVideoFrame out = processor.processFrame(noiseFrame(QSize(1280, 720)));
    EXPECT_EQ(out.size(), QSize(1280, 720));
    EXPECT_EQ(processor.blurSize(), QSize(640, 360));
    EXPECT_EQ(processor.cutout(), QRect(QPoint(304, -120), QPoint(975, 839)));
    // Back to the first size, the same picture comes out again.
    BackgroundBlurProcessor fresh;
    fresh.setSettings(cameraBlur());
    const QVideoFrame small = noiseFrame(QSize(640, 480));
    EXPECT_EQ(argb(processor.processFrame(small)), argb(fresh.processFrame(small)));
}

TEST(BackgroundBlur, UnconvertibleFrameComesBackLogged)
{
    QVideoFrame jpeg(QVideoFrameFormat(QSize(64, 48), QVideoFrameFormat::Format_Jpeg));
    BackgroundBlurProcessor processor;
    processor.setSettings(cameraBlur());
    LogCapture& logs = LogCapture::instance();
    // The capture is a shared instance, so messages from earlier tests are dropped before
    // counting.
    logs.clear();
    EXPECT_EQ(processor.processFrame(jpeg), jpeg);
    EXPECT_EQ(logs.withMessage("unsupported video frame pixel format").size(), 1u);
}

TEST(BackgroundBlurSettingsInfo, EqualityAndPrintForm)
{
    const BackgroundBlurSettingsInfo info = cameraBlur();
    EXPECT_EQ(info.toString(),
        "BlurSettingsInfo{enabled=yes,radius=2,scaleDownFactor=2,smoothDownscale=yes,smoothUpscale=yes,"
        "blurTwice=yes,cutoutSizeFactor=75,coX=50,coY=50}");
    EXPECT_EQ(BackgroundBlurSettingsInfo().toString(),
        "BlurSettingsInfo{enabled=no,radius=0,scaleDownFactor=0,smoothDownscale=no,smoothUpscale=no,"
        "blurTwice=no,cutoutSizeFactor=0,coX=0,coY=0}");
    BackgroundBlurSettingsInfo other = info;
    EXPECT_EQ(other, info);
    // The next double above 2: equality is exact, with no tolerance for the radius.
    other.radius = std::nextafter(2.0, 3.0);
    EXPECT_NE(other, info);
    other = info;
    other.cutoutYOffset = 49;
    EXPECT_NE(other, info);
}

// Setters announce a change at once, while the combined info is published through the event loop.
// Each of the nine publications is therefore expected to carry the values in force when it is
// delivered, not those at the time of its setter call.
TEST(BackgroundBlurSettings, EveryPropertyChangePublishesTheFinalValue)
{
    BackgroundBlurSettings settings;
    std::vector<std::unique_ptr<QSignalSpy>> changes;
    for (const char* signal : { SIGNAL(enabledChanged()), SIGNAL(blurTwiceChanged()), SIGNAL(radiusChanged()),
             SIGNAL(scaleDownFactorChanged()), SIGNAL(smoothDownscaleChanged()), SIGNAL(smoothUpscaleChanged()),
             SIGNAL(cutoutSizeFactorChanged()), SIGNAL(cutoutXOffsetChanged()), SIGNAL(cutoutYOffsetChanged()) }) {
        changes.push_back(std::make_unique<QSignalSpy>(&settings, signal));
    }
    QSignalSpy published(&settings, &BackgroundBlurSettings::backgroundBlurSettingsInfoChanged);
    const BackgroundBlurSettingsInfo wanted = cameraBlur();
    // The second round sets the same values again and must not emit anything, which is why each
    // spy below counts exactly 1.
    for (int round = 0; round < 2; ++round) {
        settings.setEnabled(wanted.enabled);
        settings.setBlurTwice(wanted.blurTwice);
        settings.setRadius(wanted.radius);
        settings.setScaleDownFactor(wanted.scaleDownFactor);
        settings.setSmoothDownscale(wanted.smoothDownscale);
        settings.setSmoothUpscale(wanted.smoothUpscale);
        settings.setCutoutSizeFactor(wanted.cutoutSizeFactor);
        settings.setCutoutXOffset(wanted.cutoutXOffset);
        settings.setCutoutYOffset(wanted.cutoutYOffset);
    }
    // Unlike the exact comparison of the info struct, the setter ignores so small a step:
    // radiusChanged stays at one emission and info() still equals wanted.
    settings.setRadius(std::nextafter(2.0, 3.0));
    for (const auto& spy : changes) {
        EXPECT_EQ(spy->count(), 1);
    }
    EXPECT_EQ(published.count(), 0); // queued
    // Delivers the queued publications, one for each property that changed.
    QCoreApplication::processEvents();
    ASSERT_EQ(published.count(), 9);
    for (const QList<QVariant>& emission : published) {
        EXPECT_EQ(emission.at(0).value<BackgroundBlurSettingsInfo>(), wanted);
    }
    EXPECT_EQ(settings.info(), wanted);
}

} // namespace
