#include "command_line.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* name;
    QStringList arguments;
    QString setup;
    QString launchId;
    bool console;
    bool debugUpdater;
    QStringList clientCommand;
};

TEST(UpdaterCommandLine, SplitsAtFirstSeparatorAndReadsOnlyOwnOptions)
{
    const QString self = QStringLiteral("/tmp/x/updater");
    const ParseCase cases[] = {
        { "full client form",
            { self, "--setup=/d/setup.run", "--launchid=abc123", "--", "/opt/k/korvanta", "--url=k://r" },
            "/d/setup.run", "abc123", false, false, { "/opt/k/korvanta", "--url=k://r" } },
        { "no separator: no client command", { self, "--setup=/d/s", "--console", "--debugupdater" }, "/d/s",
            "", true, true, {} },
        { "options after the separator belong to the client",
            { self, "--setup=/d/s", "--", "/c", "--console", "--debugupdater", "--setup=/evil",
                "--launchid=x", "--", "y" },
            "/d/s", "", false, false,
            { "/c", "--console", "--debugupdater", "--setup=/evil", "--launchid=x", "--", "y" } },
        { "bare options give empty values", { self, "--setup", "--launchid", "--", "/c" }, "", "", false,
            false, { "/c" } },
        { "empty values", { self, "--setup=", "--launchid=" }, "", "", false, false, {} },
        { "first match wins; the value starts after the option's length plus one",
            { self, "--setup=/first", "--setup=/second", "--launchidX42", "--launchid=later" }, "/first",
            "42", false, false, {} },
        { "comparisons are case-sensitive and flags exact",
            { self, "--Setup=/d/s", "--LAUNCHID=id", "--consoles", "--debugupdater=1", "-console" }, "", "",
            false, false, {} },
        { "separator first: everything else is the client's", { "--", "--setup=/d/s" }, "", "", false, false,
            { "--setup=/d/s" } },
        { "separator last: empty client command", { self, "--setup=/d/s", "--" }, "/d/s", "", false, false,
            {} },
    };

    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine parsed = CommandLine::parse(c.arguments);
        EXPECT_EQ(parsed.setupProgram, c.setup);
        EXPECT_EQ(parsed.launchId, c.launchId);
        EXPECT_EQ(parsed.console, c.console);
        EXPECT_EQ(parsed.debugUpdater, c.debugUpdater);
        EXPECT_EQ(parsed.clientCommand, c.clientCommand);
    }
}

TEST(UpdaterCommandLine, LaunchIdMayNotSteerFileNames)
{
    const struct {
        QString id;
        bool valid;
    } cases[] = {
        { "a1b2c3d4e5f6g7h9i0jk", true },
        { "X", true },
        { QString(64, 'a'), true },
        { QString(65, 'a'), false },
        { "", false },
        { "../../etc/x", false },
        { "abc/def", false },
        { "abc.def", false },
        { "abc def", false },
        { "abc\ndef", false },
        { QString::fromUtf8("\xc3\xa4"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(updater::isValidLaunchId(c.id), c.valid);
    }
}

} // namespace
