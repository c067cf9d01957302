// The client program's entry: prepares the environment, the logging and the Qt application,
// runs the application object's event loop and turns every start-up failure into a message and
// an exit code (0 after a hand-over to the running instance, 254 for a start-up error, 255 for
// any other failure).

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app.h"
#include "app_core/app_core.h"
#include "base/certificates.h"
#include "core/buildinfo.h"
#include "core/console.h"
#include "core/flog.h"
#include "core/utils.h"
#include "crash/crash_handler.h"
#include "main_steps.h"
#include "service/client_service.h"
#include "termination_signals.h"

int main(int argc, char** argv)
{
    mainSteps::prepareProcess();
    flog::installQtMessageHandler();

    // The executable's folder is the working directory: the updater and relative paths are found
    // there.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!executable.isEmpty())
        QDir::setCurrent(QFileInfo(executable).absolutePath());

    mainSteps::setApplicationDefaults();

    const QStringList args = utils::argumentsToStringList(argc, argv);
    const mainSteps::StartupSwitches switches = mainSteps::readSwitches(args);
    utils::attachOrCreateConsole(switches.console);
    if (switches.verbose)
        flog::global_logger.set_level(flog::debug_level);
    if (!switches.nostdout)
        flog::global_logger.add_stdout_hook();
    flog::global_logger.set_color(!switches.nocolor);
    utils::createAndAddFileOutputHook(flog::global_logger, QString());

    FLOG_INFO << "launched application" << flog::field("name", QCoreApplication::applicationName())
              << flog::field("version", buildinfo::version()) << flog::field("build_number", buildinfo::buildNumber())
              << flog::field("qt", QT_VERSION_STR) << flog::field("git", buildinfo::gitDescribe());
    FLOG_INFO << "program arguments"
              << flog::field("args",
                     QStringLiteral("[%1]").arg(
                         utils::anonymizeArguments(args, ClientService::sensitiveQueryKeys()).join(QLatin1Char(','))));

    crash::installCrashHandler();

    QString platformName;
    const int retVal = mainSteps::runGuarded(
        [&] {
            QApplication application(argc, argv);
            platformName = QGuiApplication::platformName();
            certificates::initialize();
            App app(&application);
            TerminationSignals termination;
            QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, &AppCore::shutdown);
            FLOG_DEBUG << "starting main loop";
            const int result = QApplication::exec();
            FLOG_INFO << "application exited event loop" << flog::field("retVal", result);
            return result;
        },
        [&](const QString& title, const QString& text) {
            mainSteps::showMessageWithoutApplication(platformName, title, text);
        });

    AppCore::resetAndRestartIfNecessary();
    FLOG_INFO << "about to leave main()" << flog::field("retVal", retVal);
    return retVal;
}
