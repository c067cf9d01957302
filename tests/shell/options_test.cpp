/*
 * Feeds literal argument lists to CommandLineOptions and checks three results: the finished
 * record, turned into one line of text by describe(); the static early checks, which take the same
 * list without a record; and the info messages written during a build, caught by a Qt message
 * handler. The handler and its list are shared by the whole process, so the fixture sets them up
 * before a test and puts the old handler back after it. The tests walk tables of cases and name
 * the row in a trace.
 */
#include <optional>

#include <QtGlobal>

#include <gtest/gtest.h>

#include "scoped_env.h"

#include "qt_print.h"

#include "appcore/command_line_options.h"

namespace {

// Qt info messages written while a record is built (the unknown-options report).
QStringList infoMessages;

// Qt takes a plain function pointer here, with no room for a capture, so the list it fills sits at
// namespace scope.
void collectInfo(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtInfoMsg)
        infoMessages << message;
}

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        infoMessages.clear();
        _previousHandler = qInstallMessageHandler(collectInfo);
    }
    // Without this the collector would stay in place for tests that run later in the same process.
    void TearDown() override { qInstallMessageHandler(_previousHandler); }

    QtMessageHandler _previousHandler = nullptr;
    // The three variables start out unset in each test; a value exported in the calling shell
    // would otherwise turn expected false results into true.
    ScopedEnv _verbose { "QTVEXO_VERBOSE", std::nullopt };
    ScopedEnv _console { "QTVEXO_CONSOLE", std::nullopt };
    ScopedEnv _noStdout { "QTVEXO_NO_STDOUT", std::nullopt };
};

QStringList withProgram(QStringList arguments)
{
    // The record skips element zero as the program: korvanta, B, C gives url=B. Prepending changes
    // only this copy, since the list is passed by value.
    arguments.prepend(QStringLiteral("korvanta"));
    return arguments;
}

// The record as one comparable text: the switches that are on and the strings that are set.
QString describe(const CommandLineOptions& o)
{
    QStringList parts;
    // The order here is the order of the words in the text, whatever the order of the arguments,
    // so expected strings must follow it.
    const std::pair<const char*, bool> flags[] = {
        { "devMode", o.devMode },
        { "noUpdate", o.noUpdate },
        { "verbose", o.verbose },
        { "autoAcceptWelcome", o.autoAcceptWelcome },
        { "skipQuickSetup", o.skipQuickSetup },
        { "skipPortCheck", o.skipPortCheck },
        { "disableProxySettings", o.disableProxySettings },
        { "disableLeaveRoom", o.disableLeaveRoom },
        { "forceLoginCredentialsSaved", o.forceLoginCredentialsSaved },
        { "bypassSettings", o.bypassSettings },
        { "allowMultiple", o.allowMultiple },
    };
    for (const auto& [name, on] : flags) {
        if (on)
            parts << QString::fromLatin1(name);
    }
    const std::pair<const char*, QString> texts[] = {
        { "screenshareQuality", o.screenshareQuality },
        { "bandwidthProfile", o.bandwidthProfile },
        { "url", o.url },
        { "username", o.username },
        { "password", o.password },
        { "platformApi", o.platformApi },
        { "logLevel", o.logLevel },
        { "credentialsPersistor", o.credentialsPersistor },
    };
    for (const auto& [name, value] : texts) {
        // An option set to an empty value looks the same as one never given.
        if (!value.isEmpty())
            parts << QString::fromLatin1(name) + QLatin1Char('=') + value;
    }
    if (o.uiFuzzerActionCount != 0)
        parts << QStringLiteral("uiFuzzerActionCount=%1").arg(o.uiFuzzerActionCount);
    return parts.join(QLatin1Char(' '));
}

struct OptionsCase {
    const char* name;
    QStringList arguments;
    QString record;
    QString unknownReport; // empty: nothing reported
};

TEST_F(OptionsTest, BuildsTheRecordFromTheArguments)
{
    // An unknown option does not take the next element as its value: in --password y the y is left
    // over as the first positional and becomes the url. A known option without its value is
    // reported too, but with an empty list of names.
    const OptionsCase cases[] = {
        { "none", {}, {}, {} },
        { "url option wins over positional", { "--url=A", "B" }, "url=A", {} },
        { "first positional is the url", { "B", "C" }, "url=B", {} },
        { "url with separate value", { "--url", "korvanta://cmd/launch" }, "url=korvanta://cmd/launch", {} },
        { "last value wins", { "--loglevel=info", "--loglevel=error" }, "logLevel=error", {} },
        { "every switch",
            { "--noupdate", "--verbose", "--autoacceptwelcome", "--skipquicksetup", "--skipportcheck",
                "--disableproxysettings", "--disableleaveroom", "--forcelogincredentialssaved",
                "--bypasssettings", "--allowmultiple" },
            "noUpdate verbose autoAcceptWelcome skipQuickSetup skipPortCheck disableProxySettings "
            "disableLeaveRoom "
            "forceLoginCredentialsSaved bypassSettings allowMultiple",
            {} },
        { "hidden values", { "--bandwidthProfile=low.webcam", "--screenshareQuality", "high" },
            "screenshareQuality=high bandwidthProfile=low.webcam", {} },
        { "early switches are accepted and not stored", { "--nocolor", "--nostdout", "--console" }, {}, {} },
        { "unknown option", { "--dev" }, {}, "Unknown arguments: QList(\"dev\")" },
        { "options without effect stay unknown",
            { "--username=x", "--password", "y", "--platformapi=z", "--verbose" }, "verbose url=y",
            "Unknown arguments: QList(\"username\", \"password\", \"platformapi\")" },
        { "missing value", { "--loglevel" }, {}, "Unknown arguments: QList()" },
        { "recognised options still apply after an unknown one", { "--fuzzmonkey", "--noupdate", "--url=A" },
            "noUpdate url=A", "Unknown arguments: QList(\"fuzzmonkey\")" },
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one test, so the report of the row before must not be counted again.
        infoMessages.clear();
        const CommandLineOptions options(withProgram(c.arguments));
        EXPECT_EQ(describe(options), c.record);
        EXPECT_EQ(infoMessages, c.unknownReport.isEmpty() ? QStringList() : QStringList { c.unknownReport });
    }
}

TEST_F(OptionsTest, VerboseFollowsTheEnvironmentSwitchRule)
{
    // The value must be true, on or 1 in full: case is ignored, blanks are not trimmed, and other
    // numbers or words such as 2 and yes count as off.
    const std::pair<std::optional<QByteArray>, bool> cases[] = {
        { std::nullopt, false },
        { "true", true },
        { "TRUE", true },
        { "On", true },
        { "on", true },
        { "1", true },
        { "yes", false },
        { "2", false },
        { "", false },
        { " 1", false },
        { "1 ", false },
        { "0", false },
        { "off", false },
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value ? value->constData() : "<unset>");
        ScopedEnv env("QTVEXO_VERBOSE", value);
        EXPECT_EQ(CommandLineOptions(withProgram({})).verbose, expected);
        EXPECT_EQ(CommandLineOptions::isVerbose(withProgram({})), expected);
        // Either source suffices.
        EXPECT_TRUE(CommandLineOptions(withProgram({ "--verbose" })).verbose);
    }
}

struct EarlyCase {
    const char* name;
    QStringList arguments;
    const char* envName; // set to "1" for the case, or null
    // The four expected results, which the rows fill by position; reordering these fields would
    // silently shift the meaning of the table.
    bool console;
    bool verbose;
    bool noStdout;
    bool noColor;
};

TEST_F(OptionsTest, EarlyChecksMatchWholeElementsOrTheirSwitch)
{
    // Unlike the environment values, the arguments are compared exactly, dashes and case included:
    // --verbose=1, -verbose and --Verbose all miss. Position and repetition do not matter.
    const EarlyCase cases[] = {
        { "nothing", {}, nullptr, false, false, false, false },
        { "all four", { "--console", "--verbose", "--nostdout", "--nocolor" }, nullptr, true, true, true,
            true },
        { "anywhere in the list", { "x", "--url=A", "--nostdout" }, nullptr, false, false, true, false },
        { "given twice", { "--console", "--console" }, nullptr, true, false, false, false },
        { "other case", { "--Console", "--Verbose", "--NOSTDOUT", "--noColor" }, nullptr, false, false, false,
            false },
        { "attached value", { "--verbose=1", "--console=true" }, nullptr, false, false, false, false },
        { "single dash", { "-verbose", "-console", "-nostdout", "-nocolor" }, nullptr, false, false, false,
            false },
        { "console switch", {}, "QTVEXO_CONSOLE", true, false, false, false },
        { "verbose switch", {}, "QTVEXO_VERBOSE", false, true, false, false },
        { "no-stdout switch", {}, "QTVEXO_NO_STDOUT", false, false, true, false },
        { "no colour switch exists", {}, "QTVEXO_NO_COLOR", false, false, false, false },
    };
    for (const EarlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Optional, so that a row without a variable sets none; it goes at the end of the row,
        // before the next one starts.
        std::optional<ScopedEnv> env;
        if (c.envName)
            env.emplace(c.envName, QByteArray("1"));
        const QStringList arguments = withProgram(c.arguments);
        EXPECT_EQ(CommandLineOptions::isConsole(arguments), c.console);
        EXPECT_EQ(CommandLineOptions::isVerbose(arguments), c.verbose);
        EXPECT_EQ(CommandLineOptions::isNoStdout(arguments), c.noStdout);
        EXPECT_EQ(CommandLineOptions::isNoColor(arguments), c.noColor);
    }
}

TEST_F(OptionsTest, NoStdoutSwitchLeavesTheParserQuiet)
{
    ScopedEnv env("QTVEXO_NO_STDOUT", QByteArray("1"));
    const CommandLineOptions options(withProgram({}));
    // The switch shows up in the early check alone: the described record stays empty and nothing
    // is reported as unknown.
    EXPECT_EQ(describe(options), QString());
    EXPECT_TRUE(infoMessages.isEmpty());
    EXPECT_TRUE(CommandLineOptions::isNoStdout(withProgram({})));
}

TEST_F(OptionsTest, RestartArgumentIsTheOptionItself)
{
    EXPECT_EQ(CommandLineOptions::forceLoginCredentialsSavedArgument,
        QStringLiteral("--forcelogincredentialssaved"));
    // The constant must work as an argument as it stands, dashes included, so it goes back through
    // the parser.
    EXPECT_TRUE(CommandLineOptions(withProgram({ CommandLineOptions::forceLoginCredentialsSavedArgument }))
                    .forceLoginCredentialsSaved);
}

} // namespace
