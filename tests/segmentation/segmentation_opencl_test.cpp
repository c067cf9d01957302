// The OpenCL masked blur and its kernel loader. OpenCV fixes its OpenCL device per process, so the
// test runs once per state, named by KORVANTA_EXPECT_OPENCL: "available" (PoCL's CPU device),
// "unbuilt" (OpenCV looks for GPUs only and finds none: the build fails) or "disabled" (no
// OpenCL runtime at all). Every state still blurs the background.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <opencv2/core/ocl.hpp>
#include <opencv2/imgproc.hpp>

#include "log_capture.h"
#include "segmentation/opencv_blur_helpers.h"
#include "segmentation/opencv_ocl_processing.h"
#include "segmentation/resources.h"
#include "segmentation/stack_blur.h"

namespace {

// getenv returns null for an unset variable, so a run started by hand expects a working device.
std::string expectedState()
{
    const char* state = std::getenv("KORVANTA_EXPECT_OPENCL");
    return state ? state : "available";
}

// The static lives inside the function, so it is constructed on first use. The environment fills
// it once through the reference, and the tests read it after they have cleared the live log.
std::vector<CapturedRecord>& startupRecords()
{
    static std::vector<CapturedRecord> records;
    return records;
}

// The processor is a singleton whose construction can be logged only once. Doing it here, before
// any test runs, keeps those messages from being cleared or mixed with a test's own.
class OpenCLEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The kernel source is read from the resources, so they have to be registered before the
        // processor is first used.
        vexo::initResources();
        LogCapture::instance().clear();
        OpenCVOCLProcessor::instance();
        startupRecords() = LogCapture::instance().records();
    }
};
// The variable exists only to make the registration run during static initialisation. GoogleTest
// takes ownership of the environment and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new OpenCLEnvironment);

// One pass of the kernel written out: taps weighted by background share and tent distance.
cv::Mat referencePass(const cv::Mat& src, const cv::Mat& mask, bool horizontal, int radius, float intensity)
{
    cv::Mat dst(src.size(), CV_8UC3);
    for (int y = 0; y < src.rows; ++y) {
        for (int x = 0; x < src.cols; ++x) {
            const int p = horizontal ? x : y;
            const int length = horizontal ? src.cols : src.rows;
            double sum[3] = { 0, 0, 0 };
            double weights = 0;
            // Taps outside the picture are left out rather than repeated from the border, unlike
            // in the stack blur. Dividing by the sum of the weights actually used makes up for the
            // missing ones.
            for (int n = std::max(0, p - radius); n <= std::min(length - 1, p + radius); ++n) {
                const int nx = horizontal ? n : x;
                const int ny = horizontal ? y : n;
                // With radius 6 the centre weighs 6, its neighbour 5 and a tap at distance 6
                // nothing. A mask value of 255 means person and removes the tap, while 128 leaves
                // about half its weight.
                const double w = (1.0 - mask.at<uchar>(ny, nx) / 255.0) * (radius - std::abs(n - p));
                if (w <= 0) {
                    continue;
                }
                const cv::Vec3b v = src.at<cv::Vec3b>(ny, nx);
                for (int c = 0; c < 3; ++c) {
                    // The intensity scales the sum but not the weights, so each pass darkens the
                    // result by that factor.
                    sum[c] += v[c] * intensity * w;
                }
                weights += w;
            }
            for (int c = 0; c < 3; ++c) {
                // Radius 0 gives even the centre a weight of 0, and a mask full of person removes
                // all taps. In both cases the source pixel is kept, and without the intensity.
                const double value = weights > 0 ? sum[c] / weights : src.at<cv::Vec3b>(y, x)[c];
                // The cast cuts off the fraction, so 99.9 becomes 99. Rounding here would shift
                // the reference against the kernel.
                dst.at<cv::Vec3b>(y, x)[c] = static_cast<uchar>(std::clamp(value, 0.0, 255.0));
            }
        }
    }
    return dst;
}

cv::Mat reference(const cv::Mat& src, const cv::Mat& mask, int radius, float intensity)
{
    // The vertical pass runs first and its bytes feed the horizontal one. Swapping them could
    // change the last digit, because each pass cuts off fractions. Both passes use the same mask.
    return referencePass(referencePass(src, mask, false, radius, intensity), mask, true, radius, intensity);
}

cv::Mat picture(int rows, int cols)
{
    cv::Mat m(rows, cols, CV_8UC3);
    cv::RNG(5).fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// The ASSERT macros return without a value, so the helper must be void; a failure ends the helper
// but not its caller. Opening without the Text flag keeps the line endings exactly as given.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(OpenCLState, AvailabilityAsTheProcessWasStarted)
{
    const std::string state = expectedState();
    OpenCVOCLProcessor& processor = OpenCVOCLProcessor::instance();
    int compileFailures = 0;
    // The startup records are searched instead of the live log, because the one compile attempt
    // happened in the environment's SetUp.
    for (const auto& r : startupRecords()) {
        if (r.message == "Can't compile OpenCL program:") {
            ++compileFailures;
            EXPECT_EQ(r.field("fileName"), "masked_1d_blur.cl");
            EXPECT_EQ(r.field("functionName"), "masked1DBlur");
        }
    }
    if (state == "available") {
        EXPECT_TRUE(cv::ocl::haveOpenCL());
        EXPECT_TRUE(processor.isAvailable());
        EXPECT_TRUE(startupRecords().empty());
    } else if (state == "unbuilt") {
        EXPECT_FALSE(processor.isAvailable());
        // Exactly one failure: the compile error is reported, and not repeated by a second
        // attempt.
        EXPECT_EQ(compileFailures, 1);
    } else {
        EXPECT_FALSE(cv::ocl::haveOpenCL());
        EXPECT_FALSE(processor.isAvailable());
        // A machine without an OpenCL runtime is an ordinary case, so it must not log anything.
        EXPECT_TRUE(startupRecords().empty());
    }
}

TEST(OpenCLState, TheBackgroundIsBlurredEitherWay)
{
    const cv::Mat src = picture(60, 100);
    const cv::Mat mask = cv::Mat::zeros(60, 100, CV_8UC1);
    DataStore<cv::UMat> store;
    MLBackgroundFilterSettings::Config config;
    config.blurSize = 10;
    LogCapture::instance().clear();
    cv::Mat out;
    // The configuration leaves the choice of path at its default, so the state of the process
    // decides whether the kernel or the CPU blur runs.
    OpenCvBlurHelpers::resizeBlurUpscale(src, mask, out, config, store, 0.65);
    ASSERT_EQ(out.size(), src.size());
    EXPECT_GT(cv::norm(out, src, cv::NORM_L1), 0.0);

    cv::Mat reduced;
    // 100 x 60 shrinks to 65 x 39 before either kind of blur.
    cv::resize(src, reduced, cv::Size(), 0.65, 0.65, cv::INTER_NEAREST);
    cv::Mat expected;
    if (expectedState() == "available") {
        // The scaled radius of 6.5 is cut to 6 for the reference below.
        EXPECT_EQ(store.size(), 3); // three buffers taken and given back
        // The mask is resized to the reduced picture, and the radius scaled with it: 10 x 0.65.
        expected = reference(reduced, cv::Mat::zeros(reduced.size(), CV_8UC1), 6, 1.0F);
    } else {
        EXPECT_EQ(store.size(), 0);
        expected = reduced.clone();
        stackBlur(expected, expected, cv::Size(11, 1));
        stackBlur(expected, expected, cv::Size(1, 11));
    }
    cv::resize(expected, expected, src.size(), 0, 0, cv::INTER_LINEAR);
    EXPECT_LE(cv::norm(out, expected, cv::NORM_INF), 1.0);
    // Falling back to the CPU must stay silent, since it would otherwise write to the log with
    // every picture.
    EXPECT_TRUE(LogCapture::instance().records().empty());
}

class MaskedBlur : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (expectedState() != "available") {
            // Skipping in SetUp also keeps the test body from running, so the tests below may
            // assume a working device.
            GTEST_SKIP() << "the kernel runs only with an OpenCL device";
        }
    }
};

TEST_F(MaskedBlur, MatchesTheTentFormula)
{
    const cv::Mat src = picture(48, 64);
    cv::Mat halfMask(48, 64, CV_8UC1);
    // Random mask values give most taps a fractional background share, which masks of only 0 and
    // 255 would not exercise.
    cv::RNG(9).fill(halfMask, cv::RNG::UNIFORM, 0, 256);
    const struct {
        const char* name;
        cv::Mat mask;
        int radius;
        float intensity;
    } cases[] = {
        { "radius 0", cv::Mat::zeros(48, 64, CV_8UC1), 0, 1.0F },
        { "all person", cv::Mat(48, 64, CV_8UC1, cv::Scalar(255)), 6, 1.0F },
        { "all background", cv::Mat::zeros(48, 64, CV_8UC1), 6, 1.0F },
        { "mixed mask", halfMask, 19, 1.0F },
        { "half intensity", cv::Mat::zeros(48, 64, CV_8UC1), 4, 0.5F },
        { "radius past the picture", cv::Mat::zeros(48, 64, CV_8UC1), 39, 1.0F },
    };
    for (const auto& c : cases) {
        cv::UMat output;
        // getUMat() wraps the pixels of the host Mat, so the source and the mask must outlive the
        // call.
        ASSERT_TRUE(OpenCVOCLProcessor::instance().applySepAlphaWeightedBlur(
            src.getUMat(cv::ACCESS_READ), c.mask.getUMat(cv::ACCESS_READ), output, c.radius, c.intensity))
            << c.name;
        // getMat() maps the device buffer for reading. The clone is independent of it, so the
        // mapping ends with this statement.
        const cv::Mat result = output.getMat(cv::ACCESS_READ).clone();
        EXPECT_LE(cv::norm(result, reference(src, c.mask, c.radius, c.intensity), cv::NORM_INF), 1.0)
            << c.name;
        // A zero radius or a mask full of person leaves no tap with a weight, so the source must
        // come through exactly, without the tolerance of 1.
        if (c.radius == 0 || c.mask.at<uchar>(0, 0) == 255) {
            EXPECT_EQ(cv::norm(result, src, cv::NORM_INF), 0.0) << c.name;
        }
    }
    // Half intensity on a flat background: a quarter of the value.
    const cv::Mat flat(16, 16, CV_8UC3, cv::Scalar(200, 100, 40));
    cv::UMat output;
    ASSERT_TRUE(OpenCVOCLProcessor::instance().applySepAlphaWeightedBlur(
        flat.getUMat(cv::ACCESS_READ), cv::UMat(16, 16, CV_8UC1, cv::Scalar(0)), output, 3, 0.5F));
    const cv::Vec3b v = output.getMat(cv::ACCESS_READ).at<cv::Vec3b>(8, 8);
    EXPECT_NEAR(v[0], 50, 1);
    EXPECT_NEAR(v[1], 25, 1);
    EXPECT_NEAR(v[2], 10, 1);
}

TEST_F(MaskedBlur, RefusesUnexpectedInput)
{
    LogCapture& logs = LogCapture::instance();
    cv::UMat output;
    logs.clear();
    // The contents of these matrices are never set, because the call has to turn them away by
    // type.
    EXPECT_FALSE(OpenCVOCLProcessor::instance().applySepAlphaWeightedBlur(
        cv::UMat(8, 8, CV_8UC4), cv::UMat(8, 8, CV_8UC1), output, 3, 1.0F));
    auto records = logs.withMessage("Unexpected cv::Mat type");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("name"), "image");
    EXPECT_EQ(records[0].field("expected"), "CV_8UC3");
    EXPECT_EQ(records[0].field("actual"), "CV_8UC4");

    logs.clear();
    EXPECT_FALSE(OpenCVOCLProcessor::instance().applySepAlphaWeightedBlur(
        cv::UMat(8, 8, CV_8UC3), cv::UMat(8, 8, CV_32FC1), output, 3, 1.0F));
    records = logs.withMessage("Unexpected cv::Mat type");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("name"), "mask");
    EXPECT_EQ(records[0].field("actual"), "CV_32FC1");

    logs.clear();
    // The constructor takes rows first, while the log writes width x height. 720 rows by 1280
    // columns therefore appear as 1280x720.
    EXPECT_FALSE(OpenCVOCLProcessor::instance().applySepAlphaWeightedBlur(
        cv::UMat(720, 1280, CV_8UC3), cv::UMat(480, 640, CV_8UC1), output, 3, 1.0F));
    records = logs.withMessage("Unexpected cv::Mat size mismatch");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("size1"), "1280x720");
    EXPECT_EQ(records[0].field("size2"), "640x480");

    // An output of another type is reallocated.
    cv::UMat other(8, 8, CV_32FC1);
    EXPECT_TRUE(OpenCVOCLProcessor::instance().applySepAlphaWeightedBlur(
        cv::UMat(8, 8, CV_8UC3, cv::Scalar::all(9)), cv::UMat(8, 8, CV_8UC1, cv::Scalar(0)), other, 2, 1.0F));
    EXPECT_EQ(other.type(), CV_8UC3);
}

TEST(KernelLoader, ResolvesNestedAndCachedIncludes)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("leaf.cl"), "float leaf() { return 1.0f; }\r\n");
    writeFile(dir.filePath("middle.cl"), "#include \"leaf.cl\"\r\nfloat middle() { return leaf(); }\r\n");
    // Spaces before and after the directive must not hide it, and leaf.cl is reached both directly
    // and through middle.cl.
    writeFile(dir.filePath("top.cl"),
        "  #include \"middle.cl\"  \r\n#include \"leaf.cl\"\r\nkernel void k() {}\r\n");
    OpenCVOCLKernelLoader loader(dir.path());
    const auto code = loader.loadCodeFromFile("top.cl");
    ASSERT_TRUE(code);
    // The include line's pattern ends in \s*$, which takes the line's carriage return along.
    const QString leaf = "float leaf() { return 1.0f; }\r\n";
    // The text of leaf.cl appears twice, as an include is pasted wherever it stands, with no guard
    // against repetition.
    EXPECT_EQ(*code,
        leaf + "\nfloat middle() { return leaf(); }\r\n" + "\n" + leaf + "\n" + "kernel void k() {}\r\n");
    // Three files take three reads although leaf.cl is included twice, so its second use comes
    // from the cache. Loading top.cl again adds none.
    EXPECT_EQ(loader.fileReads(), 3);
    EXPECT_EQ(loader.loadCodeFromFile("top.cl"), code);
    EXPECT_EQ(loader.fileReads(), 3);

    // The resources: the kernel with its helper.
    OpenCVOCLKernelLoader resources;
    const auto kernel = resources.loadCodeFromFile("masked_1d_blur.cl");
    ASSERT_TRUE(kernel);
    EXPECT_TRUE(kernel->contains("float3 getRGBFloat"));
    EXPECT_FALSE(kernel->contains("#include"));
}

TEST(KernelLoader, UnresolvedIncludesAndCycles)
{
    QTemporaryDir dir;
    // The file carries the name of the real kernel so that the processor built on this folder at
    // the end finds it.
    writeFile(
        dir.filePath("masked_1d_blur.cl"), "#include \"nowhere.cl\"\r\nkernel void masked1DBlur() {}\r\n");
    writeFile(dir.filePath("a.cl"), "#include \"b.cl\"\r\n");
    writeFile(dir.filePath("b.cl"), "#include \"a.cl\"\r\n");
    LogCapture& logs = LogCapture::instance();

    logs.clear();
    OpenCVOCLKernelLoader loader(dir.path());
    EXPECT_FALSE(loader.loadCodeFromFile("masked_1d_blur.cl"));
    auto records = logs.withMessage("Failed to resolve includes in OpenCL source file");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("unresolvedIncludes"), "[nowhere.cl]");
    EXPECT_EQ(logs.withMessage("Failed to open file for reading").size(), 1u);

    logs.clear();
    EXPECT_FALSE(loader.loadCodeFromFile("a.cl"));
    records = logs.withMessage("Failed to resolve includes in OpenCL source file");
    // The outer file may add a record of its own, so only the first is examined. It names a.cl,
    // which only b.cl includes, so the inner file is the one that reports the cycle first.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].field("unresolvedIncludes"), "[a.cl]");

    // A processor whose kernel cannot be assembled stays unavailable.
    logs.clear();
    // This is a separate object next to the singleton, so its failure does not affect the
    // processor used by the other tests.
    OpenCVOCLProcessor processor(dir.path());
    EXPECT_FALSE(processor.isAvailable());
    // The message is expected only where an OpenCL runtime exists; without one the processor is
    // unavailable for that reason already.
    if (cv::ocl::haveOpenCL()) {
        EXPECT_EQ(logs.withMessage("Failed to load OpenCL kernel code").size(), 1u);
    }
}
