// The ML background filter on synthetic frames with the colour-key networks, and its settings.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <opencv2/imgproc.hpp>

#include "log_capture.h"
#include "segmentation/mediapipe_segmentation_model.h"
#include "segmentation/ml_background_filter.h"
#include "segmentation/ml_background_filter_settings_manager.h"
#include "segmentation/ml_processing_info.h"
#include "segmentation/opencv_blur_helpers.h"
#include "segmentation/resources.h"
#include "synthetic_scene.h"
#include "video/video_data_converter.h"
#include "video/video_frame_mapper.h"

namespace {

// Runs the filter on drawn scenes whose person outline is known, then judges it by output pixels,
// inference counts, buffer counts and log records. The usual path is scene to video frame to
// processFrame, after which the output is converted back to BGR. Well inside the figure it is
// compared with the input, and well outside with a blur or a reference background computed here.
// Masks, pools and models live in each filter object, so a test that needs a fresh start makes a
// new filter. The settings tests at the end check stored values and change signals, and they share
// one process-wide manager instance.
const QSize frameSize(320, 240);

struct Environment : ::testing::Environment {
    void SetUp() override { vexo::initResources(); }
};
// Registration happens during static initialisation, before main runs. GoogleTest takes ownership
// of the pointer and calls SetUp before the first test, so the resources are ready for all of
// them.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Fields not set here keep their defaults. Tests that replace the background or look only at the
// mask pass a blur size of 0.
MLBackgroundFilterSettings::Config enabledConfig(int blurSize)
{
    MLBackgroundFilterSettings::Config config;
    config.enabled = true;
    config.blurSize = blurSize;
    return config;
}

// The input frame's picture as the filter sees it (after its own conversion).
cv::Mat inputBgr(const QVideoFrame& frame)
{
    cv::Mat argb(frame.height(), frame.width(), CV_8UC4);
    // The view is only a pointer and a row stride into argb, so the matrix must already be
    // allocated at the full frame size when the converter writes through it.
    VideoDataConverter::convertFrom(frame, ARGBView { argb.data, static_cast<int>(argb.step[0]) }, {});
    cv::Mat bgr;
    cv::cvtColor(argb, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// Drops the alpha channel, so comparisons made through this helper say nothing about opacity. The
// first test checks alpha on its own.
cv::Mat outputBgr(const QVideoFrame& frame)
{
    cv::Mat bgr;
    cv::cvtColor(bgraFromFrame(frame), bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// The largest difference of two pictures under a mask.
double maxDiffUnder(const cv::Mat& a, const cv::Mat& b, const cv::Mat& region)
{
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    double largest = 0;
    // minMaxLoc accepts only single-channel data when no mask is given apart from the channels,
    // hence the reshape, which makes the picture three times as wide. A mask of the original width
    // would not fit that shape, so with a region this result is dropped and computed again below.
    cv::minMaxLoc(
        diff.reshape(1), nullptr, &largest, nullptr, nullptr, region.empty() ? cv::noArray() : cv::Mat());
    if (!region.empty()) {
        std::vector<cv::Mat> channels;
        cv::split(diff, channels);
        largest = 0;
        // Each channel is searched under the same mask and the worst one wins: channel maxima of
        // 1, 4 and 2 give 4.
        for (const cv::Mat& c : channels) {
            double m = 0;
            cv::minMaxLoc(c, nullptr, &m, nullptr, nullptr, region);
            largest = std::max(largest, m);
        }
    }
    return largest;
}

// A positive shift moves the picture to the right by that many columns. Only the picture moves:
// the scene's figure mask stays where it was, so a shifted frame must not be compared with an
// unshifted figure.
QVideoFrame sceneFrame(QSize size, QVideoFrameFormat::PixelFormat format, int shift = 0)
{
    SyntheticScene scene = makeSyntheticScene(size);
    if (shift != 0) {
        cv::Mat shifted;
        const cv::Mat m = (cv::Mat_<double>(2, 3) << 1, 0, shift, 0, 1, 0);
        // Nearest-neighbour sampling with a whole-number shift copies pixel values exactly, and
        // reflection fills the columns uncovered on the left, so no black bar appears.
        cv::warpAffine(scene.bgr, shifted, m, scene.bgr.size(), cv::INTER_NEAREST, cv::BORDER_REFLECT);
        scene.bgr = shifted;
    }
    QVideoFrame frame = frameFromBgr(scene.bgr, format);
    // The times depend on the shift, so frames with different pictures also differ in time: shift
    // 7 gives 1007 and 2007.
    frame.setStartTime(1000 + shift);
    frame.setEndTime(2000 + shift);
    return frame;
}

// The log capture is one instance for the whole process. Without this clearing, records of earlier
// tests would be counted by the tests that expect an exact number.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override { LogCapture::instance().clear(); }
};

} // namespace

TEST_F(FilterTest, BlursTheBackgroundAndKeepsThePerson)
{
    const SyntheticScene scene = makeSyntheticScene(frameSize);
    // A band of 6 pixels on either side of the outline is left unchecked, because the network's
    // mask is coarser than the frame and its edge mixes person and background.
    const cv::Mat inside = insideBy(scene.figure, 6);
    const cv::Mat outside = outsideBy(scene.figure, 6);
    for (const auto format : { QVideoFrameFormat::Format_BGRA8888, QVideoFrameFormat::Format_NV12,
             QVideoFrameFormat::Format_YUV420P }) {
        for (const bool async : { false, true }) {
            SCOPED_TRACE(testing::Message() << "format " << format << " async " << async);
            MLBackgroundFilter filter;
            MLBackgroundFilterSettings::Config config = enabledConfig(30);
            config.asyncBackgroundProcessing = async;
            filter.setConfig(config);
            ASSERT_TRUE(filter.hasModel());
            const QVideoFrame input = frameFromBgr(scene.bgr, format);
            QVideoFrame output;
            // Both rounds carry the same pixels with different times. The second must reuse the
            // first mask yet still pass on its own times, 100 and 133, and it is the second output
            // that is examined below.
            for (int i = 0; i < 2; ++i) {
                QVideoFrame frame = input;
                frame.setStartTime(100 * i);
                frame.setEndTime(100 * i + 33);
                output = filter.processFrame(frame);
                EXPECT_EQ(output.pixelFormat(), QVideoFrameFormat::Format_BGRA8888);
                EXPECT_EQ(output.size(), frameSize);
                EXPECT_EQ(output.startTime(), 100 * i);
                EXPECT_EQ(output.endTime(), 100 * i + 33);
            }
            const cv::Mat bgra = bgraFromFrame(output);
            std::vector<cv::Mat> channels;
            cv::split(bgra, channels);
            // The comparison yields a mask of the pixels that are not fully opaque, so a count of
            // zero means alpha is 255 everywhere.
            EXPECT_EQ(cv::countNonZero(channels[3] != 255), 0);

            // The reference is the input after conversion, not the drawn scene. NV12 and YUV420P
            // store colour at reduced resolution, and that loss would otherwise be charged to the
            // filter.
            const cv::Mat in = inputBgr(input);
            const cv::Mat out = outputBgr(output);
            EXPECT_LE(maxDiffUnder(in, out, inside), 2.0);
            const double before = gradientEnergy(in, outside);
            const double after = gradientEnergy(out, outside);
            // Blurring must remove at least four fifths of the background detail: an energy of 100
            // before allows at most 20 after.
            EXPECT_LE(after, 0.2 * before);
            EXPECT_GE(maskIoU(filter.foregroundMask(), scene.figure), 0.95);
            EXPECT_EQ(filter.inferenceCount(), 1); // the second frame is the same picture
        }
    }
    // The log is not cleared between the rounds, so this one check covers all six pairs of format
    // and mode.
    EXPECT_TRUE(LogCapture::instance().withMessage("failed to process frame").empty());
}

TEST_F(FilterTest, PassesFramesThroughWhenItCannotWork)
{
    const QVideoFrame input = sceneFrame(frameSize, QVideoFrameFormat::Format_BGRA8888);
    LogCapture& logs = LogCapture::instance();

    MLBackgroundFilter disabled;
    disabled.setConfig(MLBackgroundFilterSettings::Config {});
    EXPECT_FALSE(disabled.hasModel());
    // Equality of video frames compares the shared frame behind them, not the pixels, so this
    // shows that the input itself is handed back and not a copy.
    EXPECT_EQ(disabled.processFrame(input), input);
    EXPECT_TRUE(logs.records().empty());

    MLBackgroundFilter modelless;
    modelless.setConfig(enabledConfig(10));
    // The order matters: setConfig with an enabled config creates a model, so the model has to be
    // taken away afterwards.
    modelless.setModel(nullptr);
    EXPECT_EQ(modelless.processFrame(input), input);
    EXPECT_EQ(modelless.processFrame(input), input);
    const auto warnings = logs.withMessage("no segmentation model (nullptr)");
    // The warning is repeated for each frame, unlike the inference failure tested further down,
    // which is logged once.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[0].hasField("obj"));

    MLBackgroundFilter filter;
    filter.setConfig(enabledConfig(10));
    logs.clear();
    const QVideoFrame invalid;
    // This filter has a working model, so only the invalid frame can be the reason for passing
    // through.
    EXPECT_EQ(filter.processFrame(invalid), invalid);
    const auto invalidRecords = logs.withMessage("invalid input frame");
    ASSERT_EQ(invalidRecords.size(), 1u);
    EXPECT_TRUE(invalidRecords[0].hasField("inputFrame"));

    // An unknown model type: critical record, no model.
    logs.clear();
    MLBackgroundFilterSettings::Config unknown = enabledConfig(10);
    unknown.modelType = static_cast<MLProcessingInfo::ModelType>(7);
    MLBackgroundFilter unknownFilter;
    unknownFilter.setConfig(unknown);
    EXPECT_FALSE(unknownFilter.hasModel());
    const auto unknownRecords = logs.withMessage("Requested unknown ORT segmentation model type.");
    ASSERT_EQ(unknownRecords.size(), 1u);
    EXPECT_EQ(unknownRecords[0].field("type"), "invalid");
    EXPECT_EQ(unknownRecords[0].field("preferHWExecution"), "yes");
}

TEST_F(FilterTest, ModelFollowsTheConfig)
{
    MLBackgroundFilter filter;
    MLBackgroundFilterSettings::Config config = enabledConfig(10);
    filter.setConfig(config);
    ASSERT_TRUE(filter.hasModel());
    config.modelType = MLProcessingInfo::SelfieSegmentation;
    filter.setConfig(config);
    EXPECT_TRUE(filter.hasModel());
    // Having a model after the type change is not enough. Running a frame and comparing the mask
    // shows that the newly chosen model also works.
    const QVideoFrame output = filter.processFrame(sceneFrame(frameSize, QVideoFrameFormat::Format_BGRA8888));
    EXPECT_GE(maskIoU(filter.foregroundMask(), makeSyntheticScene(frameSize).figure), 0.95);
    config.enabled = false;
    filter.setConfig(config);
    EXPECT_FALSE(filter.hasModel());
}

TEST_F(FilterTest, MaskUpdatesFollowChangedFrames)
{
    const QVideoFrame a = sceneFrame(frameSize, QVideoFrameFormat::Format_BGRA8888);
    const QVideoFrame b = sceneFrame(frameSize, QVideoFrameFormat::Format_BGRA8888, 7);
    const QVideoFrame small = sceneFrame(QSize(160, 120), QVideoFrameFormat::Format_BGRA8888);
    // The first frame runs the network whatever the period is, because there is no mask yet, and
    // it counts as changed frame 1. With period 3 the runs therefore fall on list positions 1, 4
    // and 8. A frame is compared with the one before it, so in the second row the repeated a adds
    // nothing and the last b brings the count to 4. A threshold of 0 makes even identical frames
    // count as changed.
    const struct {
        const char* name;
        int period;
        double imageThreshold;
        std::vector<QVideoFrame> frames;
        std::vector<int> inferences; // after each frame
    } cases[] = {
        { "static scene", 1, 40.0, { a, a, a, a }, { 1, 1, 1, 1 } },
        { "every changed frame", 1, 40.0, { a, b, a, a, b }, { 1, 2, 3, 3, 4 } },
        // Changed frames 1..6 (the repeats in between do not count): the 3rd and 6th update.
        { "period 3", 3, 40.0, { a, b, b, a, b, b, a, b }, { 1, 1, 1, 2, 2, 2, 2, 3 } },
        { "no similarity test", 1, 0.0, { a, a, a }, { 1, 2, 3 } },
        { "size change", 3, 40.0, { a, b, small }, { 1, 1, 2 } },
    };
    for (const auto& c : cases) {
        // A new filter per case starts the inference count at zero and keeps no mask or period
        // position from the previous case.
        MLBackgroundFilter filter;
        MLBackgroundFilterSettings::Config config = enabledConfig(10);
        config.maskUpdatePeriod = c.period;
        config.imageSimilarityThreshold = c.imageThreshold;
        filter.setConfig(config);
        std::vector<int> counts;
        for (const QVideoFrame& frame : c.frames) {
            const QVideoFrame out = filter.processFrame(frame);
            EXPECT_EQ(out.size(), frame.size()) << c.name;
            counts.push_back(filter.inferenceCount());
        }
        EXPECT_EQ(counts, c.inferences) << c.name;
    }
}

TEST_F(FilterTest, TemporalSmoothingBlendsWithThePreviousMask)
{
    const QVideoFrame a = sceneFrame(frameSize, QVideoFrameFormat::Format_BGRA8888);
    const QVideoFrame b = sceneFrame(frameSize, QVideoFrameFormat::Format_BGRA8888, 9);
    MLBackgroundFilterSettings::Config config = enabledConfig(0);
    config.maskSimilarityThreshold = 0;
    MLBackgroundFilter filter;
    filter.setConfig(config);

    // A second model, independent of the filter, produces the reference masks.
    auto model = AbstractORTSegmentationModel::tryCreateNew<MediapipeSegmentationModel>(true);
    ASSERT_TRUE(model);
    // Repeats the filter's own steps in the same order and with the same config: convert, infer,
    // then resize and refine. The masks are compared for exact equality, so a different step here
    // would fail the test.
    const auto refined = [&](const QVideoFrame& frame) {
        cv::Mat raw;
        model->inferMask(inputBgr(frame), raw);
        return OpenCvBlurHelpers::convertAndBlurMask(
            raw, cv::Size(frameSize.width(), frameSize.height()), config);
    };
    const cv::Mat first = refined(a);
    const cv::Mat second = refined(b);

    filter.processFrame(a);
    // The first mask has no predecessor and must appear unblended.
    EXPECT_EQ(cv::norm(filter.foregroundMask(), first, cv::NORM_INF), 0.0);
    filter.processFrame(b);
    cv::Mat expected;
    // The previous mask has the default smoothing weight of 0.3 and the new one the remaining 0.7:
    // a pixel going from 100 to 200 becomes 30 + 140 = 170.
    cv::addWeighted(first, 0.3, second, 0.7, 0.0, expected);
    EXPECT_EQ(cv::norm(filter.foregroundMask(), expected, cv::NORM_INF), 0.0);
}

TEST_F(FilterTest, ReplacementBackgroundIsCoverScaled)
{
    QTemporaryDir dir;
    // Cover scaling takes the larger of the two ratios and crops the centre. In the first case
    // 1920/1000 = 1.92 beats 1.08, giving 1920 x 1920 with (1920 - 1080) / 2 = 420 rows cut at the
    // top. In the second 480/2000 = 0.24 beats 0.213, giving 720 x 480 with (720 - 640) / 2 = 40
    // columns cut at the left.
    const struct {
        QSize frame;
        QSize image;
        QSize scaled;
        QPoint offset;
        bool fileUrl;
    } cases[] = {
        { QSize(1920, 1080), QSize(1000, 1000), QSize(1920, 1920), QPoint(0, 420), true },
        { QSize(640, 480), QSize(3000, 2000), QSize(720, 480), QPoint(40, 0), false },
    };
    for (const auto& c : cases) {
        // A picture whose every pixel is different enough to show where the crop starts.
        cv::Mat image(c.image.height(), c.image.width(), CV_8UC3);
        for (int y = 0; y < image.rows; ++y) {
            for (int x = 0; x < image.cols; ++x) {
                // Blue follows the column, green the row, and red tells the 256-pixel blocks
                // apart: column 300 in row 10 gives 44, 10, 32.
                image.at<cv::Vec3b>(y, x) = cv::Vec3b(x % 256, y % 256, (x / 256) * 32 + (y / 256) * 4);
            }
        }
        const QString path = dir.filePath(QStringLiteral("bg%1.png").arg(c.frame.width()));
        // The QImage borrows the matrix memory without copying, so it needs the real row stride
        // and must be saved while the matrix is alive. PNG is lossless, so the filter reads back
        // the same pixels.
        QImage(
            image.data, image.cols, image.rows, static_cast<qsizetype>(image.step[0]), QImage::Format_BGR888)
            .save(path);

        MLBackgroundFilterSettings::Config config = enabledConfig(0);
        // The setting accepts both a file URL and a plain path; each case covers one form.
        config.backgroundImagePath = c.fileUrl ? QUrl::fromLocalFile(path).toString() : path;
        MLBackgroundFilter filter;
        filter.setConfig(config);
        const SyntheticScene scene = makeSyntheticScene(c.frame);
        const QVideoFrame output
            = filter.processFrame(frameFromBgr(scene.bgr, QVideoFrameFormat::Format_BGRA8888));

        cv::Mat scaled;
        // The interpolation has to match the filter's choice to stay within the tolerance of 2:
        // area averaging when shrinking, as from 3000 to 720, and bicubic when enlarging, as from
        // 1000 to 1920.
        cv::resize(image, scaled, cv::Size(c.scaled.width(), c.scaled.height()), 0, 0,
            c.scaled.width() < c.image.width() ? cv::INTER_AREA : cv::INTER_CUBIC);
        const cv::Mat expected
            = scaled(cv::Rect(c.offset.x(), c.offset.y(), c.frame.width(), c.frame.height()));
        // The mask comes from a 256 x 144 network: its edge is as coarse as one network pixel.
        const int margin = 6 + (c.frame.height() + 143) / 144;
        // One network row, rounded up, covers 8 frame rows at height 1080 and 4 at height 480, so
        // the margins are 14 and 10.
        EXPECT_LE(maxDiffUnder(outputBgr(output), expected, outsideBy(scene.figure, margin)), 2.0)
            << c.frame.width();
        EXPECT_LE(maxDiffUnder(outputBgr(output), scene.bgr, insideBy(scene.figure, margin)), 2.0)
            << c.frame.width();
    }
    EXPECT_TRUE(
        LogCapture::instance().withMessage("Failed to load background image, using fallback").empty());
}

TEST_F(FilterTest, ReplacementBackgroundFromTheResources)
{
    // 48 x 32 behind 320 x 240: scale max(7.5, 6.67), 360 x 240 bicubic, crop from column 20.
    MLBackgroundFilterSettings::Config config = enabledConfig(0);
    config.backgroundImagePath = QStringLiteral("qrc:/test_images/background.ppm");
    MLBackgroundFilter filter;
    filter.setConfig(config);
    const SyntheticScene scene = makeSyntheticScene(frameSize);
    const QVideoFrame output
        = filter.processFrame(frameFromBgr(scene.bgr, QVideoFrameFormat::Format_BGRA8888));
    EXPECT_TRUE(
        LogCapture::instance().withMessage("Failed to load background image, using fallback").empty());

    QString error;
    // The loader is given the resource path starting with a colon, while the config above holds
    // the qrc URL of the same picture.
    const cv::Mat image = loadImageAsMat(QStringLiteral(":/test_images/background.ppm"), &error);
    ASSERT_EQ(image.size(), cv::Size(48, 32)) << error.toStdString();
    cv::Mat scaled;
    cv::resize(image, scaled, cv::Size(360, 240), 0, 0, cv::INTER_CUBIC);
    const cv::Mat expected = scaled(cv::Rect(20, 0, 320, 240));
    EXPECT_LE(maxDiffUnder(outputBgr(output), expected, outsideBy(scene.figure, 6)), 2.0);
}

TEST_F(FilterTest, UnreadableBackgroundIsWhite)
{
    MLBackgroundFilterSettings::Config config = enabledConfig(0);
    config.backgroundImagePath = QStringLiteral("file:///nowhere/missing.png");
    MLBackgroundFilter filter;
    filter.setConfig(config);
    // Setting an equal config again is deliberate: the image is tried on each call, which is why
    // two warnings are expected.
    filter.setConfig(config);
    const auto warnings
        = LogCapture::instance().withMessage("Failed to load background image, using fallback");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].field("backgroundImagePath"), "file:///nowhere/missing.png");
    EXPECT_TRUE(warnings[0].hasField("error"));

    const SyntheticScene scene = makeSyntheticScene(frameSize);
    const QVideoFrame output
        = filter.processFrame(frameFromBgr(scene.bgr, QVideoFrameFormat::Format_BGRA8888));
    const cv::Mat white(frameSize.height(), frameSize.width(), CV_8UC3, cv::Scalar::all(255));
    // No tolerance here: the fallback is a flat colour, so outside the figure each pixel must be
    // exactly white.
    EXPECT_LE(maxDiffUnder(outputBgr(output), white, outsideBy(scene.figure, 6)), 0.0);
}

TEST_F(FilterTest, AsyncBlurMatchesTheSyncBlurOnTheCpu)
{
    MLBackgroundFilterSettings::Config config = enabledConfig(30);
    config.preferOpenCL = false; // the CPU blur does not weigh by the mask: both modes must agree
    MLBackgroundFilter sync;
    sync.setConfig(config);
    config.asyncBackgroundProcessing = true;
    MLBackgroundFilter async;
    async.setConfig(config);
    // Both filters keep state between frames, so they must see the same sequence. The repeated 5
    // takes the unchanged-picture path, the other steps the path with a new mask.
    for (int shift : { 0, 5, 5, 11 }) {
        const QVideoFrame frame = sceneFrame(frameSize, QVideoFrameFormat::Format_NV12, shift);
        EXPECT_EQ(
            cv::norm(outputBgr(sync.processFrame(frame)), outputBgr(async.processFrame(frame)), cv::NORM_INF),
            0.0);
    }
    EXPECT_EQ(async.pooledGpuBuffers(), 3); // the worker's private buffers came back
    EXPECT_EQ(async.pooledMaskBuffers(), 1);
}

namespace {
// The network file loads, so construction succeeds and the failure appears only when a mask is
// inferred. The directory macro must be a string literal, since it is joined with the file name at
// compile time.
struct FailingModel : MediapipeSegmentationModel {
    FailingModel()
        : MediapipeSegmentationModel(
            QStringLiteral(KORVANTA_TEST_MODEL_DIR "/wrong_output_shape.onnx"), false)
    {
    }
};
} // namespace

TEST_F(FilterTest, AFailingModelReturnsTheInputAndTheFilterRecovers)
{
    for (const bool async : { false, true }) {
        SCOPED_TRACE(async ? "async" : "sync");
        // The fixture clears the log once per test, but each mode expects exactly one failure
        // record of its own.
        LogCapture::instance().clear();
        MLBackgroundFilterSettings::Config config = enabledConfig(30);
        config.asyncBackgroundProcessing = async;
        MLBackgroundFilter filter;
        filter.setConfig(config);
        // A mask from a good frame first, so that the asynchronous blur is running when the
        // inference fails.
        filter.processFrame(sceneFrame(frameSize, QVideoFrameFormat::Format_BGRA8888));
        const int gpuBuffers = filter.pooledGpuBuffers();
        filter.setModel(std::make_unique<FailingModel>());
        // The three pictures differ from each other and from the first one, so an unchanged
        // picture cannot hide the failing model behind the old mask.
        for (int shift : { 3, 6, 9 }) {
            const QVideoFrame input = sceneFrame(frameSize, QVideoFrameFormat::Format_BGRA8888, shift);
            EXPECT_EQ(filter.processFrame(input), input);
        }
        const auto failures = LogCapture::instance().withMessage("failed to process frame");
        // Three failed frames leave one record, so a broken model does not flood the log at frame
        // rate.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_TRUE(failures[0].hasField("obj"));
        EXPECT_FALSE(failures[0].field("error").empty());
        // The buffers must return to their pools on the error path too. In asynchronous mode that
        // includes the ones the running blur had taken, whatever the count was before the failure.
        EXPECT_EQ(filter.pooledMaskBuffers(), 1);
        EXPECT_EQ(filter.pooledGpuBuffers(), async ? 3 : gpuBuffers);

        // The same filter gets a working model back, so its state after the failures has to be
        // usable as it is.
        filter.setModel(AbstractORTSegmentationModel::tryCreateNew<MediapipeSegmentationModel>(true));
        const SyntheticScene scene = makeSyntheticScene(frameSize);
        const QVideoFrame input = frameFromBgr(scene.bgr, QVideoFrameFormat::Format_BGRA8888);
        const QVideoFrame output = filter.processFrame(input);
        // Unequal frames show that the picture was processed again and not merely passed through,
        // which the person check below could not tell.
        ASSERT_NE(output, input);
        EXPECT_LE(maxDiffUnder(inputBgr(input), outputBgr(output), insideBy(scene.figure, 6)), 2.0);
        EXPECT_LE(gradientEnergy(outputBgr(output), outsideBy(scene.figure, 6)),
            0.2 * gradientEnergy(scene.bgr, outsideBy(scene.figure, 6)));
    }
}

TEST(FilterSettings, SettersStoreAndAnnounceRealChanges)
{
    MLBackgroundFilterSettings settings;
    QSignalSpy spy(&settings, &MLBackgroundFilterSettings::configChanged);
    // The default period is already 1, so nothing changes and no signal is sent. Values below 1
    // are raised to 1 and are therefore silent as well.
    settings.setMaskUpdatePeriod(1);
    EXPECT_EQ(spy.count(), 0);
    settings.setMaskUpdatePeriod(0);
    settings.setMaskUpdatePeriod(-5);
    EXPECT_EQ(settings.maskUpdatePeriod(), 1);
    EXPECT_EQ(spy.count(), 0);
    settings.setMaskUpdatePeriod(3);
    EXPECT_EQ(spy.count(), 1);

    // The difference from the default 0.3 is mere rounding noise and counts as no change.
    settings.setTemporalSmoothing(0.3 + 1e-15);
    EXPECT_EQ(spy.count(), 1);
    settings.setTemporalSmoothing(0.0);
    EXPECT_EQ(spy.count(), 2);
    // Next to zero even 1e-300 is a real change. A fixed absolute tolerance would swallow it.
    settings.setTemporalSmoothing(1e-300);
    EXPECT_EQ(spy.count(), 3);
    settings.setBackgroundImagePath(QStringLiteral("qrc:/a.png"));
    settings.setBackgroundImagePath(QStringLiteral("qrc:/a.png"));
    EXPECT_EQ(spy.count(), 4);
    const auto config = spy.last().at(0).value<MLBackgroundFilterSettings::Config>();
    EXPECT_EQ(config, settings.config());
    EXPECT_EQ(config.maskUpdatePeriod, 3);

    // Every field takes part in equality; NaN equals nothing.
    MLBackgroundFilterSettings::Config a;
    MLBackgroundFilterSettings::Config b;
    EXPECT_EQ(a, b);
    b.blurItensityFactor = 0.5;
    EXPECT_NE(a, b);
    // With a NaN inside, a config is unequal even to itself, so a comparison with the stored
    // config always reports a change.
    a.temporalSmoothing = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(a, a);

    // The properties QML writes reach the record.
    EXPECT_TRUE(settings.setProperty("blurSize", 30));
    // setProperty returns true only for a declared property that accepts the value. For an unknown
    // name it would add a dynamic property and return false, so a renamed property is caught here.
    EXPECT_TRUE(settings.setProperty("modelType", MLProcessingInfo::SelfieSegmentation));
    EXPECT_EQ(settings.config().blurSize, 30);
    EXPECT_EQ(settings.config().modelType, MLProcessingInfo::SelfieSegmentation);
}

TEST(FilterSettings, ManagerFollowsTheElementInForce)
{
    LogCapture::instance().clear();
    // This needs a process in which no manager is alive at this point.
    EXPECT_EQ(MLBackgroundFilterSettingsManager::instance(), nullptr);
    EXPECT_EQ(
        LogCapture::instance().withMessage("no MLBackgroundFilterSettingsManager instantiated").size(), 1u);

    MLBackgroundFilterSettingsManager manager;
    EXPECT_EQ(MLBackgroundFilterSettingsManager::instance(), &manager);
    try {
        MLBackgroundFilterSettingsManager second;
        FAIL() << "a second manager was made";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "can only have a single instance of MLBackgroundFilterSettingsManager");
    }
    // The failed construction must not unregister or replace the first manager.
    EXPECT_EQ(MLBackgroundFilterSettingsManager::instance(), &manager);

    QSignalSpy settingsChanged(&manager, &MLBackgroundFilterSettingsManager::settingsChanged);
    QSignalSpy configChanged(&manager, &MLBackgroundFilterSettingsManager::settingsConfigChanged);

    // An element whose config equals the current one: only settingsChanged.
    auto* plain = new MLBackgroundFilterSettings;
    manager.setSettings(plain);
    EXPECT_EQ(settingsChanged.count(), 1);
    EXPECT_EQ(configChanged.count(), 0);
    // Setting the element already in force is silent.
    manager.setSettings(plain);
    EXPECT_EQ(settingsChanged.count(), 1);

    auto* blur = new MLBackgroundFilterSettings;
    // Both values are set before the manager sees the element, so they arrive together as a single
    // config change.
    blur->setEnabled(true);
    blur->setBlurSize(30);
    manager.setSettings(blur);
    ASSERT_EQ(configChanged.count(), 1);
    EXPECT_TRUE(manager.settingsConfig().enabled);
    plain->setBlurSize(10); // no longer followed
    EXPECT_EQ(configChanged.count(), 1);
    blur->setBlurSize(60);
    ASSERT_EQ(configChanged.count(), 2);
    EXPECT_EQ(manager.settingsConfig().blurSize, 60);

    // Destroying the element in force switches the filters off.
    delete blur;
    ASSERT_EQ(configChanged.count(), 3);
    // The config falls back to a disabled one, and the settings pointer becomes null, so no reader
    // is left with a dangling element.
    EXPECT_FALSE(configChanged.last().at(0).value<MLBackgroundFilterSettings::Config>().enabled);
    EXPECT_EQ(manager.settings(), nullptr);
    // This element was replaced earlier, so its destruction must not disturb the manager.
    delete plain;
    EXPECT_EQ(configChanged.count(), 3);

    QSignalSpy jsSpy(&manager, &MLBackgroundFilterSettingsManager::useJSProcessingChanged);
    manager.setUseJSProcessing(true);
    manager.setUseJSProcessing(true);
    EXPECT_EQ(jsSpy.count(), 1);
    EXPECT_TRUE(manager.jsContent().isEmpty());
}

namespace {
// QDesktopServices calls its handler by slot name, so this has to be a QObject with open declared
// as a slot. The macro is also why the generated moc file is included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};
} // namespace

TEST(FilterSettings, ScriptFileIsSavedAndOpened)
{
    // Constructing a second manager throws, so an existing one is used if there is one. Otherwise
    // the optional holds a new one until the test ends.
    std::optional<MLBackgroundFilterSettingsManager> holder;
    MLBackgroundFilterSettingsManager* manager = MLBackgroundFilterSettingsManager::instance();
    if (!manager) {
        manager = &holder.emplace();
    }
    const QString path = MLBackgroundFilterSettingsManager::jsFilePath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/korvanta_imgproc.js")));

    UrlCatcher catcher;
    // Opening file URLs now ends in the catcher, so the test starts no editor on the machine. The
    // handler is removed again below, before the catcher goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QFile::remove(path);
    // Without a file on disk there is nothing to open, so no URL may arrive.
    manager->openJSFile();
    EXPECT_TRUE(catcher.urls.isEmpty());

    QDir().mkpath(QFileInfo(path).absolutePath());
    // The longer text goes first to show that saving truncates: it has 19 bytes and the second
    // text 14 in UTF-8, so 5 stale bytes would otherwise remain.
    manager->saveContentToJSFile(QStringLiteral("a longer first text"));
    manager->saveContentToJSFile(QStringLiteral("// Grüße ✓"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QStringLiteral("// Grüße ✓").toUtf8());
    manager->openJSFile();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(path));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    LogCapture::instance().clear();
    // The file has to go first, because a folder cannot be created under a name already taken.
    QFile::remove(path);
    QDir().mkpath(path); // a folder in its place: not writable as a file
    manager->saveContentToJSFile(QStringLiteral("x"));
    const auto errors = LogCapture::instance().withMessage("failed to open js file for writing");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("filePath"), path.toStdString());
    // Removes the folder so that the path can be a normal file again in the next run.
    QDir().rmdir(path);
}

TEST(FilterSettings, ProcessingInfo)
{
    MLProcessingInfo* info = MLProcessingInfo::instance();
    EXPECT_EQ(info, MLProcessingInfo::instance());
    EXPECT_TRUE(info->mlProcessingAvailable());
    EXPECT_EQ(info->availableModels(), (QVariantList { 0, 1 }));
    EXPECT_EQ(info->modelName(MLProcessingInfo::SelfieSegmentation), "SelfieSegmentation");
    EXPECT_EQ(info->modelName(MLProcessingInfo::MediaPipe), "MediaPipe");
    // The valid values are 0 and 1, so 2 is the first one outside the range.
    EXPECT_EQ(info->modelName(static_cast<MLProcessingInfo::ModelType>(2)), "<invalid model type>");
    LogCapture::instance().clear();
    EXPECT_FALSE(info->hardwareAccelerationAvailable()); // the runtime lists only its CPU provider
    const auto debug = LogCapture::instance().records();
    ASSERT_FALSE(debug.empty());
    // The log was cleared just before the query, so the first record is the provider list it
    // writes.
    EXPECT_EQ(debug[0].message, "Available ORT execution providers:[CPUExecutionProvider]");
}

#include "segmentation_filter_test.moc"
