// The background blur of camera frames (video_blur_bench_cases.cpp) runs with or without a
// display. Screen capture: one frame of the 1920x1080 screen less a 2-pixel frame (1916x1076) grabbed
// and converted by the screen device, beside a bare MIT-SHM read and ARGBToI420 into reused
// planes. Needs an X display with a 1920x1080 screen, e.g.
//     xvfb-run -s "-screen 0 1920x1080x24" build/ci/bench/video/video_capture_bench

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <QGuiApplication>
#include <QScreen>
#include <benchmark/benchmark.h>
#include <libyuv.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include "bench_ratio.h"
#include "video/qt_screen_capture.h"
#include "video/video_data_converter.h"

namespace {

// Grabs the screen repeatedly and converts it to YUV, once through QtScreenCapture and once with
// plain XCB shared memory and libyuv. GrabbingScreen opens the inherited captureFrame to the
// benchmark loop and stops the capture its base may have begun, so the loop sets the pace. main
// registers the blur cases first, adds the screen pair only when the display fits, and then hands
// over to videobench::run.
class GrabbingScreen : public QtScreenCapture {
public:
    GrabbingScreen()
        : QtScreenCapture(0, false, 2)
    {
        stopCapture();
    }
    bool grabInto(VideoDataConverter& converter) { return captureFrame(converter); }
};

void registerScreen()
{
    benchmark::RegisterBenchmark("screen_1916x1076/ours", [](benchmark::State& state) {
        GrabbingScreen screen;
        VideoDataConverter converter;
        for (auto _ : state) {
            screen.grabInto(converter);
            benchmark::DoNotOptimize(converter.data().data());
        }
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("screen_1916x1076/bare", [](benchmark::State& state) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // xcb replies are allocated for the caller, who has to free them.
        std::free(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
        const int w = 1916;
        const int h = 1076;
        // Four bytes per pixel: 1916 * 1076 * 4 = 8246464 bytes.
        const int id = shmget(IPC_PRIVATE, static_cast<std::size_t>(w) * h * 4, IPC_CREAT | 0600);
        auto* pixels = static_cast<std::uint8_t*>(shmat(id, nullptr, 0));
        const xcb_shm_seg_t segment = xcb_generate_id(c);
        // The last argument is read_only; it is 0 because the X server writes the picture into
        // this segment.
        xcb_shm_attach(c, segment, static_cast<std::uint32_t>(id), 0);
        // Y, U and V lie back to back: 2061616 bytes of Y, then 515404 each for U and V, so V
        // starts at w * h * 5 / 4.
        std::vector<std::uint8_t> planes(static_cast<std::size_t>(w) * h * 3 / 2);
        for (auto _ : state) {
            // Waiting for the reply matters: only then has the server filled the segment that the
            // conversion reads. The offset 2, 2 skips the border.
            std::free(xcb_shm_get_image_reply(c,
                xcb_shm_get_image(c, screen->root, 2, 2, w, h, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
                nullptr));
            libyuv::ARGBToI420(pixels, w * 4, planes.data(), w, planes.data() + w * h, w / 2,
                planes.data() + w * h * 5 / 4, w / 2, w, h);
            benchmark::DoNotOptimize(planes.data());
        }
        xcb_shm_detach(c, segment);
        xcb_disconnect(c);
        shmdt(pixels);
        // A System V segment outlives the process unless it is removed.
        shmctl(id, IPC_RMID, nullptr);
        state.SetItemsProcessed(state.iterations());
    })->MeasureProcessCPUTime();
}

} // namespace

void registerBlurBenchmarks();

int main(int argc, char** argv)
{
    registerBlurBenchmarks();
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    // Has to be set before QGuiApplication is constructed, which picks the platform plugin. It
    // replaces a value from outside.
    qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    QGuiApplication app(argc, argv);
    if (!display) {
        std::fprintf(stderr, "video_capture_bench: no X display, the screen cases do not run (see the source)\n");
    } else if (QGuiApplication::primaryScreen()->geometry().size() != QSize(1920, 1080)) {
        std::fprintf(stderr, "video_capture_bench: the first screen must be 1920x1080 for the screen cases\n");
    } else {
        registerScreen();
    }
    // The keys are the registered names up to "/ours".
    return videobench::run(
        argc, argv, { { "screen_1916x1076", 1.15 }, { "blur_720p", 2.0 }, { "blur_1080p", 2.0 } });
}
