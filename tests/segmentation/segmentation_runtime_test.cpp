// ONNX Runtime on the real library: the function-table slots, the version rules, the providers,
// sessions and the log bridge; the segmentation models on the generated networks.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include <QFile>
#include <QTemporaryDir>
#include <opencv2/imgproc.hpp>

#include "log_capture.h"
#include "segmentation/mediapipe_segmentation_model.h"
#include "segmentation/opencv_blur_helpers.h"
#include "segmentation/ort_utils.h"
#include "segmentation/resources.h"
#include "segmentation/selfie_segmentation_model.h"
#include "synthetic_scene.h"

namespace {

// The folder is a macro set by the build and must expand to a string literal, as it is joined with
// the slash at compile time.
QString testModel(const char* name)
{
    return QStringLiteral(KORVANTA_TEST_MODEL_DIR "/") + QLatin1String(name);
}

// The records the first use of the runtime wrote, before any test ran.
std::vector<CapturedRecord>& startupRecords()
{
    // The static is constructed on the first call, and the environment then assigns the captured
    // list through the returned reference.
    static std::vector<CapturedRecord> records;
    return records;
}

// The runtime is initialised once per process, so its messages must be caught before a test clears
// the log. The order in SetUp counts: register the resources, empty the log, touch the singleton,
// then copy the records.
class RuntimeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        vexo::initResources();
        LogCapture::instance().clear();
        OrtUtils::instance();
        startupRecords() = LogCapture::instance().records();
    }
};
// GoogleTest owns and deletes the registered environment, so nothing here may free it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

// A network of the MediaPipe layout from another file.
struct PathModel : MediapipeSegmentationModel {
    // The factory is handed only the hardware preference and has no room for a file name, so the
    // path travels through this static. It must be set before each creation and serves one
    // creation at a time.
    static inline QString path;
    explicit PathModel(bool preferHWExecution)
        : MediapipeSegmentationModel(path, preferHWExecution)
    {
    }
};

// The result is null when the model is refused, since the factory turns the failure into log
// records. Passing false keeps these test networks off the hardware providers.
std::unique_ptr<AbstractORTSegmentationModel> createFrom(const QString& path)
{
    PathModel::path = path;
    return AbstractORTSegmentationModel::tryCreateNew<PathModel>(false);
}

} // namespace

TEST(OrtVersion, CompatibilityFollowsMajorAndMinor)
{
    const QVersionNumber expected(1, 16, 3);
    // The major version must match and the minor must not be lower than expected, while the patch
    // is ignored. So 1.16.0 passes against 1.16.3, 1.15.1 is too old and 2.0.0 has another major.
    // An empty version counts as 0.0 and fails.
    const struct {
        QVersionNumber actual;
        bool compatible;
    } cases[] = {
        { QVersionNumber(1, 16, 0), true }, { QVersionNumber(1, 16, 9), true },
        { QVersionNumber(1, 17, 2), true }, { QVersionNumber(1, 17, 0), true },
        { QVersionNumber(1, 15, 1), false }, { QVersionNumber(2, 0, 0), false }, { QVersionNumber(), false },
        { QVersionNumber(1), false }, // the missing minor counts as 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isOrtVersionCompatible(c.actual, expected), c.compatible)
            << c.actual.toString().toStdString();
    }
    // With both minors missing, 0 is compared with 0, so a bare major number is compatible with
    // itself.
    EXPECT_TRUE(isOrtVersionCompatible(QVersionNumber(2), QVersionNumber(2)));
}

TEST(OrtVersion, FileNameCarriesTheVersion)
{
    EXPECT_EQ(ortVersionFromFileName("libonnxruntime.so.1.16.3"), QVersionNumber(1, 16, 3));
    EXPECT_EQ(ortVersionFromFileName("libonnxruntime.so.1.17.0"), QVersionNumber(1, 17, 0));
    EXPECT_TRUE(ortVersionFromFileName("libonnxruntime.so").isNull());
    // Two numbers are not enough: a name without all three parts counts as carrying no version.
    EXPECT_TRUE(ortVersionFromFileName("libonnxruntime.so.1.16").isNull());
    EXPECT_STREQ(ortFileName, "libonnxruntime.so.1.16.3");
    EXPECT_EQ(getModuleFileVersion(ortFileName), QVersionNumber(1, 16, 3));

    LogCapture::instance().clear();
    // Asking for a library that is not loaded gives a null version and writes nothing, so the
    // caller has to decide whether that is an error.
    EXPECT_TRUE(getModuleFileVersion("libnot-loaded-anywhere.so.1.2.3").isNull());
    EXPECT_TRUE(LogCapture::instance().records().empty());
}

TEST(OrtUtils, InitialisesOnceWithTheLoadedRuntime)
{
    ASSERT_TRUE(OrtUtils::instance().isEnabled());
    std::vector<CapturedRecord> initialised;
    // The startup records are used because instance() does not initialise again, so the live log
    // would show nothing here.
    for (const auto& r : startupRecords()) {
        EXPECT_LT(r.level, flog::critical_level) << r.message;
        if (r.message == "ORT initialized") {
            initialised.push_back(r);
        }
    }
    ASSERT_EQ(initialised.size(), 1u);
    EXPECT_EQ(initialised[0].field("actualVersion"), "QVersionNumber(1.16.3)");
    EXPECT_TRUE(initialised[0].hasField("obj"));
}

TEST(OrtUtils, ProvidersAreTheRuntimesAskedOnce)
{
    OrtUtils& utils = OrtUtils::instance();
    EXPECT_EQ(utils.availableProviders(), QStringList { "CPUExecutionProvider" });
    EXPECT_EQ(utils.availableProviders(), QStringList { "CPUExecutionProvider" });
    // The list was requested twice above but the runtime was asked once, so later calls are
    // answered from the stored list.
    EXPECT_EQ(utils.providerQueries(), 1);
}

TEST(OrtUtils, HardwarePreferenceFallsBackToTheCpuProvider)
{
    OrtUtils& utils = OrtUtils::instance();
    LogCapture& logs = LogCapture::instance();

    logs.clear();
    {
        Ort::SessionOptions options;
        // The call succeeds even though no hardware provider exists, because the fallback to the
        // CPU counts as success.
        EXPECT_TRUE(utils.addPreferredExecutionProvider(options, true));
    }
    auto records = logs.records();
    // The messages are gathered in the order they were logged, so comparing the lists checks the
    // order of the attempts as well. Other messages below warning level are left out.
    std::vector<std::string> seen;
    for (const auto& r : records) {
        if (r.message == "Cannot add execution provider: not available."
            || r.message == "Adding ORT execution provider.") {
            seen.push_back(r.message + " " + r.field("providerName"));
        } else if (r.level >= flog::warning_level) {
            seen.push_back(r.message);
        }
    }
    // The hardware provider is tried first. Its absence brings the warning, then XNNPACK is tried,
    // and the plain CPU provider comes last.
    const std::vector<std::string> expected {
        "Cannot add execution provider: not available. DmlExecutionProvider",
        "No ORT hadware execution provider could be added. Falling back to CPU execution.",
        "Cannot add execution provider: not available. XnnpackExecutionProvider",
        "Adding ORT execution provider. CPUExecutionProvider"
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(
        logs.withMessage("Cannot add execution provider: not available.")[0].field("availableProviders"),
        "[CPUExecutionProvider]");
    EXPECT_TRUE(logs.withMessage("Unable to set any ORT execution provider.").empty());

    logs.clear();
    {
        Ort::SessionOptions options;
        EXPECT_TRUE(utils.addPreferredExecutionProvider(options, false));
    }
    for (const auto& r : logs.records()) {
        // Without the hardware preference DirectML must not even be tried, so not so much as a
        // refusal may name it.
        EXPECT_NE(r.field("providerName"), "DmlExecutionProvider");
    }
}

TEST(OrtUtils, ProviderSpecificCallsReportTheRuntimesErrors)
{
    OrtUtils& utils = OrtUtils::instance();
    Ort::SessionOptions options;
    // This build has neither DirectML nor XNNPACK: the one inspects its status, the other throws.
    LogCapture::instance().clear();
    // This call handles the failed status itself: it logs the code and message and returns false,
    // so the caller needs no try block.
    EXPECT_FALSE(utils.addDmlExecutionProvider(options));
    const auto dml = LogCapture::instance().withMessage("Failed to get ORT DML execution provider.");
    ASSERT_EQ(dml.size(), 1u);
    EXPECT_NE(dml[0].field("errorCode"), "0");
    EXPECT_FALSE(dml[0].field("errorMessage").empty());
    try {
        utils.addXnnpackExecutionProvider(options);
        // Reached only if nothing was thrown. FAIL returns from the test rather than throwing, so
        // the handler below cannot swallow it.
        FAIL() << "XNNPACK is not in this build";
    } catch (const Ort::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("XNNPACK"), std::string::npos) << e.what();
        EXPECT_NE(e.code(), 0);
    }
    // The same options object is used after two failed attempts, which shows that they left it in
    // a usable state.
    EXPECT_TRUE(utils.addCpuExecutionProvider(options));
}

TEST(OrtUtils, SessionsFromResourcesAndTheirFailures)
{
    OrtUtils& utils = OrtUtils::instance();
    LogCapture& logs = LogCapture::instance();

    // The hardware preference is on, yet the session must still come up in a runtime that offers
    // only the CPU provider.
    auto session = utils.createOrtSession(":/ml_models/mediapipe.onnx", true);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->GetInputCount(), 1u);
    EXPECT_EQ(session->GetOutputCount(), 1u);

    logs.clear();
    // A file that cannot be opened gives a null session and a critical record, not an exception.
    EXPECT_FALSE(utils.createOrtSession(":/ml_models/missing.onnx", false));
    const auto missing = logs.withMessage("[!] Failed to open ML model file");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].level, flog::critical_level);
    EXPECT_EQ(missing[0].field("filePath"), ":/ml_models/missing.onnx");
    EXPECT_TRUE(missing[0].hasField("errorMessage"));

    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.onnx");
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An empty file opens without error, so the failure comes from the runtime when it parses zero
    // bytes, and it reaches the caller as an exception. Callers have to handle both kinds of
    // failure.
    EXPECT_THROW(utils.createOrtSession(empty, false), Ort::Exception);
}

TEST(OrtUtils, RuntimeWarningsReachTheLog)
{
    LogCapture::instance().clear();
    auto session = OrtUtils::instance().createOrtSession(testModel("unused_initializer.onnx"), false);
    ASSERT_TRUE(session);
    bool found = false;
    for (const auto& r : LogCapture::instance().records()) {
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix. The name of the unused weights then picks out the right warning among whatever
        // else the runtime logged.
        if (r.message.rfind("[ORT]: ", 0) == 0 && r.message.find("unused_weights") != std::string::npos) {
            found = true;
            EXPECT_EQ(r.level, flog::warning_level);
            EXPECT_TRUE(r.hasField("category"));
            EXPECT_TRUE(r.hasField("code"));
        }
    }
    EXPECT_TRUE(found);
}

// Every slot the client declares, called on the real library with a known answer.
TEST(OrtSlots, EachDeclaredSlotAnswersAsExpected)
{
    auto session = OrtUtils::instance().createOrtSession(":/ml_models/mediapipe.onnx", false);
    ASSERT_TRUE(session);
    Ort::SessionOptions options;
    // Both values of the execution mode and of the memory pattern are set in turn, so that each
    // slot is called. The last call wins, leaving sequential execution without memory patterns.
    options.SetGraphOptimizationLevel(ort::EnableAll)
        .SetIntraOpNumThreads(1)
        .SetExecutionMode(ort::Parallel)
        .EnableMemPattern()
        .DisableMemPattern()
        .SetExecutionMode(ort::Sequential)
        .AddConfigEntry("session.intra_op.allow_spinning", "0");

    // The runtime allocates these names, so they go back through freeName(). That must wait until
    // after Run, because the name arrays below only point to them.
    char* inputName = session->GetInputName(0);
    char* outputName = session->GetOutputName(0);
    EXPECT_STREQ(inputName, "input_1:0");
    EXPECT_STREQ(outputName, "segment:0");
    EXPECT_EQ(session->GetInputShape(0), (std::vector<std::int64_t> { 1, 144, 256, 3 }));
    EXPECT_EQ(session->GetOutputShape(0), (std::vector<std::int64_t> { 1, 144, 256, 2 }));

    const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(ort::DeviceAllocator, ort::MemTypeDefault);
    ASSERT_TRUE(memory);
    std::vector<float> in(144 * 256 * 3, 0.0F);
    // The output starts at -1, so a 0 found afterwards must have been written by the run.
    std::vector<float> out(144 * 256 * 2, -1.0F);
    // Pixel 0 in the key colour, the others black.
    in[0] = 0.2F;
    in[1] = 0.8F;
    in[2] = 0.3F;
    const std::int64_t inShape[] = { 1, 144, 256, 3 };
    const std::int64_t outShape[] = { 1, 144, 256, 2 };
    // The tensor wraps the vector's memory without copying it. The vectors must therefore outlive
    // the run and must not be resized before it.
    Ort::Value input = Ort::Value::CreateTensor(memory, in.data(), in.size(), inShape, 4);
    Ort::Value output = Ort::Value::CreateTensor(memory, out.data(), out.size(), outShape, 4);
    const char* inNames[] = { inputName };
    const char* outNames[] = { outputName };
    const OrtValue* inputs[] = { input.get() };
    // Passing an existing output value makes the run write into the vector, so the results can be
    // read from it directly.
    OrtValue* outputs[] = { output.get() };
    session->Run(inNames, inputs, 1, outNames, outputs, 1);
    EXPECT_FLOAT_EQ(out[0], 0.0F);
    // 320 * 0.0625 is 20. With two channels per pixel, index 1 is the second channel of pixel 0.
    EXPECT_NEAR(out[1], 320.0F * 0.0625F, 1e-3); // on the key: a * tau^2
    // Index 3 is the second channel of pixel 1. Its squared distance from the key colour is 0.77,
    // so the score is 320 * (0.0625 - 0.77) = -226.4.
    EXPECT_NEAR(out[3], 320.0F * (0.0625F - (0.04F + 0.64F + 0.09F)), 1e-3); // black
    Ort::freeName(inputName);
    Ort::freeName(outputName);

    // A status: its code and message, released by check().
    const void* providerApi = nullptr;
    // An unknown provider name is an easy way to get a real error status without disturbing the
    // session.
    OrtStatus* status = ort::slot<OrtStatus* (*)(const char*, std::uint32_t, const void**)>(
        ort::GetExecutionProviderApi)("NoSuchProvider", ort::kApiVersion, &providerApi);
    ASSERT_NE(status, nullptr);
    EXPECT_GT(ort::errorCode(status), 0);
    EXPECT_FALSE(ort::errorMessage(status).empty());
    // check() releases the status, so the code and the message have to be read before this line.
    EXPECT_THROW(ort::check(status), Ort::Exception);
}

TEST(SegmentationModels, MalformedNetworksAreRefused)
{
    LogCapture& logs = LogCapture::instance();
    // Each refusal leaves its records in a fixed order: first the specific cause, then the
    // factory's summary. Records below critical are filtered out, so other messages do not disturb
    // the comparison.
    const struct {
        const char* file;
        std::vector<std::string> critical;
    } cases[] = {
        { "two_outputs.onnx",
            { "[!] Expected a model with 1 input nodes and 1 output nodes! Got 1 inputs and 2 outputs.",
                "Failed to create concrete version of AbstractORTSegmentationModel: Model has unexpected "
                "node count" } },
        { "four_channels.onnx",
            { "[!] Expected a model with 3 channels (RGB/BGR)! Got 4 channels.",
                "Failed to create concrete version of AbstractORTSegmentationModel: Model has unexpected "
                "channel count" } },
        { "missing.onnx",
            { "[!] Failed to open ML model file",
                "Failed to create concrete version of AbstractORTSegmentationModel: Failed to create Ort "
                "session" } },
    };
    for (const auto& c : cases) {
        logs.clear();
        EXPECT_FALSE(createFrom(testModel(c.file))) << c.file;
        std::vector<std::string> critical;
        for (const auto& r : logs.records()) {
            if (r.level == flog::critical_level) {
                critical.push_back(r.message);
            }
        }
        EXPECT_EQ(critical, c.critical) << c.file;
    }
    // A shape too short for the channel index: the out-of-range error, caught the same way.
    logs.clear();
    EXPECT_FALSE(createFrom(testModel("short_shape.onnx")));
    const auto records = logs.records();
    ASSERT_FALSE(records.empty());
    // Only the beginning is compared, because the rest is the text of the library's own exception
    // and may vary.
    EXPECT_EQ(records.back().message.rfind(
                  "Failed to create concrete version of AbstractORTSegmentationModel: ", 0),
        0u);
}

TEST(SegmentationModels, DynamicDimensionIsStoredAsOne)
{
    auto model = createFrom(testModel("dynamic_dimension.onnx"));
    ASSERT_TRUE(model);
    // A dimension the network leaves open has no fixed size to allocate for. Stored as 1, it gives
    // a complete shape for a single picture.
    EXPECT_EQ(model->inputShapes()[0], (std::vector<std::int64_t> { 1, 144, 256, 3 }));
    EXPECT_EQ(model->outputShapes()[0], (std::vector<std::int64_t> { 1, 144, 256, 2 }));
    cv::Mat mask;
    model->inferMask(makeSyntheticScene(QSize(320, 180)).bgr, mask);
    // Shapes list the height before the width, while cv::Size takes the width first: 144 x 256 in
    // the shape is Size(256, 144) here.
    EXPECT_EQ(mask.size(), cv::Size(256, 144));
}

TEST(SegmentationModels, MasksAtTheNetworksResolutionFindTheFigure)
{
    const SyntheticScene scene = makeSyntheticScene(QSize(1280, 720));
    const struct {
        std::unique_ptr<AbstractORTSegmentationModel> model;
        cv::Size size;
    } cases[] = {
        { AbstractORTSegmentationModel::tryCreateNew<MediapipeSegmentationModel>(true), cv::Size(256, 144) },
        { AbstractORTSegmentationModel::tryCreateNew<SelfieSegmentationModel>(false), cv::Size(256, 256) },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.model);
        cv::Mat mask;
        c.model->inferMask(scene.bgr, mask);
        ASSERT_EQ(mask.size(), c.size);
        ASSERT_EQ(mask.type(), CV_8UC1);
        cv::Mat figure;
        // The known figure is brought to the network's resolution in the same way as the picture.
        // For the square network both are squeezed alike, so they can still be compared pixel by
        // pixel.
        cv::resize(scene.figure, figure, c.size, 0, 0, cv::INTER_LINEAR);
        EXPECT_GE(maskIoU(mask, figure), 0.95);

        // The mask owns its pixels: the next inference does not change it.
        const cv::Mat kept = mask;
        const cv::Mat copy = mask.clone();
        cv::Mat next;
        c.model->inferMask(cv::Mat(720, 1280, CV_8UC3, cv::Scalar(51, 204, 77)), next);
        EXPECT_EQ(cv::norm(kept, copy, cv::NORM_INF), 0.0);
    }
}

TEST(SegmentationModels, SelfieStretchesAConstantOutputToZero)
{
    auto model = AbstractORTSegmentationModel::tryCreateNew<SelfieSegmentationModel>(false);
    ASSERT_TRUE(model);
    cv::Mat mask;
    // A flat picture gives the same score everywhere. Stretching between minimum and maximum then
    // has no range to work with, and the mask must come out empty instead of undefined.
    model->inferMask(cv::Mat(100, 100, CV_8UC3, cv::Scalar(51, 204, 77)), mask);
    EXPECT_EQ(cv::countNonZero(mask), 0);
}

TEST(SegmentationModels, SoftmaxOfScores)
{
    const struct {
        float background;
        float person;
        // The result is 255 / (1 + e^(background - person)), rounded. Equal scores give 127.5 and
        // so 128, and a lead of 10 gives 254.99 and so 255. For 1000 against 1000 a direct e^1000
        // overflows even a double, so the pair checks that large scores still yield one half.
        int expected;
    } cases[] = { { 0, 0, 128 }, { 0, 10, 255 }, { 0, 100, 255 }, { 100, 0, 0 }, { 1000, 1000, 128 } };
    for (const auto& c : cases) {
        cv::Mat scores(1, 1, CV_32FC2, cv::Scalar(c.background, c.person));
        cv::Mat p;
        // The 1 selects the channel whose probability is wanted, here the person score.
        OpenCvBlurHelpers::expSoftMask(scores, p, 1, 2.718281828459045);
        p.convertTo(p, CV_8U, 255.0, 0.0);
        EXPECT_EQ(p.at<uchar>(0, 0), c.expected) << c.background << "," << c.person;
    }
}

TEST(SegmentationModels, AFailingRunLeavesTheModelUsable)
{
    auto model = createFrom(testModel("wrong_output_shape.onnx"));
    ASSERT_TRUE(model);
    const cv::Mat image = makeSyntheticScene(QSize(64, 48)).bgr;
    cv::Mat mask;
    EXPECT_THROW(model->inferMask(image, mask), Ort::Exception);
    // The second call must fail in the same orderly way as the first, which shows that the
    // exception left the model fit for another run.
    EXPECT_THROW(model->inferMask(image, mask), Ort::Exception);
}
