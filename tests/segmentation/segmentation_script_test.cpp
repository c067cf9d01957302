// The image-processing script interface through a test engine: the image object, the `cv`
// object's self-description, argument checks and guard reports, the operations and the
// built-in template.

#include <gtest/gtest.h>

#include <QFile>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <opencv2/imgproc.hpp>

#include "log_capture.h"
#include "segmentation/opencv_ocl_processing.h"
#include "segmentation/opencv_script_interface.h"
#include "segmentation/resources.h"
#include "segmentation/stack_blur.h"

namespace {

// Runs JavaScript snippets against `cv` in a QJSEngine and checks the outcome from C++. Images
// enter as script globals through wrap(), run() evaluates the script, and matOf() reads the
// resulting matrices back by variable name. Failures arrive by two routes: exceptions caught
// inside operations come as signals collected in `reports`, while rejected arguments become
// critical records in LogCapture. LogCapture is one shared instance, so the fixture empties it
// before each test. The environment below loads the Qt resources once, before the first test runs.
struct Environment : ::testing::Environment {
    void SetUp() override { vexo::initResources(); }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. The constant exists
// to make the registration run during static initialisation, before the tests start.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// A script engine with `cv` installed and its reports collected.
class ScriptHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        cvObject = new CVImProcWrapper;
        // The wrapper is created without a parent, so the engine owns it from here on. The global
        // property keeps it reachable, which keeps the raw pointer in cvObject valid.
        engine.globalObject().setProperty("cv", engine.newQObject(cvObject));
        // With no receiver object given, the lambda is called directly by the emitting code, so
        // `reports` is already filled when run() returns.
        QObject::connect(
            cvObject, &CVImProcWrapper::exceptionOccurred, [this](const QString& m) { reports << m; });
        LogCapture::instance().clear();
    }

    // Copying a cv::Mat copies only its header, so the wrapper shares pixels with the caller's
    // matrix. Wrapping under a name already in use replaces the earlier global.
    QJSValue wrap(const cv::Mat& m, const char* name)
    {
        QJSValue value = engine.newQObject(new CVMatWrapper(m));
        engine.globalObject().setProperty(name, value);
        return value;
    }
    // Works for images made by wrap() and for script variables declared with `var`, since both are
    // global properties. The name must hold an image, because the pointer is used unchecked. The
    // reference lasts only as long as the wrapper behind it.
    cv::Mat& matOf(const char* name)
    {
        return CVMatWrapper::fromValue(engine.globalObject().property(name))->mat();
    }
    // Scripts run in the global scope, so variables from one call are visible to the next and to
    // matOf(). The result is the value of the script's last expression. Only an uncaught script
    // error fails here; a failed `cv` operation has to be looked for in `reports` or the log.
    QJSValue run(const QString& script)
    {
        QJSValue result = engine.evaluate(script);
        EXPECT_FALSE(result.isError()) << result.toString().toStdString();
        return result;
    }
    std::vector<std::string> critical()
    {
        std::vector<std::string> out;
        for (const auto& r : LogCapture::instance().records()) {
            if (r.level == flog::critical_level) {
                out.push_back(r.message);
            }
        }
        return out;
    }

    QJSEngine engine;
    CVImProcWrapper* cvObject = nullptr;
    QStringList reports;
};

// Pixel values are x * 7 + y * 3 modulo 256, so x = 2, y = 2 gives 20. Any type other than CV_8UC3
// yields the plain one-channel picture.
cv::Mat gradient(int rows, int cols, int type = CV_8UC1)
{
    cv::Mat m(rows, cols, CV_8UC1);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            m.at<uchar>(y, x) = static_cast<uchar>((x * 7 + y * 3) % 256);
        }
    }
    if (type == CV_8UC3) {
        cv::Mat c;
        // The three channels differ, for example 20, 235 and 10 at that pixel, so a swapped
        // channel order would show up in a comparison.
        cv::merge(std::vector<cv::Mat> { m, 255 - m, m / 2 }, c);
        return c;
    }
    return m;
}

} // namespace

TEST_F(ScriptHost, MethodInfosDescribeEveryInvokable)
{
    const QStringList infos = run("cv.methodInfos()").toVariant().toStringList();
    // The count and the positions below are exact: adding, removing or reordering an invokable
    // method means updating them. The assertion also protects the indexing up to 48.
    ASSERT_EQ(infos.size(), 49);
    EXPECT_EQ(infos[0], "QJSValue methodInfos():\n\treturns an array of method signatures\n");
    EXPECT_EQ(infos[1], "void dumpMethodInfos(QString filePath):\n\tdumps all method infos to a text file\n");
    EXPECT_EQ(infos[2], "QJSValue newMat():\n\treturns a new empty cv Mat object\n");
    // A method without a description is listed as its bare signature, with no colon and no line
    // break at the end.
    EXPECT_EQ(infos[4], "void imwrite(QString filePath, QJSValue srcValue)");
    // mul takes two entries, one with the scale and one without it.
    EXPECT_EQ(infos[7], "void mul(QJSValue aValue, QJSValue bValue, QJSValue dstValue, double scale)");
    EXPECT_EQ(infos[8], "void mul(QJSValue aValue, QJSValue bValue, QJSValue dstValue)");
    EXPECT_EQ(infos[48],
        "void separatedAlphaWeightedBlur(QJSValue srcValue, QJSValue maskValue, QJSValue dstValue, int "
        "radius)");

    QTemporaryDir dir;
    const QString path = dir.filePath("infos.txt");
    run(QStringLiteral("cv.dumpMethodInfos('%1')").arg(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(
        text.startsWith("available `cv` methods:\n(NOTE: QJSValue means a cv Mat object, i.e. an image)\n"
            + QString(53, '-') + "\nQJSValue methodInfos():\n\treturns"));
    // The last entry has no line break of its own, so the dump must end each such signature with
    // one.
    EXPECT_TRUE(text.endsWith("QJSValue dstValue, int radius)\n"));

    // The parent folder does not exist, so opening the file fails. That has to end in a log record
    // carrying the path, not in a script error.
    const QString missing = dir.filePath("no/such/folder/infos.txt");
    run(QStringLiteral("cv.dumpMethodInfos('%1')").arg(missing));
    const auto records = LogCapture::instance().withMessage("Failed to open file for writing.");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("filePath"), missing.toStdString());
    EXPECT_TRUE(records[0].hasField("error"));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ScriptHost, ImagesAndTheirCopies)
{
    run("var m = cv.newMat(); var props = [m.width, m.height, m.total, m.empty, m.type, m.channels];");
    // An empty matrix still has a type: 0 is CV_8UC1, hence one channel although there are no
    // pixels.
    EXPECT_EQ(run("props").toVariant().toList(), (QVariantList { 0, 0, 0, true, 0, 1 }));

    wrap(gradient(6, 8), "img");
    // Depth 5 is CV_32F, and the factor 1 / 255 maps bytes into 0 to 1. The brightest pixel here
    // is 7 * 7 + 5 * 3 = 64, about 0.25. A type of -1 keeps the source's type.
    run("var c = img.clone(); cv.invertGrayscale(c, c); var d = cv.newMat(); img.copyTo(d);"
        "var f = cv.newMat(); img.convertTo(f, 5, 1 / 255); var same = cv.newMat(); img.convertTo(same, "
        "-1);");
    EXPECT_EQ(cv::norm(matOf("img"), gradient(6, 8), cv::NORM_INF), 0.0); // the clone is separate
    EXPECT_EQ(cv::norm(matOf("d"), gradient(6, 8), cv::NORM_INF), 0.0);
    EXPECT_EQ(matOf("f").type(), CV_32FC1);
    double lo = 0;
    double hi = 0;
    cv::minMaxLoc(matOf("f"), &lo, &hi);
    EXPECT_GE(lo, 0.0);
    EXPECT_LE(hi, 1.0);
    EXPECT_EQ(matOf("same").type(), CV_8UC1);

    // Copying onto another size notifies once.
    wrap(cv::Mat(2, 2, CV_32FC3), "other");
    // The spy must be attached before the copy. Width and height both change, yet a single signal
    // is expected.
    QSignalSpy spy(
        CVMatWrapper::fromValue(engine.globalObject().property("other")), &CVMatWrapper::sizeChanged);
    run("img.copyTo(other)");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(matOf("other").size(), cv::Size(8, 6));

    // A number and a null as destination are each refused with one critical record, and the script
    // carries on.
    run("img.copyTo(5); img.convertTo(null, 5)");
    EXPECT_EQ(critical().size(), 2u);
    EXPECT_NE(critical()[0].find("Don't call me without a validdstCVMat argument!"), std::string::npos);

    // Two wrappers of one host matrix see each other's in-place writes.
    cv::Mat host = gradient(4, 4);
    wrap(host, "h1");
    wrap(host, "h2");
    // Source and destination are the same image, so the result is written into the buffer that
    // both wrappers share. Pixel (0, 0) starts at 0 and therefore becomes 255.
    run("cv.invertGrayscale(h1, h1)");
    EXPECT_EQ(matOf("h2").at<uchar>(0, 0), 255);
}

TEST_F(ScriptHost, ArgumentChecksAndGuardReports)
{
    wrap(gradient(10, 10), "img");
    // The second operand is not an image, so the guard returns before the addition and `out` stays
    // empty.
    run("var out = cv.newMat(); cv.add(img, 5, out);");
    ASSERT_EQ(critical().size(), 1u);
    EXPECT_NE(critical()[0].find("Don't call me without a validbCVMat argument!"), std::string::npos);
    EXPECT_TRUE(matOf("out").empty());

    LogCapture::instance().clear();
    // Here the destination is the number 3. This guard covers source and destination together, so
    // its message names both although the source is valid.
    run("cv.blur(img, 3, 3, 3)");
    ASSERT_EQ(critical().size(), 1u);
    EXPECT_NE(critical()[0].find("Don't call me without validsrcanddstCVMat arguments!"), std::string::npos);

    // A failing step reports its own text, and the operation stops there.
    wrap(gradient(10, 640), "wide");
    run("var cropped = cv.newMat(); cv.cropBorders(wide, cropped, 0, 0, 320, 320);");
    ASSERT_EQ(reports.size(), 1);
    // A report consists of the function's signature, the failing expression and, after a colon and
    // line break, the exception's own text. The destination stays empty because the assignment
    // quoted in the expression never completed.
    EXPECT_TRUE(reports[0].startsWith("Exception raised in 'void CVImProcWrapper::cropBorders("));
    EXPECT_TRUE(reports[0].contains("from expression 'dst->mat() = cropMatBorders("));
    EXPECT_TRUE(reports[0].endsWith(":\nCropping dimensions exceed image size."));
    EXPECT_TRUE(matOf("cropped").empty());

    // Errors of steps that used to escape: reported, and the script runs on. (OpenCV 4.6 takes a
    // one-channel picture as grey in the alpha conversion of imwrite; two channels it refuses.)
    reports.clear();
    wrap(cv::Mat(4, 4, CV_8UC2, cv::Scalar(1, 2)), "two");
    QTemporaryDir dir;
    // The trailing string is the script's value, so getting it back proves that both failing calls
    // returned normally.
    const QJSValue result = run(QStringLiteral("var t = cv.newMat(); cv.cropToContent(two, t);"
                                               "cv.imwrite('%1', two); 'still running'")
                                    .arg(dir.filePath("two.png")));
    EXPECT_EQ(result.toString(), "still running");
    ASSERT_EQ(reports.size(), 2) << reports.join("|").toStdString();
    EXPECT_TRUE(reports[0].contains("cropToContent"));
    EXPECT_TRUE(reports[1].contains("imwrite"));
}

TEST_F(ScriptHost, Operations)
{
    const cv::Mat g = gradient(20, 30);
    wrap(g, "g");
    // Even kernel sizes are raised to the next odd number: 0 becomes 1 and 4 becomes 5, which
    // gives the 1 x 5 kernel used for comparison.
    run("var o = cv.newMat(); cv.blur(g, o, 0, 4);");
    cv::Mat expected;
    cv::blur(g, expected, cv::Size(1, 5));
    EXPECT_EQ(cv::norm(matOf("o"), expected, cv::NORM_INF), 0.0);

    // A negative kernel size must leave the picture unchanged.
    run("var med = cv.newMat(); cv.medianBlur(g, med, -3);");
    EXPECT_EQ(cv::norm(matOf("med"), g, cv::NORM_INF), 0.0);

    // Both comparisons are strict. The pixel at x = 14, y = 10 is 98 + 30 = 128, so it has to be 0
    // in both results.
    run("var above = cv.newMat(); var below = cv.newMat(); cv.binaryThreshold(g, above, 128);"
        "cv.binaryThresholdInv(g, below, 128);");
    EXPECT_EQ(cv::norm(matOf("above"), g > 128, cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(matOf("below"), g < 128, cv::NORM_INF), 0.0);

    wrap(cv::Mat(3, 3, CV_32FC1, cv::Scalar(0.25)), "fl");
    wrap(cv::Mat(3, 3, CV_8UC4, cv::Scalar::all(7)), "four");
    // Bytes invert as 255 - v and floats as 1 - v, so 0.25 becomes 0.75. A four-channel image is
    // left alone: its destination stays empty and no report is raised.
    run("var inv = cv.newMat(); cv.invertGrayscale(g, inv); var finv = cv.newMat(); cv.invertGrayscale(fl, "
        "finv);"
        "var kept = cv.newMat(); cv.invertGrayscale(four, kept);");
    EXPECT_EQ(cv::norm(matOf("inv"), 255 - g, cv::NORM_INF), 0.0);
    EXPECT_FLOAT_EQ(matOf("finv").at<float>(1, 1), 0.75F);
    EXPECT_TRUE(matOf("kept").empty());

    cv::Mat dot = cv::Mat::zeros(40, 40, CV_8UC3);
    dot.at<cv::Vec3b>(20, 10) = cv::Vec3b(1, 2, 3);
    wrap(dot, "dot");
    wrap(cv::Mat::zeros(5, 5, CV_8UC1), "zero");
    // The crop shrinks to the box around non-zero pixels, here a single pixel. An all-black
    // picture has no such box, so the destination stays empty.
    run("var px = cv.newMat(); cv.cropToContent(dot, px); var none = cv.newMat(); cv.cropToContent(zero, "
        "none);");
    ASSERT_EQ(matOf("px").size(), cv::Size(1, 1));
    EXPECT_EQ(matOf("px").at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
    EXPECT_TRUE(matOf("none").empty());

    // Pasting into the bottom-right corner, and only the mask's bounding box.
    wrap(cv::Mat(4, 6, CV_8UC1, cv::Scalar(9)), "small");
    wrap(cv::Mat::zeros(10, 10, CV_8UC1), "big");
    cv::Mat pasteMask = cv::Mat::zeros(4, 6, CV_8UC1);
    pasteMask(cv::Rect(2, 1, 2, 2)).setTo(255);
    wrap(pasteMask, "pm");
    wrap(cv::Mat::zeros(10, 10, CV_8UC1), "big2");
    // An empty mask copies all 6 x 4 = 24 pixels, and -1, -1 puts them at x = 10 - 6 = 4, y = 10 -
    // 4 = 6. In the second call the mask's 2 x 2 box lands at (1, 1) itself, not shifted by its
    // own offset (2, 1).
    run("cv.copyMasked(small, big, cv.newMat(), -1, -1); cv.copyMasked(small, big2, pm, 1, 1, true);");
    EXPECT_EQ(cv::countNonZero(matOf("big")), 24);
    EXPECT_EQ(cv::countNonZero(matOf("big")(cv::Rect(4, 6, 6, 4))), 24);
    EXPECT_EQ(cv::countNonZero(matOf("big2")), 4);
    EXPECT_EQ(cv::countNonZero(matOf("big2")(cv::Rect(1, 1, 2, 2))), 4);

    // Blobs under the area go; an area of 0 only logs.
    cv::Mat blobs = cv::Mat::zeros(50, 50, CV_8UC1);
    cv::rectangle(blobs, cv::Rect(0, 0, 30, 30), cv::Scalar(255), cv::FILLED);
    cv::rectangle(blobs, cv::Rect(40, 40, 5, 5), cv::Scalar(255), cv::FILLED);
    wrap(blobs, "blobs");
    run("cv.filterBinaryContoursByArea(blobs, blobs, 0);");
    EXPECT_EQ(
        LogCapture::instance().withMessage("invalid minArea:0").size(), 0u); // the text carries the signature
    bool logged = false;
    for (const auto& r : LogCapture::instance().records()) {
        logged = logged
            || (r.level == flog::debug_level && r.message.find("invalid minArea:0") != std::string::npos);
    }
    EXPECT_TRUE(logged);
    // The limit is 2500 * 0.2 = 500, so the square of 900 pixels stays and the one of 25 goes.
    // Source and destination are the same image.
    run("cv.filterBinaryContoursByArea(blobs, blobs, blobs.total * 0.2);");
    EXPECT_EQ(cv::countNonZero(matOf("blobs")), 30 * 30);

    // Feathering: a three-channel mask gives three equal channels with a soft edge.
    cv::Mat mask3 = cv::Mat::zeros(40, 40, CV_8UC3);
    cv::rectangle(mask3, cv::Rect(10, 10, 20, 20), cv::Scalar::all(255), cv::FILLED);
    wrap(mask3, "m3");
    run("var soft = cv.newMat(); cv.featherBinaryMask(m3, soft, 8);");
    std::vector<cv::Mat> channels;
    cv::split(matOf("soft"), channels);
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(cv::norm(channels[0], channels[2], cv::NORM_INF), 0.0);
    // The centre lies 10 pixels inside the square and the corner 10 pixels outside it, both beyond
    // the feather width of 8. Row 20, column 10 sits on the square's left edge, within the ramp.
    EXPECT_EQ(channels[0].at<uchar>(20, 20), 255);
    EXPECT_EQ(channels[0].at<uchar>(0, 0), 0);
    const int edge = channels[0].at<uchar>(20, 10);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);

    // A radius of 0 must give back the source. The pixels are compared only where OpenCL is
    // available, but the call must not raise a report in either case.
    run("var copy = cv.newMat(); cv.separatedAlphaWeightedBlur(dot, zero, copy, 0);");
    if (OpenCVOCLProcessor::instance().isAvailable()) {
        EXPECT_EQ(cv::norm(matOf("copy"), dot, cv::NORM_INF), 0.0);
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}

TEST(FeatherMask, WidthFollowsMaxDistanceAndCurveGamma)
{
    cv::Mat mask = cv::Mat::zeros(1, 100, CV_8UC1);
    mask(cv::Rect(50, 0, 50, 1)).setTo(255);
    // Uniform masks have no edge to soften and must come back unchanged, as must any mask when the
    // distance is 0.
    EXPECT_EQ(cv::countNonZero(featherMask(cv::Mat(5, 5, CV_8UC1, cv::Scalar(255)), 10, 1) != 255), 0);
    EXPECT_EQ(cv::countNonZero(featherMask(cv::Mat::zeros(5, 5, CV_8UC1), 10, 1)), 0);
    EXPECT_EQ(cv::norm(featherMask(mask, 0, 1), mask, cv::NORM_INF), 0.0);

    // Counts the pixels strictly between 0 and 255, which is the width of the soft edge in this
    // one-row mask.
    const auto rampWidth = [](const cv::Mat& m) { return cv::countNonZero((m > 0) & (m < 255)); };
    const cv::Mat narrow = featherMask(mask, 8, 1);
    const cv::Mat wide = featherMask(mask, 20, 1);
    EXPECT_GT(rampWidth(wide), rampWidth(narrow));
    EXPECT_NEAR(rampWidth(narrow), 8, 2);
    // A gamma above 1 lowers the ramp's middle.
    EXPECT_LT(featherMask(mask, 20, 2).at<uchar>(0, 52), wide.at<uchar>(0, 52));
}

TEST_F(ScriptHost, ImagesRoundTripThroughFiles)
{
    QTemporaryDir dir;
    wrap(gradient(12, 16, CV_8UC3), "colour");
    // PNG is lossless, so the picture read back must match exactly. Both occurrences of %1 receive
    // the same path.
    run(QStringLiteral("cv.imwrite('%1', colour); var back = cv.newMat(); cv.imread('%1', back);")
            .arg(dir.filePath("c.png")));
    EXPECT_EQ(cv::norm(matOf("back"), gradient(12, 16, CV_8UC3), cv::NORM_INF), 0.0);
    EXPECT_TRUE(reports.isEmpty());

    // A missing input file leaves the destination empty and an unknown extension has no encoder.
    // Each failure gives one report, in call order.
    run(QStringLiteral("var gone = cv.newMat(); cv.imread('%1', gone); cv.imwrite('%2', colour);")
            .arg(dir.filePath("missing.png"), dir.filePath("c.nosuchformat")));
    EXPECT_TRUE(matOf("gone").empty());
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].contains("imread"));
    EXPECT_TRUE(reports[1].contains("imwrite"));
}

TEST_F(ScriptHost, TheTemplateRefinesAndComposes)
{
    QFile file(":/ml_models/korvanta_imgproc_template.js");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Evaluating the template defines its functions as globals, which the later run() calls use.
    run(QString::fromUtf8(file.readAll()));

    const cv::Mat input = gradient(48, 64, CV_8UC3);
    wrap(input, "input");
    const struct {
        uchar raw;
        // Uniform masks must come out uniform, and the middle level 128 is pushed up to full
        // foreground.
        uchar expected;
    } cases[] = { { 255, 255 }, { 0, 0 }, { 128, 255 } };
    for (const auto& c : cases) {
        wrap(cv::Mat(17, 23, CV_8UC1, cv::Scalar(c.raw)), "raw");
        run("var fg = refineForegroundMask(raw, 64, 48);");
        const cv::Mat fg = matOf("fg");
        // The comparison with `!=` below relies on this size. The 23 x 17 mask is scaled to the
        // requested width and height.
        ASSERT_EQ(fg.size(), cv::Size(64, 48));
        EXPECT_EQ(cv::countNonZero(fg != c.expected), 0) << int(c.raw);
    }
    // All person: the input unchanged; all background: its 21 x 21 stack blur.
    for (const uchar level : { uchar(255), uchar(0) }) {
        cv::Mat fg3(48, 64, CV_8UC3, cv::Scalar::all(level));
        wrap(fg3, "fg3");
        // The two masks are complementary: they add up to 255 in each channel.
        wrap(cv::Mat(cv::Scalar::all(255) - fg3), "bg3");
        run("var composed = composeImage(input, fg3, bg3);");
        cv::Mat expected = input.clone();
        if (level == 0) {
            stackBlur(input, expected, cv::Size(21, 21));
        }
        EXPECT_EQ(cv::norm(matOf("composed"), expected, cv::NORM_INF), 0.0) << int(level);
    }
    // The fraction is kept: 8.5 comes back as 9.5, not as a whole number.
    EXPECT_EQ(run("makeOdd(8.5)").toNumber(), 9.5);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();
}
