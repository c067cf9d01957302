// The image helpers of the background filter: the tent stack blur, the pool, the mask refinement,
// speck removal and the background blur at reduced size.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include <opencv2/imgproc.hpp>

#include "log_capture.h"
#include "segmentation/data_store.h"
#include "segmentation/opencv_blur_helpers.h"
#include "segmentation/stack_blur.h"

namespace {

// The seed is fixed, so a failing comparison can be repeated with the same pixels. The upper bound
// of a uniform fill is exclusive: 256 gives bytes from 0 to 255, and 1.0 gives floats below 1.
cv::Mat randomPicture(int rows, int cols, int type, unsigned seed)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(seed);
    // CV_MAT_DEPTH drops the channel count, so CV_8UC1 and CV_8UC4 take the same branch, and the
    // one pair of bounds serves every channel.
    if (CV_MAT_DEPTH(type) == CV_8U) {
        rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    } else {
        rng.fill(m, cv::RNG::UNIFORM, 0.0, 1.0);
    }
    return m;
}

// The tent sum of one direction written out tap by tap, edges replicated, rounded per pass.
cv::Mat directTent(const cv::Mat& src, int k, bool horizontal)
{
    // The weights r + 1 - |i| add up to (r + 1) squared, which makes div the exact normaliser. For
    // k = 11, r is 5, the weights climb from 1 to 6 and fall back to 1, and their sum is 36.
    const int r = k / 2;
    const double div = (r + 1.0) * (r + 1.0);
    cv::Mat dst(src.size(), src.type());
    const int cn = src.channels();
    for (int y = 0; y < src.rows; ++y) {
        for (int x = 0; x < src.cols; ++x) {
            for (int c = 0; c < cn; ++c) {
                double sum = 0;
                for (int i = -r; i <= r; ++i) {
                    // Clamping the tap position repeats the border pixel: at x = 0 with r = 2, the
                    // taps at -2 and -1 both read column 0. The divisor can therefore stay the
                    // same at the edges.
                    const int sx = horizontal ? std::clamp(x + i, 0, src.cols - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + i, 0, src.rows - 1);
                    const double v = src.depth() == CV_8U ? src.ptr<uchar>(sy)[sx * cn + c]
                                                          : src.ptr<float>(sy)[sx * cn + c];
                    sum += (r + 1 - std::abs(i)) * v;
                }
                if (src.depth() == CV_8U) {
                    // Adding 0.5 before the floor rounds halves up, so 2.5 becomes 3. The cast
                    // alone would round to the nearest even value and give 2.
                    dst.ptr<uchar>(y)[x * cn + c] = cv::saturate_cast<uchar>(std::floor(sum / div + 0.5));
                } else {
                    dst.ptr<float>(y)[x * cn + c] = static_cast<float>(sum / div);
                }
            }
        }
    }
    return dst;
}

cv::Mat disc(cv::Size size, int radius)
{
    cv::Mat m = cv::Mat::zeros(size, CV_8UC1);
    // Integer division places the centre, so a 128 x 96 picture has it at column 64, row 48. Tests
    // rely on this position when they probe the middle.
    cv::circle(m, cv::Point(size.width / 2, size.height / 2), radius, cv::Scalar(255), cv::FILLED);
    return m;
}

} // namespace

TEST(StackBlur, MatchesTheDirectTentSum)
{
    const struct {
        int type;
        cv::Size k;
    } cases[] = {
        { CV_8UC1, { 11, 11 } }, { CV_8UC3, { 5, 9 } }, { CV_8UC4, { 21, 1 } }, { CV_8UC2, { 1, 7 } },
        { CV_32FC1, { 9, 9 } }, { CV_32FC3, { 3, 15 } },
        { CV_8UC1, { 61, 61 } }, // kernel larger than the picture
        { CV_8UC3, { 301, 257 } }, // half-window sums past 16 bits
    };
    for (const auto& c : cases) {
        // With 37 rows and 53 columns, the 61-tap kernel has r = 30 and exceeds both sides, so
        // many of its taps land on repeated border pixels.
        const cv::Mat src = randomPicture(37, 53, c.type, 7);
        cv::Mat expected = src.clone();
        // A size of 1 means no blur in that direction. The order matters for bytes: the horizontal
        // result is already rounded when the vertical pass reads it.
        if (c.k.width > 1) {
            expected = directTent(expected, c.k.width, true);
        }
        if (c.k.height > 1) {
            expected = directTent(expected, c.k.height, false);
        }
        cv::Mat out;
        stackBlur(src, out, c.k);
        ASSERT_EQ(out.type(), c.type);
        // Bytes may differ by one grey level because of rounding in two passes. Floats are not
        // rounded to whole levels and must agree much more closely.
        const double tolerance = CV_MAT_DEPTH(c.type) == CV_8U ? 1.0 : 1e-4;
        EXPECT_LE(cv::norm(out, expected, cv::NORM_INF), tolerance) << "type " << c.type << " k " << c.k;

        // Source and destination are the same Mat here. A pass that read pixels it had already
        // overwritten would differ from the separate output, so no tolerance is given.
        cv::Mat inPlace = src.clone();
        stackBlur(inPlace, inPlace, c.k);
        EXPECT_EQ(cv::norm(inPlace, out, cv::NORM_INF), 0.0);
    }
}

TEST(StackBlur, BlursARegionInPlaceAndNothingAround)
{
    const cv::Mat src = randomPicture(40, 60, CV_8UC3, 5);
    cv::Mat picture = src.clone();
    // The region covers columns 7 to 37 and rows 5 to 26 of a 60 x 40 picture, so it has
    // neighbours on all four sides that a stray read or write could reach.
    const cv::Rect region(7, 5, 31, 22);
    // The header shares its pixels with the picture. If the blur allocated a new destination
    // instead of writing through it, the picture would stay unblurred and the first comparison
    // would fail.
    cv::Mat roi = picture(region);
    stackBlur(roi, roi, cv::Size(9, 13));

    cv::Mat expected;
    // Cloning the region first cuts it off from its surroundings, so the expected edges can only
    // come from the region's own border pixels.
    stackBlur(src(region).clone(), expected, cv::Size(9, 13));
    EXPECT_EQ(cv::norm(picture(region), expected, cv::NORM_INF), 0.0);
    // Pasting the original region back must restore the whole source. Any remaining difference
    // would be a pixel written outside the region.
    cv::Mat outside = picture.clone();
    src(region).copyTo(outside(region));
    EXPECT_EQ(cv::norm(outside, src, cv::NORM_INF), 0.0);
}

TEST(StackBlur, IdentityAndConstantPictures)
{
    const cv::Mat src = randomPicture(20, 30, CV_8UC3, 3);
    cv::Mat out;
    stackBlur(src, out, cv::Size(1, 1));
    EXPECT_EQ(cv::norm(out, src, cv::NORM_INF), 0.0);

    const cv::Mat flat(20, 30, CV_8UC3, cv::Scalar(10, 200, 77));
    // Weights that add up to the divisor must return a constant exactly: for 15 taps the divisor
    // is 64, and 200 * 64 / 64 is 200 again. Hence no tolerance.
    stackBlur(flat, out, cv::Size(15, 15));
    EXPECT_EQ(cv::norm(out, flat, cv::NORM_INF), 0.0);

    // An even size is the next odd one.
    cv::Mat even;
    cv::Mat odd;
    stackBlur(src, even, cv::Size(10, 10));
    stackBlur(src, odd, cv::Size(11, 11));
    EXPECT_EQ(cv::norm(even, odd, cv::NORM_INF), 0.0);
}

TEST(DataStore, PoolsAndRefusesNull)
{
    DataStore<cv::Mat> store;
    auto fresh = store.take();
    ASSERT_TRUE(fresh);
    fresh->create(2, 2, CV_8UC1);
    // The address is remembered because an equal but newly made Mat would not show that the pool
    // reuses its objects.
    cv::Mat* kept = fresh.get();
    store.push(std::move(fresh));
    // The taken object is a temporary that is not given back, so the count of 3 below comes from
    // the three objects of takeMany() alone.
    EXPECT_EQ(store.take().get(), kept);

    store.pushMany(store.takeMany(3));
    EXPECT_EQ(store.size(), 3);

    LogCapture::instance().clear();
    store.push(nullptr);
    EXPECT_EQ(store.size(), 3);
    const auto refused = LogCapture::instance().withMessage("Tried to push nullptr");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].level, flog::critical_level);
    EXPECT_TRUE(refused[0].hasField("obj"));
}

TEST(MaskRefinement, KernelSizesFromTheConfig)
{
    using namespace OpenCvBlurHelpers;
    // The expected sizes are all odd, which gives each kernel a centre tap. A factor of 0 leads to
    // size 1, which leaves the picture as it is.
    EXPECT_EQ(smoothingKernelSize(0.8), 11);
    EXPECT_EQ(featheringKernelSize(0.1), 5);
    EXPECT_EQ(featheringKernelSize(0.05), 3);
    EXPECT_EQ(featheringKernelSize(0.0), 1);
    EXPECT_EQ(cpuBlurKernelSize(10), 11);
    EXPECT_EQ(cpuBlurKernelSize(0), 1);
}

TEST(MaskRefinement, DefaultsShrinkTheDiscByOnePixelWithAFivePixelRamp)
{
    // A disc at model resolution with specks around it, refined to twice the size.
    cv::Mat raw = disc(cv::Size(128, 96), 30);
    for (const cv::Point p : { cv::Point(5, 5), cv::Point(120, 10), cv::Point(10, 90) }) {
        // Both corners are included, so each speck is 3 x 3 pixels. Its value of 200 also puts
        // grey levels other than 0 and 255 into the input.
        cv::rectangle(raw, p, p + cv::Point(2, 2), cv::Scalar(200), cv::FILLED);
    }
    // The input has to survive the call, since the run without shrinking further down starts from
    // the same raw mask.
    const cv::Mat before = raw.clone();
    const MLBackgroundFilterSettings::Config config;
    const cv::Mat refined = OpenCvBlurHelpers::convertAndBlurMask(raw, cv::Size(256, 192), config);
    EXPECT_EQ(cv::norm(raw, before, cv::NORM_INF), 0.0);
    ASSERT_EQ(refined.size(), cv::Size(256, 192));

    // The specks are gone; far inside is person, far outside background.
    EXPECT_EQ(refined.at<uchar>(12, 12), 0);
    // The arguments are row, then column. The speck at x = 120, y = 10 doubles to x = 240, y = 20,
    // so this probe lies where it would have shown up.
    EXPECT_EQ(refined.at<uchar>(20, 240), 0);
    EXPECT_EQ(refined.at<uchar>(96, 128), 255);

    // Along a row through the centre: the ramp from 0 to 255 is five pixels wide and centred one
    // pixel inside the binarised edge of the smoothed, resized disc.
    const uchar* row = refined.ptr<uchar>(96);
    int firstNonZero = -1;
    int firstFull = -1;
    // The centre is at column 128 after doubling, so this scan crosses only the left edge of the
    // disc, where values rise with x.
    for (int x = 0; x < 128; ++x) {
        if (firstNonZero < 0 && row[x] > 0) {
            firstNonZero = x;
        }
        if (firstFull < 0 && row[x] == 255) {
            firstFull = x;
        }
    }
    ASSERT_GE(firstNonZero, 0);
    EXPECT_EQ(firstFull - firstNonZero, 4); // values at 5 positions ramp up: 51, 102, 153, 204, 255

    // The same without shrinking: the ramp sits one pixel further out.
    MLBackgroundFilterSettings::Config noShrink;
    noShrink.shrinkBeforeFeatheringFactor = 0;
    const cv::Mat unshrunk = OpenCvBlurHelpers::convertAndBlurMask(raw, cv::Size(256, 192), noShrink);
    const uchar* row2 = unshrunk.ptr<uchar>(96);
    int firstNonZero2 = -1;
    for (int x = 0; x < 128 && firstNonZero2 < 0; ++x) {
        if (row2[x] > 0) {
            firstNonZero2 = x;
        }
    }
    // Shrinking moves the left edge to the right, so the shrunk mask starts at the larger x and
    // the difference is positive.
    EXPECT_EQ(firstNonZero - firstNonZero2, 1);
}

TEST(MaskRefinement, OptionsChangeTheSteps)
{
    const cv::Mat raw = disc(cv::Size(64, 48), 15);
    const cv::Size target(128, 96);
    // Collecting the distinct grey levels shows at once whether a mask is binary, wherever its
    // pixels lie.
    auto levels = [](const cv::Mat& m) {
        std::set<int> values;
        for (auto it = m.begin<uchar>(); it != m.end<uchar>(); ++it) {
            values.insert(*it);
        }
        return values;
    };

    // Without smoothing the bilinear edge of the resize stays (no binarisation), then feathering.
    MLBackgroundFilterSettings::Config noSmoothing;
    noSmoothing.smoothingFactor = 0;
    noSmoothing.featheringFactor = 0;
    const cv::Mat bilinear = OpenCvBlurHelpers::convertAndBlurMask(raw, target, noSmoothing);
    cv::Mat expected;
    cv::resize(raw, expected, target, 0, 0, cv::INTER_LINEAR);
    EXPECT_EQ(cv::norm(bilinear, expected, cv::NORM_INF), 0.0);

    // Binary result when asked.
    MLBackgroundFilterSettings::Config binary;
    binary.makeBinaryMask = true;
    EXPECT_EQ(levels(OpenCvBlurHelpers::convertAndBlurMask(raw, target, binary)), (std::set<int> { 0, 255 }));

    // 0.1 shrink of a 5-pixel feather is 0 iterations: the same as no shrinking.
    MLBackgroundFilterSettings::Config small;
    small.shrinkBeforeFeatheringFactor = 0.1;
    MLBackgroundFilterSettings::Config none;
    none.shrinkBeforeFeatheringFactor = 0;
    EXPECT_EQ(cv::norm(OpenCvBlurHelpers::convertAndBlurMask(raw, target, small),
                  OpenCvBlurHelpers::convertAndBlurMask(raw, target, none), cv::NORM_INF),
        0.0);

    // To-zero thresholding keeps values above the threshold.
    cv::Mat soft(10, 10, CV_8UC1, cv::Scalar(200));
    MLBackgroundFilterSettings::Config toZero;
    toZero.useMaskThresholding = false;
    // The zeros switch off the other steps, so that only the threshold can act on the flat value
    // of 200. A binarising threshold would not leave 200 in place.
    toZero.minBlobAreaFrac = 0;
    toZero.smoothingFactor = 0;
    toZero.featheringFactor = 0;
    OpenCvBlurHelpers::refineMask(soft, false, cv::Size(10, 10), toZero);
    EXPECT_EQ(levels(soft), (std::set<int> { 200 }));
}

TEST(MaskRefinement, SmallBlobsGo)
{
    cv::Mat mask = disc(cv::Size(100, 100), 30);
    // The square is 5 x 5 pixels and well clear of the disc, which spans columns 20 to 80. It
    // therefore counts as a blob of its own.
    cv::rectangle(mask, cv::Point(2, 2), cv::Point(6, 6), cv::Scalar(255), cv::FILLED);
    mask.at<uchar>(95, 95) = 255; // a single pixel has area 0
    cv::Mat out;
    OpenCvBlurHelpers::removeSmallBlobs(mask, out, 0.1);
    EXPECT_EQ(cv::countNonZero(out), cv::countNonZero(disc(cv::Size(100, 100), 30)));

    // Only specks: nothing stays.
    cv::Mat specks = cv::Mat::zeros(100, 100, CV_8UC1);
    cv::rectangle(specks, cv::Point(10, 10), cv::Point(14, 14), cv::Scalar(255), cv::FILLED);
    // This one has 4 x 11 = 44 pixels against 25 for the other. A limit measured against the
    // largest blob found would keep it, so an empty result rules that out.
    cv::rectangle(specks, cv::Point(50, 50), cv::Point(53, 60), cv::Scalar(255), cv::FILLED);
    OpenCvBlurHelpers::removeSmallBlobs(specks, out, 0.1);
    EXPECT_EQ(cv::countNonZero(out), 0);

    // A fraction of 0 leaves the destination alone.
    cv::Mat untouched = cv::Mat::ones(5, 5, CV_8UC1);
    OpenCvBlurHelpers::removeSmallBlobs(specks, untouched, 0);
    EXPECT_EQ(cv::countNonZero(untouched), 25);
}

TEST(BackgroundBlur, CpuPathBlursAtReducedSize)
{
    const cv::Mat src = randomPicture(72, 128, CV_8UC3, 11);
    const cv::Mat mask = cv::Mat::zeros(72, 128, CV_8UC1);
    DataStore<cv::UMat> store;
    MLBackgroundFilterSettings::Config config;
    // This pins the CPU path, so the result does not depend on whether the machine has an OpenCL
    // device.
    config.preferOpenCL = false;

    // With nothing to blur the picture must come back exactly. Going through the reduced size
    // would already lose pixels.
    config.blurSize = 0;
    cv::Mat out;
    OpenCvBlurHelpers::resizeBlurUpscale(src, mask, out, config, store, 0.65);
    EXPECT_EQ(cv::norm(out, src, cv::NORM_INF), 0.0);

    // blurSize 10: an 11-tap stack blur each way on the nearest-neighbour reduction, then bilinear back.
    config.blurSize = 10;
    OpenCvBlurHelpers::resizeBlurUpscale(src, mask, out, config, store, 0.65);
    cv::Mat expected;
    // 128 x 72 times 0.65 is 83.2 x 46.8, which rounds to 83 x 47.
    cv::resize(src, expected, cv::Size(), 0.65, 0.65, cv::INTER_NEAREST);
    stackBlur(expected, expected, cv::Size(11, 1));
    stackBlur(expected, expected, cv::Size(1, 11));
    cv::resize(expected, expected, src.size(), 0, 0, cv::INTER_LINEAR);
    EXPECT_EQ(cv::norm(out, expected, cv::NORM_INF), 0.0);
    // The pool holds UMat buffers for the OpenCL path, so the CPU path must leave it empty.
    EXPECT_EQ(store.size(), 0);

    // In place.
    cv::Mat same = src.clone();
    // Here the destination is also the source, so the result must not depend on pixels that the
    // call has already replaced.
    OpenCvBlurHelpers::resizeBlurUpscale(same, mask, same, config, store, 0.65);
    EXPECT_EQ(cv::norm(same, expected, cv::NORM_INF), 0.0);
}
