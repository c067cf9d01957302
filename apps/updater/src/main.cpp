#include "command_line.h"
#include "update_app.h"

#include "core/console.h"
#include "core/flog.h"
#include "core/utils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder of the running executable; /proc/self/exe also holds when we were started through
// a relative path or a symbolic link.
QString executableFolder(const char* argv0)
{
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.canonicalFilePath();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine commandLine = CommandLine::parse(utils::argumentsToStringList(argc, argv));

    // We run from a temporary copy: working there keeps us out of the folder the setup replaces.
    const QString workingFolder = executableFolder(argc > 0 ? argv[0] : "");
    const bool workingFolderSet = QDir::setCurrent(workingFolder);

    utils::attachOrCreateConsole(commandLine.console);

    flog::global_logger.set_level(flog::debug_level);
    flog::installQtMessageHandler();
    flog::global_logger.add_stdout_hook();

    if (!workingFolderSet)
        FLOG_WARNING << "failed to change working directory"
                     << flog::field("path", utils::anonymizePath(workingFolder));

    // debugBreak only traps while a debugger is attached: without one the trap would end us.
    if (commandLine.debugUpdater)
        utils::debugBreak();

    if (!commandLine.launchId.isEmpty()) {
        if (updater::isValidLaunchId(commandLine.launchId)) {
            // Our log file and the setup's carry the id of the client run that started the update.
            utils::overwriteLaunchId(commandLine.launchId.toStdString());
        } else {
            // The value itself is not logged: it is outside input that failed the check.
            FLOG_WARNING << "ignoring invalid launch id"
                         << flog::field("length", int(commandLine.launchId.size()));
        }
    }

    try {
        UpdateApp app(argc, argv, commandLine.setupProgram, commandLine.clientCommand);
        const int exitCode = app.exec();
        FLOG_DEBUG << "exited updater app loop" << flog::field("exit code", exitCode);
        return exitCode;
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e);
    } catch (const std::exception& e) {
        FLOG_ERROR << "updater failed" << flog::field("exception", e);
    }
    return 0;
}
