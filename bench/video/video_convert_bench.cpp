// Frame conversion: every conversion of the converter beside the bare libyuv call on preallocated
// buffers, at 720p and 1080p, both sides cycling through four frames of different content.

#include <array>
#include <cstring>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include "bench_ratio.h"
#include "video/video_data_converter.h"

namespace {

struct Format {
    const char* name;
    QVideoFrameFormat::PixelFormat pixelFormat;
};

// Both the registration loop and the goal loop in main walk this table, so a new row gets its pair
// of benchmarks and its goal together. Each pixel format must also have a result from
// toLibyuvFormat, which is dereferenced unchecked, and a case in the switches of makeFrames and
// bareToI420.
const Format formats[] = { { "NV12", QVideoFrameFormat::Format_NV12 },
    { "NV21", QVideoFrameFormat::Format_NV21 }, { "UYVY", QVideoFrameFormat::Format_UYVY },
    { "YUYV", QVideoFrameFormat::Format_YUYV }, { "YUV420P", QVideoFrameFormat::Format_YUV420P },
    { "ARGB8888", QVideoFrameFormat::Format_ARGB8888 }, { "ABGR8888", QVideoFrameFormat::Format_ABGR8888 },
    { "BGRA8888", QVideoFrameFormat::Format_BGRA8888 }, { "RGBA8888", QVideoFrameFormat::Format_RGBA8888 } };

// Draws a diagonal gradient with one filled circle, both coloured by the variant, so that the four
// frames differ in their bytes. Variant 3 runs from hue 240 to hue 280 with a circle of hue 150.
// Variants above 3 don't work with these factors: 4 would ask for hue 4 * 80 + 40 = 360, while
// QColor takes hues up to 359.
QImage content(QSize size, int variant)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor::fromHsv(variant * 80, 200, 220));
    g.setColorAt(1, QColor::fromHsv(variant * 80 + 40, 120, 60));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor::fromHsv(variant * 50, 255, 255));
    // The centre moves left as the variant grows: at 1280x720 it lies at x = 640 for variant 0 and
    // at x = 256 for variant 3, with a radius of 180 each time.
    p.drawEllipse(
        QPoint(size.width() / (variant + 2), size.height() / 2), size.height() / 4, size.height() / 4);
    return image;
}

// Four frames of `format` and, for the bare side, their planes copied into plain buffers.
struct Frames {
    std::array<QVideoFrame, 4> frames;
    // The outer index is the frame, the member is the plane. For packed formats with a single
    // plane, plane1 and plane2 keep empty vectors.
    std::array<std::vector<std::uint8_t>, 4> plane0;
    std::array<std::vector<std::uint8_t>, 4> plane1;
    std::array<std::vector<std::uint8_t>, 4> plane2;
    // One stride per plane serves all four frames, since they share size and format; makeFrames
    // overwrites it on each pass.
    std::array<int, 3> strides {};
};

// Builds each frame in three steps: the drawn picture goes through VideoDataConverter to I420,
// libyuv turns that into the wanted format inside the mapped frame, and the mapped planes are then
// copied out. Both sides of a benchmark therefore start from identical bytes. Width and height
// have to be even, because the chroma strides are taken as w / 2.
Frames makeFrames(QSize size, QVideoFrameFormat::PixelFormat format)
{
    Frames out;
    for (int i = 0; i < 4; ++i) {
        // The I420 picture, converted into the format by libyuv.
        VideoDataConverter c;
        c.convert(content(size, i));
        QVideoFrame frame(QVideoFrameFormat(size, format));
        // The pointers from bits() hold only while the frame is mapped, so the conversion and the
        // plane copies below all happen before unmap().
        frame.map(QVideoFrame::WriteOnly);
        const int w = size.width();
        const int h = size.height();
        // These point into c, which lives for one pass of the loop, so they must be used up before
        // the pass ends.
        const auto y = c.y();
        const auto u = c.u();
        const auto v = c.v();
        switch (*toLibyuvFormat(format)) {
        case LibyuvFormat::NV12:
            libyuv::I420ToNV12(y, w, u, w / 2, v, w / 2, frame.bits(0), frame.bytesPerLine(0), frame.bits(1),
                frame.bytesPerLine(1), w, h);
            break;
        case LibyuvFormat::NV21:
            libyuv::I420ToNV21(y, w, u, w / 2, v, w / 2, frame.bits(0), frame.bytesPerLine(0), frame.bits(1),
                frame.bytesPerLine(1), w, h);
            break;
        case LibyuvFormat::UYVY:
            libyuv::I420ToUYVY(y, w, u, w / 2, v, w / 2, frame.bits(0), frame.bytesPerLine(0), w, h);
            break;
        case LibyuvFormat::YUY2:
            libyuv::I420ToYUY2(y, w, u, w / 2, v, w / 2, frame.bits(0), frame.bytesPerLine(0), w, h);
            break;
        case LibyuvFormat::I420:
            libyuv::I420Copy(y, w, u, w / 2, v, w / 2, frame.bits(0), frame.bytesPerLine(0), frame.bits(1),
                frame.bytesPerLine(1), frame.bits(2), frame.bytesPerLine(2), w, h);
            break;
        case LibyuvFormat::BGRA:
            libyuv::I420ToBGRA(y, w, u, w / 2, v, w / 2, frame.bits(0), frame.bytesPerLine(0), w, h);
            break;
        case LibyuvFormat::RGBA:
            libyuv::I420ToRGBA(y, w, u, w / 2, v, w / 2, frame.bits(0), frame.bytesPerLine(0), w, h);
            break;
        case LibyuvFormat::ARGB:
            libyuv::I420ToARGB(y, w, u, w / 2, v, w / 2, frame.bits(0), frame.bytesPerLine(0), w, h);
            break;
        case LibyuvFormat::ABGR:
            libyuv::I420ToABGR(y, w, u, w / 2, v, w / 2, frame.bits(0), frame.bytesPerLine(0), w, h);
            break;
        }
        for (int p = 0; p < frame.planeCount(); ++p) {
            auto& plane = p == 0 ? out.plane0[i] : p == 1 ? out.plane1[i] : out.plane2[i];
            // Copies the whole mapped plane, any row padding included, which is why the stride is
            // stored next to it and the width can't stand in for it.
            plane.assign(frame.bits(p), frame.bits(p) + frame.mappedBytes(p));
            out.strides[static_cast<std::size_t>(p)] = frame.bytesPerLine(p);
        }
        frame.unmap();
        // QVideoFrame is a shared handle, so storing it doesn't duplicate the pixels.
        out.frames[static_cast<std::size_t>(i)] = frame;
    }
    return out;
}

// The bare conversion into I420 of the plain buffers.
void bareToI420(LibyuvFormat format, const Frames& f, int i, std::uint8_t* y, std::uint8_t* u,
    std::uint8_t* v, int w, int h)
{
    // Fetched for every format; for packed ones p1 and p2 come from empty vectors and are not read
    // in the cases that run.
    const std::uint8_t* p0 = f.plane0[static_cast<std::size_t>(i)].data();
    const std::uint8_t* p1 = f.plane1[static_cast<std::size_t>(i)].data();
    const std::uint8_t* p2 = f.plane2[static_cast<std::size_t>(i)].data();
    const int s0 = f.strides[0];
    const int s1 = f.strides[1];
    switch (format) {
    case LibyuvFormat::NV12:
        libyuv::NV12ToI420(p0, s0, p1, s1, y, w, u, w / 2, v, w / 2, w, h);
        break;
    case LibyuvFormat::NV21:
        libyuv::NV21ToI420(p0, s0, p1, s1, y, w, u, w / 2, v, w / 2, w, h);
        break;
    case LibyuvFormat::UYVY:
        libyuv::UYVYToI420(p0, s0, y, w, u, w / 2, v, w / 2, w, h);
        break;
    case LibyuvFormat::YUY2:
        libyuv::YUY2ToI420(p0, s0, y, w, u, w / 2, v, w / 2, w, h);
        break;
    case LibyuvFormat::I420:
        libyuv::I420Copy(p0, s0, p1, s1, p2, f.strides[2], y, w, u, w / 2, v, w / 2, w, h);
        break;
    case LibyuvFormat::BGRA:
        libyuv::BGRAToI420(p0, s0, y, w, u, w / 2, v, w / 2, w, h);
        break;
    case LibyuvFormat::RGBA:
        libyuv::RGBAToI420(p0, s0, y, w, u, w / 2, v, w / 2, w, h);
        break;
    case LibyuvFormat::ARGB:
        libyuv::ARGBToI420(p0, s0, y, w, u, w / 2, v, w / 2, w, h);
        break;
    case LibyuvFormat::ABGR:
        libyuv::ABGRToI420(p0, s0, y, w, u, w / 2, v, w / 2, w, h);
        break;
    }
}

// The list is a function-local static, so it is built on first use and lives until the program
// exits.
std::vector<std::string>& names()
{
    static std::vector<std::string> list;
    return list;
}

const char* keep(std::string name)
{
    names().push_back(std::move(name));
    return names().back().c_str();
}

// Registers the pairs for one resolution. Frames, images and converted pictures are prepared here,
// outside the timed loops, and are held by shared_ptr captured by value, because the lambdas run
// long after this function has returned. The two halves of a pair share a base name and differ in
// the suffix /ours or /bare.
void registerConversions(QSize size, const char* res)
{
    for (const Format& format : formats) {
        const std::string base = std::string("convert_") + format.name + "_" + res;
        auto frames = std::make_shared<Frames>(makeFrames(size, format.pixelFormat));
        benchmark::RegisterBenchmark(keep(base + "/ours"), [frames](benchmark::State& state) {
            // Created once per run and reused, so that the loop measures repeated conversion, like
            // the bare side with its single output buffer.
            VideoDataConverter converter;
            int i = 0;
            for (auto _ : state) {
                // The mask turns the counter into 0, 1, 2, 3, 0 and so on; it works because the
                // number of frames is a power of two.
                converter.convert(frames->frames[static_cast<std::size_t>(i++ & 3)], {});
                benchmark::DoNotOptimize(converter.data().data());
            }
            // One item is one frame, so the reported rate reads as frames per second.
            state.SetItemsProcessed(state.iterations());
        })->MeasureProcessCPUTime();
        const LibyuvFormat libyuvFormat = *toLibyuvFormat(format.pixelFormat);
        benchmark::RegisterBenchmark(keep(base + "/bare"),
            [frames, size, libyuvFormat](benchmark::State& state) {
                const int w = size.width();
                const int h = size.height();
                // I420 takes one and a half bytes per pixel: 1280 * 720 * 3 / 2 = 1,382,400 bytes.
                // It is allocated before the loop and stays out of the timing.
                std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h * 3 / 2));
                int i = 0;
                for (auto _ : state) {
                    // The planes lie back to back. At 1280x720, Y fills the first 921,600 bytes, U
                    // starts there, and V starts at w * h * 5 / 4 = 1,152,000, each chroma plane
                    // taking 230,400 bytes.
                    bareToI420(libyuvFormat, *frames, i++ & 3, out.data(), out.data() + w * h,
                        out.data() + w * h * 5 / 4, w, h);
                    benchmark::DoNotOptimize(out.data());
                }
                state.SetItemsProcessed(state.iterations());
            })
            ->MeasureProcessCPUTime();
    }

    auto images = std::make_shared<std::array<QImage, 4>>();
    // Holds the same pictures already in I420, as input for the toImage and toVideoFrame pairs, so
    // that those don't time the conversion into I420.
    auto converters = std::make_shared<std::array<VideoDataConverter, 4>>();
    for (int i = 0; i < 4; ++i) {
        (*images)[static_cast<std::size_t>(i)] = content(size, i);
        (*converters)[static_cast<std::size_t>(i)].convert((*images)[static_cast<std::size_t>(i)]);
    }
    const std::string image = std::string("convert_QImage_") + res;
    benchmark::RegisterBenchmark(keep(image + "/ours"), [images](benchmark::State& state) {
        VideoDataConverter converter;
        int i = 0;
        for (auto _ : state) {
            converter.convert((*images)[static_cast<std::size_t>(i++ & 3)]);
            benchmark::DoNotOptimize(converter.data().data());
        }
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark(keep(image + "/bare"), [images, size](benchmark::State& state) {
        const int w = size.width();
        const int h = size.height();
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h * 3 / 2));
        int i = 0;
        for (auto _ : state) {
            const QImage& img = (*images)[static_cast<std::size_t>(i++ & 3)];
            // libyuv names ARGB after the little-endian 32-bit word, which is the layout of
            // QImage::Format_RGB32, so the picture can be read directly. The stride comes from the
            // image, as QImage aligns its lines.
            libyuv::ARGBToI420(img.constBits(), static_cast<int>(img.bytesPerLine()), out.data(), w,
                out.data() + w * h, w / 2, out.data() + w * h * 5 / 4, w / 2, w, h);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();

    const std::string toImage = std::string("toImage_") + res;
    benchmark::RegisterBenchmark(keep(toImage + "/ours"), [converters](benchmark::State& state) {
        int i = 0;
        for (auto _ : state) {
            // The image is a new object in each pass and is destroyed at its end, so its lifetime
            // cost counts here, while the bare side rewrites one buffer.
            QImage image = (*converters)[static_cast<std::size_t>(i++ & 3)].toImage();
            benchmark::DoNotOptimize(image.constBits());
        }
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark(keep(toImage + "/bare"), [converters, size](benchmark::State& state) {
        const int w = size.width();
        // Four bytes per pixel with a stride of w * 4: 3,686,400 bytes and 5,120 per line at
        // 1280x720.
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w * size.height() * 4));
        int i = 0;
        for (auto _ : state) {
            const VideoDataConverter& c = (*converters)[static_cast<std::size_t>(i++ & 3)];
            libyuv::I420ToARGB(c.y(), w, c.u(), w / 2, c.v(), w / 2, out.data(), w * 4, w, size.height());
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();

    const std::string toFrame = std::string("toVideoFrame_") + res;
    benchmark::RegisterBenchmark(keep(toFrame + "/ours"), [converters](benchmark::State& state) {
        int i = 0;
        for (auto _ : state) {
            QVideoFrame frame = (*converters)[static_cast<std::size_t>(i++ & 3)].toVideoFrame();
            benchmark::DoNotOptimize(frame);
        }
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark(keep(toFrame + "/bare"), [converters, size](benchmark::State& state) {
        const int w = size.width();
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w * size.height() * 3 / 2));
        int i = 0;
        for (auto _ : state) {
            const VideoDataConverter& c = (*converters)[static_cast<std::size_t>(i++ & 3)];
            // The floor for producing a frame is a copy of the three planes, as source and target
            // are both I420.
            libyuv::I420Copy(c.y(), w, c.u(), w / 2, c.v(), w / 2, out.data(), w,
                out.data() + w * size.height(), w / 2, out.data() + w * size.height() * 5 / 4, w / 2, w,
                size.height());
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();
}

// Runs once for a fixed pair of sizes, so the bare side can spell out its strides: 1920 and 960
// for the source, 1280 and 640 for the target.
void registerScaling()
{
    auto sources = std::make_shared<std::array<VideoDataConverter, 4>>();
    for (int i = 0; i < 4; ++i) {
        (*sources)[static_cast<std::size_t>(i)].convert(content(QSize(1920, 1080), i));
    }
    benchmark::RegisterBenchmark("scale_1080p_to_720p/ours", [sources](benchmark::State& state) {
        VideoDataConverter out;
        int i = 0;
        for (auto _ : state) {
            scaleVideoData(out, (*sources)[static_cast<std::size_t>(i++ & 3)], QSize(1280, 720));
            benchmark::DoNotOptimize(out.data().data());
        }
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("scale_1080p_to_720p/bare", [sources](benchmark::State& state) {
        std::vector<std::uint8_t> out(1280 * 720 * 3 / 2);
        int i = 0;
        for (auto _ : state) {
            const VideoDataConverter& s = (*sources)[static_cast<std::size_t>(i++ & 3)];
            // The filter largely sets the cost of scaling, so the pair compares like with like
            // only while both sides use the same one.
            libyuv::I420Scale(s.y(), 1920, s.u(), 960, s.v(), 960, 1920, 1080, out.data(), 1280,
                out.data() + 1280 * 720, 640, out.data() + 1280 * 720 * 5 / 4, 640, 1280, 720,
                libyuv::kFilterBox);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name when the application object is constructed, so this has to come
    // first; with offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerConversions(QSize(1280, 720), "720p");
    registerConversions(QSize(1920, 1080), "1080p");
    registerScaling();
    std::map<std::string, double> goals;
    for (const char* res : { "720p", "1080p" }) {
        for (const Format& format : formats) {
            // The keys repeat the base names built at registration, without the suffix, so a
            // rename has to be made in both places. The toVideoFrame pairs get no goal here.
            goals[std::string("convert_") + format.name + "_" + res] = 1.10;
        }
        goals[std::string("convert_QImage_") + res] = 1.10;
        goals[std::string("toImage_") + res] = 1.10;
    }
    goals["scale_1080p_to_720p"] = 1.10;
    return videobench::run(argc, argv, goals);
}
