/*
 * Keeps one relaunch command and a purge flag for the whole process: schedule sets both, and
 * restartIfNecessary acts on them. An empty command means that nothing is scheduled. No lock
 * guards this state.
 */
#include "app_core/app_restart.h"

#include <QProcess>

#include "appcore/command_line_options.h"
#include "core/flog.h"
#include "core/utils.h"
#include "settings/dyn_settings.h"

namespace appRestart {
namespace {

QStringList& command()
{
    static QStringList list;
    return list;
}

bool purge = false;

} // namespace

QStringList restartCommand(const QStringList& arguments, bool loginCredentialsSaved)
{
    if (arguments.isEmpty())
        return {};
    QStringList result { arguments.first() };
    result << utils::restartArguments(arguments);
    if (loginCredentialsSaved)
        result << CommandLineOptions::forceLoginCredentialsSavedArgument;
    return result;
}

void schedule(const QStringList& arguments, bool loginCredentialsSaved)
{
    purge = true;
    command() = restartCommand(arguments, loginCredentialsSaved);
}

bool isScheduled()
{
    return !command().isEmpty();
}

QStringList scheduledCommand()
{
    return command();
}

bool restartIfNecessary(const std::function<void()>& releaseInstance)
{
    // Tested ahead of the purge: a schedule made from empty arguments sets the flag but leaves the
    // command empty, and so deletes no settings.
    if (command().isEmpty())
        return false;
    if (purge)
        DynSettings::purgeAllLocalSettingsFiles();
    if (releaseInstance)
        releaseInstance();

    // Works on a copy, so takeFirst leaves the stored schedule whole; the check above guarantees
    // it a first element.
    QStringList arguments = command();
    const QString program = arguments.takeFirst();
    FLOG_INFO << "relaunching korvanta" << flog::field("processFilepath", utils::anonymizePath(program));
    if (!QProcess::startDetached(program, arguments)) {
        FLOG_ERROR << "startDetached failed to start process";
        return false;
    }
    return true;
}

void clearForTesting()
{
    command().clear();
    purge = false;
}

} // namespace appRestart
