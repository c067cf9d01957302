// Applies the render back end named by its argument, logging to stdout what it decided and the
// graphics information.

#include <cstdio>

#include <QGuiApplication>

#include "app_core/core_settings.h"
#include "appservices/gpu_detector.h"
#include "core/flog.h"
#include "settings/dyn_settings.h"
#include "settings/setting.h"

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    flog::global_logger.add_stdout_hook();
    DynSettings::setGlobalBypassSettings(true);
    CoreSettings settings;
    settings.setRenderBackend(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    // As the application core does: the graphics information goes into the log with the choice.
    const GPUDetector detector;
    settings.applyRenderBackend(detector.gpuInfo());
    std::fflush(stdout);
    return 0;
}
