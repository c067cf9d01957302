#include "core/utils.h"
#include "qt_print.h"

#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

TEST(StartupHelpers, StringToBool)
{
    const std::pair<const char*, bool> cases[] = {
        { "true", true },
        { "TRUE", true },
        { "On", true },
        { "on", true },
        { "1", true },
        { "yes", false },
        { "2", false },
        { " 1", false },
        { "1 ", false },
        { "", false },
        { "0", false },
        { "false", false },
        { "truely", false },
        { "onn", false },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(utils::stringToBool(QString::fromUtf8(text)), expected) << '"' << text << '"';
    }
}

TEST(StartupHelpers, EnvironmentFlags)
{
    const char* name = "KORVANTA_TEST_FLAG";
    qunsetenv(name);
    EXPECT_FALSE(utils::isEnvFlagSet(name)) << "unset counts as off";
    const std::pair<const char*, bool> cases[]
        = { { "On", true }, { "1", true }, { "tRuE", true }, { "yes", false }, { "", false } };
    for (const auto& [value, expected] : cases) {
        qputenv(name, value);
        EXPECT_EQ(utils::isEnvFlagSet(name), expected) << value;
    }
    qunsetenv(name);
    EXPECT_FALSE(utils::isEnvFlagSet(nullptr));
}

TEST(StartupHelpers, NamesOfTheProgramAndTheSystem)
{
    EXPECT_EQ(utils::applicationName(), QStringLiteral("korvanta"));
    EXPECT_EQ(utils::osName(), QStringLiteral("linux"));
}

TEST(StartupHelpers, SameOsMatchesOnlyLinuxInAnyCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        { "linux", "linux", true },
        { "Linux", "LINUX", true },
        { "linux", "LiNuX", true },
        { "win", "windows", false },
        { "windows", "win", false },
        { "osx", "mac", false },
        { "win", "linux", false },
        { "windows", "linux", false },
        { "Win", "win", false },
        { "", "linux", false },
        { "linux ", "linux", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utils::isSameOs(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same)
            << c.a << " / " << c.b;
    }
    EXPECT_TRUE(utils::isSameOs(utils::osName(), QStringLiteral("Linux")));
}

TEST(StartupHelpers, FilterArgumentsDropsItemsStartingWithAPrefix)
{
    const QStringList items { "korvanta", "--url", "--url=korvanta://j", "-url", "a--url", "--urlx",
        "--verbose", "--console" };
    EXPECT_EQ(utils::filterArguments(items, { "--url" }),
        (QStringList { "korvanta", "-url", "a--url", "--verbose", "--console" }));
    EXPECT_EQ(utils::filterArguments(items, { "--url", "--con" }),
        (QStringList { "korvanta", "-url", "a--url", "--verbose" }));
    EXPECT_EQ(utils::filterArguments(items, {}), items);
    EXPECT_EQ(utils::filterArguments(items, { "--URL" }), items) << "case-sensitive";
}

TEST(StartupHelpers, FilePathJoinsUnlessAbsolute)
{
    const std::tuple<QString, QString, QString> cases[] = {
        { "/a/b", "c.txt", "/a/b/c.txt" },
        { "/a/b/", "c.txt", "/a/b/c.txt" },
        { "/a/b", "/abs/c.txt", "/abs/c.txt" },
        { "/a/b", "sub/c.txt", "/a/b/sub/c.txt" },
    };
    for (const auto& [folder, name, expected] : cases) {
        EXPECT_EQ(utils::filePath(folder, name), expected);
    }
}

TEST(StartupHelpers, ArgumentsAreDecodedAsUtf8)
{
    char program[] = "/opt/korvanta/korvanta";
    char option[] = "--url=korvanta://j?name=J\xc3\xbcrgen";
    char* argv[] = { program, option, nullptr };
    EXPECT_EQ(utils::argumentsToStringList(2, argv),
        (QStringList { "/opt/korvanta/korvanta", QStringLiteral("--url=korvanta://j?name=J\u00fcrgen") }));
    EXPECT_TRUE(utils::argumentsToStringList(0, nullptr).isEmpty());
}

TEST(StartupHelpers, VersionComparison)
{
    struct Case {
        const char* version;
        int major, minor, build;
        bool atLeast;
    };
    const Case cases[] = {
        { "10.0.22000", 10, 0, 22000, true },
        { "10.0.22631", 10, 0, 22000, true },
        { "10.0.21999", 10, 0, 22000, false },
        { "11.0.0", 10, 99, 99, true },
        { "6.1.0-18-amd64", 6, 1, 0, true },
        { "6.1.0-18-amd64", 6, 1, 1, false },
        { "6.1.76-1", 6, 1, 76, true },
        { "6.1", 6, 1, 0, true },
        { "6", 6, 0, 1, false },
        { "", 0, 0, 0, true },
        { "abc", 0, 0, 1, false },
        { "5.15.0", 6, 0, 0, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utils::isVersionAtLeast(QString::fromUtf8(c.version), c.major, c.minor, c.build), c.atLeast)
            << c.version << " >= " << c.major << '.' << c.minor << '.' << c.build;
    }
}

TEST(StartupHelpers, OsVersionIsTheRunningKernels)
{
    const QRegularExpression numbers(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(QSysInfo::kernelVersion());
    ASSERT_TRUE(match.hasMatch()) << QSysInfo::kernelVersion().toStdString();
    const int major = match.captured(1).toInt();
    const int minor = match.captured(2).toInt();
    const int patch = match.captured(3).toInt();
    EXPECT_TRUE(utils::isOsVersionAtLeast(major, minor, patch));
    EXPECT_TRUE(utils::isOsVersionAtLeast(major - 1, 99, 99));
    EXPECT_TRUE(utils::isOsVersionAtLeast(0, 0, 0));
    EXPECT_FALSE(utils::isOsVersionAtLeast(major, minor, patch + 1));
    EXPECT_FALSE(utils::isOsVersionAtLeast(major, minor + 1, 0));
    EXPECT_FALSE(utils::isOsVersionAtLeast(major + 1, 0, 0));
}

TEST(StartupHelpers, LocaleLanguageTagIsALanguageRegionForm)
{
    const std::pair<const char*, const char*> cases[] = {
        { "de", "de-DE" },
        { "de_CH", "de-CH" },
        { "en_US", "en-US" },
        { "fr", "fr-FR" },
        { "zh_TW", "zh-TW" },
        { "C", "" },
    };
    for (const auto& [locale, tag] : cases) {
        EXPECT_EQ(utils::localeLanguageTag(QString::fromUtf8(locale)), QString::fromUtf8(tag)) << locale;
    }
}

TEST(StartupHelpers, DefaultLanguageFollowsTheSystemLocale)
{
    // The test runs once in the C locale and once with a German locale in the environment.
    const QString expected = qEnvironmentVariable("KORVANTA_EXPECTED_LANGUAGE", QStringLiteral("en"));
    EXPECT_EQ(utils::defaultLanguage(), expected);
}

TEST(StartupHelpers, TimeZoneNameIsAnOffsetForm)
{
    const QRegularExpression offsetForm(QStringLiteral("^(UTC|GMT)([+-]\\d\\d:\\d\\d)?$"));
    const QString name = utils::timeZoneName();
    EXPECT_TRUE(offsetForm.match(name).hasMatch()) << name.toStdString();
}

} // namespace
