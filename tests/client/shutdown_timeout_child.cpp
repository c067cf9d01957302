// A client core whose shutdown never completes: a monitor waits for an object that stays, and the
// registry's timeout is 1 ms. The process must end by itself once the timeout was reported.

#include <QGuiApplication>

#include <chrono>

#include "app_core/app_core.h"
#include "core/flog.h"
#include "shutdown/shutdown_handler.h"

namespace {

class ChildCore : public AppCore {
public:
    using AppCore::AppCore;
    bool openUrlExternally(const QUrl&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    flog::global_logger.add_stdout_hook();
    flog::global_logger.set_color(false);
    ChildCore core(&application, false);
    core.shutdownHandler().registry().setTimeout(std::chrono::milliseconds(1));
    QObject stuck;
    stuck.setObjectName(QStringLiteral("stuck"));
    ShutdownMonitor monitor(core.shutdownHandler().registry(), nullptr);
    monitor.add(&stuck);
    QMetaObject::invokeMethod(&core, &AppCore::shutdown, Qt::QueuedConnection);
    const int result = QGuiApplication::exec();
    FLOG_INFO << "event loop ended" << flog::field("retVal", result);
    return result;
}
