/*
 * Splits the arguments at the first bare "--" and reads options only from the part before it, so a
 * client argument such as --console changes nothing here. Parsing does not judge the values. The
 * caller must pass a launch id through isValidLaunchId() before using it.
 */
#include "command_line.h"

namespace {
const QString separator = QStringLiteral("--");
constexpr int maxLaunchIdLength = 64;
} // namespace

namespace updater {

QString optionValue(const QStringList& ownArguments, const QString& option)
{
    for (const QString& argument : ownArguments) {
        // With the 10-character option "--launchid", the argument "--launchid=ab12" is cut at
        // index 11 and gives "ab12".
        if (argument.startsWith(option, Qt::CaseSensitive))
            return argument.mid(option.size() + 1);
    }
    return {};
}

bool isValidLaunchId(const QString& id)
{
    if (id.isEmpty() || id.size() > maxLaunchIdLength)
        return false;
    for (const QChar c : id) {
        // Explicit ranges keep out the non-ASCII letters and digits that QChar's own
        // classification would accept.
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!ok)
            return false;
    }
    return true;
}

} // namespace updater

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine result;
    const qsizetype split = arguments.indexOf(separator);
    if (split < 0) {
        result.ownArguments = arguments;
    } else {
        result.ownArguments = arguments.mid(0, split);
        result.clientCommand = arguments.mid(split + 1);
    }
    result.setupProgram = updater::optionValue(result.ownArguments, QStringLiteral("--setup"));
    result.launchId = updater::optionValue(result.ownArguments, QStringLiteral("--launchid"));
    result.console = result.ownArguments.contains(QStringLiteral("--console"));
    result.debugUpdater = result.ownArguments.contains(QStringLiteral("--debugupdater"));
    return result;
}
