// Background segmentation beside the bare libraries (run by hand, from build/ci/bin):
// - inferMask of a 1280 x 720 frame beside bare Run of the same network on a pre-filled input,
//   with the same session options (the benchmark network: model 1's input and output around
//   seeded 3 x 3 convolutions);
// - the masked tent blur on OpenCL beside bare OpenCV computing the same blur on the CPU;
// - resizeBlurUpscale's CPU path beside OpenCV's same steps with cv::blur for the stack blur.
// OpenCV looks for GPU OpenCL devices only unless told: without OPENCV_OPENCL_DEVICE this program
// sets ":CPU:" (PoCL's CPU device).

#include <cstdlib>
#include <string>

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <opencv2/core/ocl.hpp>
#include <opencv2/imgproc.hpp>

#include "ratio_reporter.h"
#include "segmentation/mediapipe_segmentation_model.h"
#include "segmentation/opencv_blur_helpers.h"
#include "segmentation/opencv_ocl_processing.h"
#include "segmentation/ort_utils.h"
#include "segmentation/resources.h"
#include "synthetic_scene.h"

namespace {

// Measures three image-processing paths, each beside a plain library version of the same work.
// Scenes, models and kernels are prepared before the timed loops, so the loops hold the processing
// itself. The blur benchmarks are registered once per size with a short suffix, and main joins
// function name and suffix again to pair the results. Paired benchmarks therefore need matching
// suffixes and matching picture sizes.
const QString benchModel = QStringLiteral(KORVANTA_TEST_MODEL_DIR "/bench_convolutions.onnx");

// Passes the same path and the same false as BM_BareRun does when it creates its session, so that
// the two runs stay comparable.
struct BenchModel : MediapipeSegmentationModel {
    BenchModel()
        : MediapipeSegmentationModel(benchModel, false)
    {
    }
};

// The loop starts from a full 1280 x 720 frame, so whatever inferMask does around the network
// counts here and has no counterpart in BM_BareRun.
void BM_InferMask(benchmark::State& state)
{
    BenchModel model;
    const cv::Mat frame = makeSyntheticScene(QSize(1280, 720)).bgr;
    cv::Mat mask;
    for (auto _ : state) {
        model.inferMask(frame, mask);
        benchmark::DoNotOptimize(mask.data);
    }
}
BENCHMARK(BM_InferMask)->Unit(benchmark::kMillisecond);

void BM_BareRun(benchmark::State& state)
{
    QFile file(benchModel);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    // The same options as the model's session.
    std::unique_ptr<Ort::Session> session = OrtUtils::instance().createOrtSession(benchModel, false);
    const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(ort::DeviceAllocator, ort::MemTypeDefault);
    // The vector sizes must equal the products of the shapes below: 144 * 256 * 3 = 110592 floats
    // in and 144 * 256 * 2 = 73728 out.
    std::vector<float> in(144 * 256 * 3, 0.5F);
    std::vector<float> out(144 * 256 * 2, 0.0F);
    const std::int64_t inShape[] = { 1, 144, 256, 3 };
    const std::int64_t outShape[] = { 1, 144, 256, 2 };
    // CreateTensor wraps the vector's memory without copying it, so in and out must neither be
    // resized nor go away while the session runs.
    Ort::Value input = Ort::Value::CreateTensor(memory, in.data(), in.size(), inShape, 4);
    Ort::Value output = Ort::Value::CreateTensor(memory, out.data(), out.size(), outShape, 4);
    // These must be the names stored in the network file, since Run looks inputs and outputs up by
    // name.
    const char* inNames[] = { "input_1:0" };
    const char* outNames[] = { "segment:0" };
    const OrtValue* inputs[] = { input.get() };
    OrtValue* outputs[] = { output.get() };
    for (auto _ : state) {
        // The output value already exists, so the result is written into out instead of a newly
        // allocated tensor.
        session->Run(inNames, inputs, 1, outNames, outputs, 1);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareRun)->Unit(benchmark::kMillisecond);

struct BlurInput {
    cv::Mat picture;
    cv::Mat mask;
};

// 832 x 468 is 1280 x 720 scaled by 0.65, the same factor the resize benchmarks below use.
BlurInput blurInput()
{
    const SyntheticScene scene = makeSyntheticScene(QSize(832, 468));
    return { scene.bgr, scene.figure };
}

void BM_OclMaskedBlur(benchmark::State& state, int radius)
{
    const BlurInput input = blurInput();
    // The UMat is made over the Mat's own data, so input has to stay alive for as long as picture
    // and mask are used.
    const cv::UMat picture = input.picture.getUMat(cv::ACCESS_READ);
    const cv::UMat mask = input.mask.getUMat(cv::ACCESS_READ);
    cv::UMat output;
    // Checked before the loop, so that a machine without a device reports a skipped benchmark and
    // not a time.
    if (!OpenCVOCLProcessor::instance().isAvailable()) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    for (auto _ : state) {
        OpenCVOCLProcessor::instance().applySepAlphaWeightedBlur(picture, mask, output, radius, 1.0F);
        benchmark::DoNotOptimize(output.offset);
    }
}
BENCHMARK_CAPTURE(BM_OclMaskedBlur, r6, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OclMaskedBlur, r19, 19)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OclMaskedBlur, r39, 39)->Unit(benchmark::kMillisecond);

// The same masked tent blur with OpenCV on the CPU: per pass, the weighted picture and the weights
// filtered with the tent, then divided.
void BM_CpuMaskedBlur(benchmark::State& state, int radius)
{
    const BlurInput input = blurInput();
    // The kernel has 2 * radius + 1 entries that fall from radius in the middle to 0 at both ends.
    // For radius 6 they run 0, 1, up to 6 and back to 0, with the sum 36. It isn't normalised,
    // because the division below cancels the sum.
    cv::Mat tent(2 * radius + 1, 1, CV_32F);
    for (int i = -radius; i <= radius; ++i) {
        tent.at<float>(i + radius) = static_cast<float>(radius - std::abs(i));
    }
    // A 1 x 1 kernel of one leaves its axis unchanged, so each sepFilter2D call blurs in a single
    // direction.
    const cv::Mat one = cv::Mat::ones(1, 1, CV_32F);
    cv::Mat weights;
    cv::Mat picture;
    cv::Mat weighted;
    cv::Mat numerator;
    cv::Mat denominator;
    for (auto _ : state) {
        // Inverts the mask into weights: 255 becomes 0 and 0 becomes 1. Pixels under the full mask
        // thus add nothing to the blur of their neighbours.
        input.mask.convertTo(weights, CV_32F, -1.0 / 255.0, 1.0);
        input.picture.convertTo(picture, CV_32FC3);
        // The vertical pass runs first and the horizontal one reads its result from picture. The
        // weights are not blurred in between; both passes use the ones from the mask.
        for (const bool vertical : { true, false }) {
            cv::Mat weights3;
            // multiply needs the same channel count on both sides, so the single weight channel is
            // repeated three times.
            cv::merge(std::vector<cv::Mat> { weights, weights, weights }, weights3);
            cv::multiply(picture, weights3, weighted);
            const cv::Mat& kx = vertical ? one : tent;
            const cv::Mat& ky = vertical ? tent : one;
            // The constant border is zero in both the numerator and the denominator, so places
            // outside the picture carry no weight and don't darken the edges.
            cv::sepFilter2D(weighted, numerator, CV_32F, kx, ky, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
            cv::sepFilter2D(weights3, denominator, CV_32F, kx, ky, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
            // Turns the weighted sum into a weighted mean. With radius 6 and weights of 1 all
            // round, a flat value v gives 36 * v / 36 = v.
            cv::divide(numerator, denominator, picture);
        }
        benchmark::DoNotOptimize(picture.data);
    }
}
BENCHMARK_CAPTURE(BM_CpuMaskedBlur, r6, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CpuMaskedBlur, r19, 19)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CpuMaskedBlur, r39, 39)->Unit(benchmark::kMillisecond);

// Turning preferOpenCL off selects the CPU path. The store lives outside the loop, so the same one
// is passed to each iteration.
void BM_ResizeBlurUpscale(benchmark::State& state, int blurSize)
{
    const SyntheticScene scene = makeSyntheticScene(QSize(1280, 720));
    MLBackgroundFilterSettings::Config config;
    config.blurSize = blurSize;
    config.preferOpenCL = false;
    DataStore<cv::UMat> store;
    cv::Mat out;
    for (auto _ : state) {
        OpenCvBlurHelpers::resizeBlurUpscale(scene.bgr, scene.figure, out, config, store, 0.65);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK_CAPTURE(BM_ResizeBlurUpscale, b10, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResizeBlurUpscale, b30, 30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResizeBlurUpscale, b60, 60)->Unit(benchmark::kMillisecond);

void BM_BareResizeBlurUpscale(benchmark::State& state, int blurSize)
{
    const SyntheticScene scene = makeSyntheticScene(QSize(1280, 720));
    // Setting the lowest bit makes the size odd, which centres the box on its pixel: 10 becomes
    // 11, 30 becomes 31 and 60 becomes 61.
    const int k = blurSize | 1;
    cv::Mat out;
    for (auto _ : state) {
        // The empty size lets the two factors decide, giving 832 x 468. The last resize does the
        // reverse: it names the full size, and its zero factors are ignored.
        cv::resize(scene.bgr, out, cv::Size(), 0.65, 0.65, cv::INTER_NEAREST);
        // A row pass and a column pass together give a k x k box at a cost that doesn't need the
        // full square.
        cv::blur(out, out, cv::Size(k, 1));
        cv::blur(out, out, cv::Size(1, k));
        cv::resize(out, out, scene.bgr.size(), 0, 0, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK_CAPTURE(BM_BareResizeBlurUpscale, b10, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareResizeBlurUpscale, b30, 30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareResizeBlurUpscale, b60, 60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before the first OpenCL use, because OpenCV chooses its default device then.
    if (!std::getenv("OPENCV_OPENCL_DEVICE")) {
        setenv("OPENCV_OPENCL_DEVICE", ":CPU:", 0);
    }
    vexo::initResources();
    using benchratio::Pair;
    std::vector<Pair> pairs { { "BM_InferMask", "BM_BareRun", 1.15,
        "inferMask / bare Run, same network and options" } };
    // BENCHMARK_CAPTURE names a run as function, slash, suffix, for example BM_OclMaskedBlur/r6. A
    // new radius needs a registration on both sides and an entry here.
    for (const char* r : { "r6", "r19", "r39" }) {
        pairs.push_back({ std::string("BM_OclMaskedBlur/") + r, std::string("BM_CpuMaskedBlur/") + r, 2.0,
            "OpenCL (PoCL) / OpenCV on the CPU, 832x468" });
    }
    // The three sizes are judged one by one, so a slow b60 isn't hidden by a fast b10.
    for (const char* b : { "b10", "b30", "b60" }) {
        pairs.push_back(
            { std::string("BM_ResizeBlurUpscale/") + b, std::string("BM_BareResizeBlurUpscale/") + b, 1.5,
                "CPU path / bare OpenCV with cv::blur, 1280x720" });
    }
    return benchratio::run(argc, argv, benchratio::timeRatios(pairs));
}
