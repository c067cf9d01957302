#include <QRegularExpression>

#include <gtest/gtest.h>

#include "qt_print.h"

#include "child_process.h"
#include "core/buildinfo.h"

namespace {

using shelltest::runChild;

QString probe()
{
    return shelltest::helperProgram("SHELL_OPTIONS_PROBE");
}

// The option names in the order the help text lists them ("-h, --help" gives "help").
QStringList listedOptions(const QString& help)
{
    QStringList names;
    static const QRegularExpression line(QStringLiteral("^\\s+(?:-\\S+, )?--([A-Za-z-]+)"));
    for (const QString& text : help.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

TEST(OptionsHelpTest, HelpListsTheShownOptionsInOrderAndEndsWithZero)
{
    const auto help = runChild(probe(), { QStringLiteral("--help") });
    ASSERT_TRUE(help.finished);
    EXPECT_EQ(help.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    // Qt on Linux offers -h, --help and --help-all; "-?" is a Windows-only spelling.
    EXPECT_EQ(listedOptions(text),
        QStringList({ "verbose", "url", "autoacceptwelcome", "noupdate", "skipquicksetup", "skipportcheck",
            "disableproxysettings", "disableleaveroom", "bypasssettings", "loglevel", "allowmultiple", "help",
            "help-all", "version" }));
    // Qt wraps long descriptions; compare with the blanks collapsed.
    const QString flat = text.simplified();
    EXPECT_TRUE(
        flat.contains(QStringLiteral("set log severity level (debug, info, warning, error, critical)")));
    EXPECT_TRUE(flat.contains(QStringLiteral("enable verbose logs {debug level}")));
    EXPECT_TRUE(
        flat.contains(QStringLiteral("avoid loading/saving settings. This runs korvanta as if you are "
                                     "starting it for the first time. It also does not save any changes "
                                     "to settings")));
    EXPECT_TRUE(flat.contains(QStringLiteral("Arguments: url web launch url")));
    EXPECT_FALSE(text.contains(QStringLiteral("verbose=")));

    const auto helpAll = runChild(probe(), { QStringLiteral("--help-all") });
    ASSERT_TRUE(helpAll.finished);
    EXPECT_EQ(helpAll.exitCode, 0);
    EXPECT_EQ(helpAll.out, help.out);
}

TEST(OptionsHelpTest, VersionRequestsPrintTheVersionAndEndWithZero)
{
    const QString version = buildinfo::productName() + QLatin1Char(' ') + buildinfo::version();
    struct Case {
        QStringList arguments;
        bool reportsUnknown;
    };
    const Case cases[] = {
        { { "--version" }, false },
        { { "-v" }, false },
        // Read as the short options v, e, r, b, o, s, e: the unknown letters are reported, then
        // the version is shown.
        { { "-verbose" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto result = runChild(probe(), c.arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(QString::fromUtf8(result.out).trimmed(), version);
        EXPECT_EQ(QString::fromUtf8(result.err)
                      .contains(QStringLiteral("Unknown arguments: QList(\"e\", \"r\", \"b\"")),
            c.reportsUnknown)
            << result.err.constData();
    }
}

TEST(OptionsHelpTest, OrdinaryRunBuildsTheRecord)
{
    const auto result
        = runChild(probe(), { QStringLiteral("--loglevel=debug"), QStringLiteral("korvanta://cmd/launch") });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, QByteArray("verbose=0\nnoUpdate=0\nurl=korvanta://cmd/launch\nlogLevel=debug\n"));
}

} // namespace
