#include "core/utils.h"
#include "qt_print.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>

#include <gtest/gtest.h>

namespace {

QString passwordDatabaseHome()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QString::fromLocal8Bit(entry->pw_dir) : QString();
}

TEST(Masking, PathsLoseTheUserFolderName)
{
    const QStringList unchanged {
        QStringLiteral("D:\\data\\file.txt"),
        QStringLiteral("/var/log/syslog"),
        QStringLiteral("/opt/korvanta/bin/korvanta"),
        QString(),
    };
    for (const QString& text : unchanged) {
        EXPECT_EQ(utils::anonymizePath(text), text) << text.toStdString();
    }
    const std::pair<QString, QString> masked[] = {
        { QStringLiteral("C:\\Users\\alice\\AppData\\Local\\korvanta\\x.log"),
            QStringLiteral("C:\\Users\\...\\AppData\\Local\\korvanta\\x.log") },
        { QStringLiteral("C:/Users/alice/AppData"), QStringLiteral("C:/Users/.../AppData") },
        { QStringLiteral("C:\\Users\\"), QStringLiteral("C:\\Users\\...") },
        { QStringLiteral("/home/alice/.local/share/korvanta/logs"),
            QStringLiteral("/home/.../.local/share/korvanta/logs") },
        { QStringLiteral("/home/bob"), QStringLiteral("/home/...") },
        { QStringLiteral("--a=/home/bob/x --b=/home/eve/y"),
            QStringLiteral("--a=/home/.../x --b=/home/.../y") },
    };
    for (const auto& [text, expected] : masked) {
        EXPECT_EQ(utils::anonymizePath(text), expected) << text.toStdString();
    }
}

TEST(Masking, TheRunningUsersHomeFoldersAreMasked)
{
    // $HOME (a temporary folder in the test runner) and the password database's home (/root in CI).
    for (const QString& rawHome : { QDir::homePath(), passwordDatabaseHome() }) {
        const QString home = QDir::cleanPath(rawHome);
        if (home.isEmpty() || home == QLatin1String("/")) {
            continue;
        }
        SCOPED_TRACE(home.toStdString());
        const QString parent = home.left(home.lastIndexOf(QLatin1Char('/')) + 1);
        EXPECT_EQ(utils::anonymizePath(home + QStringLiteral("/Documents/notes.txt")),
            parent + QStringLiteral(".../Documents/notes.txt"));
        EXPECT_EQ(utils::anonymizePath(QStringLiteral("--log=") + home),
            QStringLiteral("--log=") + parent + QStringLiteral("..."));
        if (!(home + QLatin1Char('/')).contains(QLatin1String("home/"))) {
            // Only the folder itself, not a longer name that starts like it.
            EXPECT_EQ(utils::anonymizePath(home + QStringLiteral("fs/x")), home + QStringLiteral("fs/x"));
            EXPECT_EQ(utils::anonymizePath(QStringLiteral("/mnt") + home + QStringLiteral("/x")),
                QStringLiteral("/mnt") + home + QStringLiteral("/x"));
        }
    }
}

TEST(Masking, AnonymizePathsMasksEveryItem)
{
    EXPECT_EQ(utils::anonymizePaths(
                  { QStringLiteral("/home/a/x"), QStringLiteral("/tmp/y"), QStringLiteral("C:\\Users\\b") }),
        (QStringList {
            QStringLiteral("/home/.../x"), QStringLiteral("/tmp/y"), QStringLiteral("C:\\Users\\...") }));
}

TEST(Masking, TokenValuesAreCutInAnyLetterCase)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("--url=korvanta://cmd/x?token=abc&roomId=1"),
            QStringLiteral("--url=korvanta://cmd/x?token=...") },
        { QStringLiteral("korvanta://x?magicToken=abc&roomId=1"),
            QStringLiteral("korvanta://x?magicToken=...") },
        { QStringLiteral("korvanta://x?roomId=1&refreshedToken=zz"),
            QStringLiteral("korvanta://x?roomId=1&refreshedToken=...") },
        { QStringLiteral("--tokenhex=deadbeef"), QStringLiteral("--tokenh...") },
        { QStringLiteral("TOKEN=abc"), QStringLiteral("TOKEN=...") },
        { QStringLiteral("endswithtoken"), QStringLiteral("endswithtoken...") },
        { QStringLiteral("-v"), QStringLiteral("-v") },
        { QStringLiteral("--url=korvanta://x?roomId=1"), QStringLiteral("--url=korvanta://x?roomId=1") },
    };
    QStringList input;
    QStringList expected;
    for (const auto& [in, out] : cases) {
        input << in;
        expected << out;
    }
    EXPECT_EQ(utils::anonymizeTokenQuery(input), expected);
}

TEST(Masking, CredentialArguments)
{
    struct Case {
        QStringList input;
        QStringList expected;
    };
    const Case cases[] = {
        { { "--username", "alice", "--password=secret", "-v" },
            { "--username", "...", "--password=...", "-v" } },
        { { "--password", "pw", "--username=u" }, { "--password", "...", "--username=..." } },
        { { "--password", "--username", "x", "y" }, { "--password", "...", "...", "y" } },
        { { "--Username=x", "--user=y", "--username" }, { "--Username=x", "--user=y", "--username" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utils::anonymizeCredentialArguments(c.input), c.expected)
            << c.input.join(' ').toStdString();
    }
}

TEST(Masking, SecretQueryKeysIncludeEveryTokenKind)
{
    EXPECT_EQ(utils::secretQueryKeys(),
        (QStringList { "token", "username", "password", "exitUrl", "magicToken", "refreshedToken" }));
}

TEST(Masking, UrlQueryValuesOfSecretKeysMoveToTheEndMasked)
{
    const QStringList keys = utils::secretQueryKeys();
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("korvanta://join?exitUrl=https://a.example/b&roomId=5"),
            QStringLiteral("korvanta://join?roomId=5&exitUrl=...") },
        { QStringLiteral("korvanta://h?token=a&b=1&token=c"), QStringLiteral("korvanta://h?b=1&token=...") },
        { QStringLiteral(
              "korvanta://h?refreshedToken=r&password=p&roomId=1&magicToken=m&username=u&exitUrl=e&token=t"),
            QStringLiteral("korvanta://"
                           "h?roomId=1&token=...&username=...&password=...&exitUrl=...&magicToken=...&"
                           "refreshedToken=...") },
        // Keys match in any letter case.
        { QStringLiteral("korvanta://h?Token=x&roomId=2"),
            QStringLiteral("korvanta://h?roomId=2&Token=...") },
        { QStringLiteral("korvanta://h?PASSWORD=p&ExitURL=e&tOkEn=t"),
            QStringLiteral("korvanta://h?tOkEn=...&PASSWORD=...&ExitURL=...") },
        // The user-info password goes, the user name stays.
        { QStringLiteral("https://bob:hunter2@h.example/p?roomId=3"),
            QStringLiteral("https://bob@h.example/p?roomId=3") },
        { QStringLiteral("korvanta://h/path"), QStringLiteral("korvanta://h/path") },
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(utils::anonymizeUrl(QUrl(in), keys).toString(), out) << in.toStdString();
    }
}

TEST(Masking, ArgumentListsGetTheFullTreatment)
{
    const QStringList keys = utils::secretQueryKeys();
    struct Case {
        QStringList input;
        QStringList expected;
    };
    const Case cases[] = {
        { { "/home/alice/bin/korvanta", "--url", "korvanta://j?exitUrl=https%3A%2F%2Fe.example&roomId=7" },
            { "/home/.../bin/korvanta", "--url", "korvanta://j?roomId=7&exitUrl=..." } },
        { { "korvanta", "--url=korvanta://j?magicToken=abc&roomId=1" },
            { "korvanta", "--url=korvanta://j?magicToken=..." } },
        { { "korvanta", "--url=korvanta://j?roomId=1&password=pw&username=u" },
            { "korvanta", "--url=korvanta://j?roomId=1&username=...&password=..." } },
        { { "korvanta", "--username", "bob", "--password=pw", "--verbose" },
            { "korvanta", "--username", "...", "--password=...", "--verbose" } },
        { { "korvanta", "--verbose", "--url" }, { "korvanta", "--verbose", "--url" } },
        { { "korvanta", "--url", "--url=korvanta://j?exitUrl=x" },
            { "korvanta", "--url", "--url=korvanta://j?exitUrl=..." } },
        // A link as a plain argument, as a desktop link handler passes it.
        { { "korvanta", "korvanta://cmd/login?username=bob&password=hunter2&roomId=1" },
            { "korvanta", "korvanta://cmd/login?roomId=1&username=...&password=..." } },
        { { "korvanta", "--verbose", "https://bob:hunter2@h.example/j?ExitUrl=e" },
            { "korvanta", "--verbose", "https://bob@h.example/j?ExitUrl=..." } },
        // A link that does not parse loses its query values and its user-info password too.
        { { "korvanta", "--url=https://bob:hunter2@bad host/j?Password=pw&roomId=2" },
            { "korvanta", "--url=https://bob@bad host/j?Password=...&roomId=2" } },
        { { "korvanta", "https://bob:hunter2@bad host/j" }, { "korvanta", "https://bob@bad host/j" } },
        // Plain words and options stay as they are.
        { { "korvanta", "roomId=1", "--keep" }, { "korvanta", "roomId=1", "--keep" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utils::anonymizeArguments(c.input, keys), c.expected) << c.input.join(' ').toStdString();
    }
}

TEST(Masking, RestartArgumentsCarryNoLaunchLink)
{
    struct Case {
        QStringList input;
        QStringList expected;
    };
    const Case cases[] = {
        { { "/opt/k/korvanta" }, {} },
        { { "/opt/k/korvanta", "--url", "korvanta://j?token=t", "--keep" }, { "--keep" } },
        { { "/opt/k/korvanta", "--url=korvanta://j?token=t", "--verbose" }, { "--verbose" } },
        { { "/opt/k/korvanta", "korvanta://j?token=t", "--verbose" }, { "--verbose" } },
        { { "/opt/k/korvanta", "--console", "https://h.example/x", "plain" }, { "--console", "plain" } },
        { { "/opt/k/korvanta", "--url" }, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utils::restartArguments(c.input), c.expected) << c.input.join(' ').toStdString();
    }
}

} // namespace
