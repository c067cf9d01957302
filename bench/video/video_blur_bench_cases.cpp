// The blur half of the capture benchmark: the camera background blur of a 720p and a 1080p
// YUV420P frame (radius 2, scale-down factor 2, both smoothings, blurred twice, the usual oval
// cutout) into a new frame, beside the bare libyuv chain on buffers reused from frame to frame.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include "video/background_blur_processor.h"
#include "video/video_data_converter.h"

namespace {

// Blurs the background of one synthetic camera frame over and over, through
// BackgroundBlurProcessor and through a hand-written libyuv chain. cameraFrame makes the input
// from a fixed pixel formula, so both sides of a size start from the same picture.
// registerBlurBenchmarks pairs the two as "/ours" and "/bare" under one name, which is how the
// ratio code finds them, and has to be called before the benchmarks run.
QVideoFrame cameraFrame(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = qRgb((x * 7 + y) & 255, (x ^ y) & 255, (y * 3) & 255);
        }
    }
    VideoDataConverter converter;
    converter.convert(image);
    return converter.toVideoFrame();
}

BackgroundBlurSettingsInfo benchSettings()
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

void bare(benchmark::State& state, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    // Both sizes shrink to the same small picture: 1280x720 by 2 and 1920x1080 by 3 each give
    // 640x360.
    const int f = std::min(w, h) >= 1080 ? 3 : 2;
    const int dw = w / f;
    const int dh = h / f;
    const QVideoFrame frame = cameraFrame(size);
    // Mapping needs a non-const frame. It stays mapped for the whole run, so the loop only reads
    // the planes.
    QVideoFrame mapped = frame;
    mapped.map(QVideoFrame::ReadOnly);
    std::vector<std::uint8_t> argb(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> down(static_cast<std::size_t>(dw) * dh * 4);
    std::vector<std::uint8_t> pass(down.size());
    std::vector<std::uint8_t> blurred(down.size());
    std::vector<std::uint8_t> up(argb.size());
    // libyuv's blur keeps four 32-bit running sums per pixel, hence dw * 4 entries a row. Both
    // passes reuse the table.
    std::vector<std::int32_t> sums(static_cast<std::size_t>(dw) * (dh + 1) * 4 + 4);
    // The oval mask of the cutout, made once.
    const int cw = static_cast<int>(0.75 * w * 0.7);
    // Taken from the width, so the oval can be taller than the picture: at 1280x720 ch is 960 and
    // y1 is -120. The row loop below therefore clamps y, while y - y1 still picks the right mask
    // row (picture row 0 uses mask row 120).
    const int ch = static_cast<int>(0.75 * w);
    const int x1 = (w - cw) / 2;
    const int y1 = (h - ch) / 2;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(cw) * ch * 4);
    for (int j = 0; j < ch; ++j) {
        for (int i = 0; i < cw; ++i) {
            const float dx = (i - cw / 2) / (cw / 2.0f);
            const float dy = (j - ch / 2) / (ch / 2.0f);
            const float r = std::sqrt(dx * dx + dy * dy);
            // Opaque up to half the radius, then a linear fade to nothing at the rim: r = 0.75
            // gives k = 0.5, stored as 128.
            const float k = r <= 0.5f ? 1.0f : (r < 1.0f ? 2.0f - 2.0f * r : 0.0f);
            // The same value goes into all four channels, alpha included, so the multiplication
            // below yields the premultiplied pixels that ARGBBlend expects.
            std::fill_n(mask.begin() + (static_cast<std::ptrdiff_t>(j) * cw + i) * 4, 4,
                static_cast<std::uint8_t>(k * 255.0f + 0.5f));
        }
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(cw) * 4);
    for (auto _ : state) {
        libyuv::I420ToARGB(mapped.bits(0), mapped.bytesPerLine(0), mapped.bits(1), mapped.bytesPerLine(1),
            mapped.bits(2), mapped.bytesPerLine(2), argb.data(), w * 4, w, h);
        libyuv::ARGBScale(argb.data(), w * 4, w, h, down.data(), dw * 4, dw, dh, libyuv::kFilterLinear);
        libyuv::ARGBBlur(down.data(), dw * 4, pass.data(), dw * 4, sums.data(), dw * 4, dw, dh, 2);
        libyuv::ARGBBlur(pass.data(), dw * 4, blurred.data(), dw * 4, sums.data(), dw * 4, dw, dh, 2);
        libyuv::ARGBScale(blurred.data(), dw * 4, dw, dh, up.data(), w * 4, w, h, libyuv::kFilterBilinear);
        // One row at a time: the sharp picture times the mask goes into row, which is then blended
        // over the enlarged blur in place. Strides are 0 because each call handles a single line.
        for (int y = std::max(y1, 0); y < std::min(y1 + ch, h); ++y) {
            const std::size_t at = (static_cast<std::size_t>(y) * w + x1) * 4;
            libyuv::ARGBMultiply(argb.data() + at, 0, mask.data() + static_cast<std::size_t>(y - y1) * cw * 4, 0,
                row.data(), 0, cw, 1);
            libyuv::ARGBBlend(row.data(), 0, up.data() + at, 0, up.data() + at, 0, cw, 1);
        }
        benchmark::DoNotOptimize(up.data());
    }
    mapped.unmap();
    state.SetItemsProcessed(state.iterations());
}

void ours(benchmark::State& state, QSize size)
{
    const QVideoFrame frame = cameraFrame(size);
    BackgroundBlurProcessor processor;
    // Set once before the loop; the processor serves every iteration.
    processor.setSettings(benchSettings());
    for (auto _ : state) {
        QVideoFrame out = processor.processFrame(frame);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

void registerBlurBenchmarks()
{
    for (const QSize size : { QSize(1280, 720), QSize(1920, 1080) }) {
        const std::string name = "blur_" + std::to_string(size.height()) + "p";
        // The size is captured by value because the benchmark runs after this loop has ended.
        // Process CPU time also counts work done on other threads.
        benchmark::RegisterBenchmark((name + "/ours").c_str(), [size](benchmark::State& s) { ours(s, size); })
            ->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark((name + "/bare").c_str(), [size](benchmark::State& s) { bare(s, size); })
            ->MeasureProcessCPUTime();
    }
}
