/*
 * Turns the argument list into the option record in one pass, and offers separate raw-text checks
 * for the switches that logging needs early. The constructor describes the options to a
 * QCommandLineParser, parses the list, lets a help or version request end the process, and then
 * copies the results into the members. The static checks look at the list elements themselves
 * instead of using a parser. The verbose setting is read both ways, with one environment switch
 * feeding both.
 */
#include "appcore/command_line_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QtDebug>

#include "core/flog.h"
#include "core/utils.h"

namespace {

const char* const verboseEnv = "QTVEXO_VERBOSE";
const char* const consoleEnv = "QTVEXO_CONSOLE";
const char* const noStdoutEnv = "QTVEXO_NO_STDOUT";

// Matches a whole element exactly: "console" finds "--console", but not "--console=1" or
// "--Console". Elements after a bare "--" match too, although the parser treats those as
// positional.
bool hasSwitch(const QStringList& arguments, const char* name)
{
    return arguments.contains(QStringLiteral("--") + QLatin1String(name));
}

// Takes the names for the --loglevel help text from the logger itself, in level order and
// including both end points.
QString logLevelNames()
{
    QStringList names;
    for (flog::level lvl = flog::debug_level; lvl <= flog::critical_level; ++lvl)
        names << QString::fromLatin1(flog::level_to_string(lvl));
    return names.join(QStringLiteral(", "));
}

// A value name makes the parser expect a value, as in "--url x" or "--url=x"; null leaves a plain
// switch.
QCommandLineOption option(
    const char* name, const QString& help, const char* valueName = nullptr, bool hidden = false)
{
    QCommandLineOption result(QString::fromLatin1(name), help);
    if (valueName)
        result.setValueName(QString::fromLatin1(valueName));
    // A hidden option is still parsed; the flag only keeps it out of the help text.
    if (hidden)
        result.setFlags(QCommandLineOption::HiddenFromHelp);
    return result;
}

} // namespace

// Must stay equal to "--" plus the name registered in the constructor, because a restarted process
// parses it there.
const QString CommandLineOptions::forceLoginCredentialsSavedArgument
    = QStringLiteral("--forcelogincredentialssaved");

// The parser lives only inside the constructor. Members without an option here, such as devMode or
// username, keep their header defaults.
CommandLineOptions::CommandLineOptions(const QStringList& arguments)
{
    const bool hidden = true;
    const QCommandLineOption verboseOption
        = option("verbose", QStringLiteral("enable verbose logs {debug level}"));
    const QCommandLineOption urlOption = option("url", QStringLiteral("web launch url"), "url");
    const QCommandLineOption autoAcceptWelcomeOption
        = option("autoacceptwelcome", QStringLiteral("automatically accept all onboarding options"));
    const QCommandLineOption bandwidthProfileOption
        = option("bandwidthProfile", QStringLiteral("override default bandwidth profile"), "name", hidden);
    const QCommandLineOption screenshareQualityOption = option("screenshareQuality",
        QStringLiteral("can be used to override the screenshare quality value"), "name", hidden);
    // This option, nostdout and console are registered so that the parser knows them, but their
    // results are not copied below; the static checks read them.
    const QCommandLineOption noColorOption
        = option("nocolor", QStringLiteral("disable stdout colors"), nullptr, hidden);
    const QCommandLineOption noStdoutOption
        = option("nostdout", QStringLiteral("disable std out log output hook"), nullptr, hidden);
    const QCommandLineOption consoleOption
        = option("console", QStringLiteral("enable console"), nullptr, hidden);
    const QCommandLineOption noUpdateOption = option("noupdate", QStringLiteral("skip checking for updates"));
    const QCommandLineOption skipQuickSetupOption
        = option("skipquicksetup", QStringLiteral("skip device setup screen at launch"));
    const QCommandLineOption skipPortCheckOption
        = option("skipportcheck", QStringLiteral("skip port checking at launch"));
    const QCommandLineOption disableProxySettingsOption
        = option("disableproxysettings", QStringLiteral("disable proxy settings UI"));
    const QCommandLineOption disableLeaveRoomOption
        = option("disableleaveroom", QStringLiteral("disable leaving room on stage"));
    const QCommandLineOption forceLoginCredentialsSavedOption = option("forcelogincredentialssaved",
        QStringLiteral("try to log in with credentials from the credentials store"), nullptr, hidden);
    const QCommandLineOption bypassSettingsOption = option("bypasssettings",
        QStringLiteral("avoid loading/saving settings. This runs korvanta as if you are starting it for "
                       "the first time. It also does not save any changes to settings"));
    // The chosen name is stored as plain text and is not compared with the listed levels here.
    const QCommandLineOption logLevelOption
        = option("loglevel", QStringLiteral("set log severity level (%1)").arg(logLevelNames()), "name");
    const QCommandLineOption allowMultipleOption
        = option("allowmultiple", QStringLiteral("enable launching multiple instances"));

    QCommandLineParser parser;
    parser.addOptions({ verboseOption, urlOption, autoAcceptWelcomeOption, bandwidthProfileOption,
        screenshareQualityOption, noColorOption, noStdoutOption, consoleOption, noUpdateOption,
        skipQuickSetupOption, skipPortCheckOption, disableProxySettingsOption, disableLeaveRoomOption,
        forceLoginCredentialsSavedOption, bypassSettingsOption, logLevelOption, allowMultipleOption });
    // This only documents the argument in the help text; the parser neither requires it nor limits
    // how many are given.
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("web launch url"), QString());
    // On Linux Qt's help option is -h, --help and --help-all; "-?" exists only on Windows.
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();

    // Unlike process(), parse() returns on an error, so start-up goes on with what was recognised.
    // It also leaves help and version requests to the checks below.
    if (!parser.parse(arguments))
        qInfo() << "Unknown arguments:" << parser.unknownOptionNames();

    // --help-all would add Qt's own options; both show the same text.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    // Neither showHelp() nor showVersion() returns, so the copying below is not reached after
    // them.
    if (parser.isSet(versionOption))
        parser.showVersion();

    verbose = parser.isSet(verboseOption) || utils::isEnvFlagSet(verboseEnv);
    autoAcceptWelcome = parser.isSet(autoAcceptWelcomeOption);
    // An absent option gives an empty string, and a repeated one gives its last value.
    bandwidthProfile = parser.value(bandwidthProfileOption);
    screenshareQuality = parser.value(screenshareQualityOption);
    noUpdate = parser.isSet(noUpdateOption);
    skipQuickSetup = parser.isSet(skipQuickSetupOption);
    skipPortCheck = parser.isSet(skipPortCheckOption);
    disableProxySettings = parser.isSet(disableProxySettingsOption);
    disableLeaveRoom = parser.isSet(disableLeaveRoomOption);
    forceLoginCredentialsSaved = parser.isSet(forceLoginCredentialsSavedOption);
    bypassSettings = parser.isSet(bypassSettingsOption);
    allowMultiple = parser.isSet(allowMultipleOption);
    logLevel = parser.value(logLevelOption);

    // The named option wins over a positional link: "--url a b" gives "a", while "b" alone gives
    // "b". Further positional arguments are ignored.
    if (parser.isSet(urlOption))
        url = parser.value(urlOption);
    else if (!parser.positionalArguments().isEmpty())
        url = parser.positionalArguments().constFirst();
}

bool CommandLineOptions::isConsole(const QStringList& arguments)
{
    return hasSwitch(arguments, "console") || utils::isEnvFlagSet(consoleEnv);
}

bool CommandLineOptions::isVerbose(const QStringList& arguments)
{
    return hasSwitch(arguments, "verbose") || utils::isEnvFlagSet(verboseEnv);
}

bool CommandLineOptions::isNoStdout(const QStringList& arguments)
{
    return hasSwitch(arguments, "nostdout") || utils::isEnvFlagSet(noStdoutEnv);
}

// The one early check without an environment switch.
bool CommandLineOptions::isNoColor(const QStringList& arguments)
{
    return hasSwitch(arguments, "nocolor");
}
