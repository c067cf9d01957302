// The readers of desktop entries and of X11 window property values, and the entry index over
// folders of the test's own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "scoped_env.h"
#include "video/desktop_entries.h"
#include "video/window_properties_x11.h"

namespace {

// Checks the desktop entry readers in tables, then the entry index over real folders, then the
// decoding of raw X11 property bytes. The reader tests go from the program of an Exec value,
// through a whole entry, to the choice of a localized name, and the index test relies on those
// three together. That test points the XDG variables at two temporary folders and writes, removes
// and looks up entries in a fixed order, as its steps build on each other. The property tests use
// the helper here, which lays 32-bit items out in the machine's own byte order.
QByteArray bytes(std::initializer_list<std::uint32_t> items)
{
    QByteArray out;
    for (std::uint32_t item : items) {
        out.append(reinterpret_cast<const char*>(&item), sizeof(item));
    }
    return out;
}

struct ExecRow {
    const char* value;
    const char* program;
};

TEST(DesktopEntries, ProgramOfExecReadsTheFirstArgument)
{
    // The fifth row is the text "/opt/a\"b\\c" x. The quotes group the argument and are dropped,
    // and a backslash inside them keeps the character after it, which gives /opt/a"b\c. An
    // unclosed quote yields an empty program, not the part read so far, and %% yields a single
    // percent sign.
    const ExecRow rows[] = {
        { "/usr/bin/editor %U", "/usr/bin/editor" },
        { "editor", "editor" },
        { "  editor\t--new", "editor" },
        { "\"/opt/My Tools/edit\" %f", "/opt/My Tools/edit" },
        { "\"/opt/a\\\"b\\\\c\" x", "/opt/a\"b\\c" },
        { "\"/opt/unclosed", "" },
        { "", "" },
        { "/bin/100%%", "/bin/100%" },
    };
    for (const ExecRow& row : rows) {
        EXPECT_EQ(desktopentries::programOfExec(QString::fromUtf8(row.value)), QString::fromUtf8(row.program))
            << row.value;
    }
}

// The text is a QByteArray because one row contains a NUL. Where parsed is false, the expected
// values after it are not compared.
struct ParseRow {
    const char* name;
    QByteArray text;
    bool parsed;
    const char* exec;
    const char* tryExec;
    bool hidden;
};

TEST(DesktopEntries, ParseReadsTheDesktopEntryGroupOnly)
{
    // Two layers of escaping apply to Exec. In the third row the file holds four backslashes: the
    // string rules halve them to two, the quoting rules to one. In the \s row the escape turns
    // into a blank before the arguments are split, so /opt/a\sb ends at /opt/a. A localized
    // Name[de] does not stand in for a missing plain Name. The binary row passes its length, 20,
    // since its leading NUL would otherwise end the array at once.
    const ParseRow rows[] = {
        { "plain", "[Desktop Entry]\nName=Editor\nExec=/usr/bin/editor %F\n", true, "/usr/bin/editor", "",
            false },
        { "comments and blanks", "# c\n\n[Desktop Entry]\n# x\nName = Editor \nTryExec=edit\n", true, "",
            "edit", false },
        { "string escapes before quoting", "[Desktop Entry]\nName=E\nExec=\"/opt/a\\\\\\\\b\"\n", true,
            "/opt/a\\b", "", false },
        { "\\s is a blank", "[Desktop Entry]\nName=E\nExec=/opt/a\\sb\n", true, "/opt/a", "", false },
        { "keys of later groups ignored",
            "[Desktop Entry]\nName=E\n[Desktop Action new]\nExec=/usr/bin/other\nName=Other\n", true, "", "",
            false },
        { "keys before the group ignored", "Exec=/usr/bin/x\n[Desktop Entry]\nName=E\n", true, "", "",
            false },
        { "hidden", "[Desktop Entry]\nName=E\nExec=e\nHidden=true\n", true, "e", "", true },
        { "no group", "Name=E\nExec=e\n", false, "", "", false },
        { "no Name", "[Desktop Entry]\nExec=e\nName[de]=X\n", false, "", "", false },
        { "other group only", "[Other]\nName=E\n", false, "", "", false },
        { "binary", QByteArray("\0\xff\xfe[Desktop Entry\n=\n", 20), false, "", "", false },
    };
    for (const ParseRow& row : rows) {
        const auto entry = desktopentries::parse(row.text);
        // A wrong outcome has to stop the test here, because the lines below read through the
        // optional.
        ASSERT_EQ(entry.has_value(), row.parsed) << row.name;
        if (!entry) {
            continue;
        }
        EXPECT_EQ(entry->exec, QString::fromUtf8(row.exec)) << row.name;
        EXPECT_EQ(entry->tryExec, QString::fromUtf8(row.tryExec)) << row.name;
        EXPECT_EQ(entry->hidden, row.hidden) << row.name;
    }
}

TEST(DesktopEntries, LocalizedNameFallsBackFromCountryToLanguageToPlain)
{
    // de_AT has no key of its own and takes Name[de]. pt_BR must take the country key although
    // Name[pt] fits its language too, while pt_PT falls back to Name[pt]. Locales with no matching
    // key get the plain Name.
    const auto entry = desktopentries::parse(
        "[Desktop Entry]\nName=Editor\nName[de]=Bearbeiter\nName[pt_BR]=Editor BR\nName[pt]=Editor PT\n");
    ASSERT_TRUE(entry);
    const struct {
        const char* locale;
        const char* name;
    } rows[] = {
        { "de_DE", "Bearbeiter" },
        { "de_AT", "Bearbeiter" },
        { "pt_BR", "Editor BR" },
        { "pt_PT", "Editor PT" },
        { "en_US", "Editor" },
        { "C", "Editor" },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(desktopentries::localizedName(*entry, QLocale(QString::fromLatin1(row.locale))),
            QString::fromUtf8(row.name))
            << row.locale;
    }
}

class DesktopEntryIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the body can rely on both
        // folders and on a program path that is not empty.
        ASSERT_TRUE(home.isValid() && system.isValid());
        QDir(home.path()).mkpath(QStringLiteral("applications/sub"));
        QDir(system.path()).mkpath(QStringLiteral("applications"));
        homeEnv.emplace("XDG_DATA_HOME", home.path().toUtf8());
        dirsEnv.emplace("XDG_DATA_DIRS", system.path().toUtf8());
        // The running test binary is a program that surely exists. The link is resolved, so
        // entries written with this path name the real file.
        program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        ASSERT_FALSE(program.isEmpty());
    }

    // The folder must exist already, as opening a file does not create it. The file is closed when
    // the function returns, so the text is on disk before the next lookup. A failed open ends only
    // this helper, not the test that called it.
    static void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir home;
    QTemporaryDir system;
    // Optional, because the values are known only after the temporary folders exist. Declared
    // after those folders, both are destroyed before them.
    std::optional<ScopedEnv> homeEnv;
    std::optional<ScopedEnv> dirsEnv;
    QString program;
};

TEST_F(DesktopEntryIndex, FindsTheFirstEntryNamingTheProgramAndRereadsChangedFolders)
{
    auto& index = desktopentries::Index::instance();
    const QString sys = system.path() + QStringLiteral("/applications/");
    const QString user = home.path() + QStringLiteral("/applications/");
    // Asking before an entry exists makes the index look at the empty folders first. The later
    // answers therefore prove that it notices changes.
    EXPECT_EQ(index.descriptionFor(program), QString());

    // The path is quoted so that a blank in it would not cut the program short.
    write(sys + QStringLiteral("b.desktop"),
        "[Desktop Entry]\nName=System Tool\nName[de]=Systemwerkzeug\nExec=\"" + program.toUtf8()
            + "\" --x\n");
    EXPECT_EQ(index.descriptionFor(program), QStringLiteral("System Tool"));
    EXPECT_EQ(
        index.descriptionFor(program, QLocale(QStringLiteral("de_DE"))), QStringLiteral("Systemwerkzeug"));
    // The link names the same file.
    const QString link = home.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(program, link));
    EXPECT_EQ(index.descriptionFor(link), QStringLiteral("System Tool"));

    // A user entry in a subfolder comes first; TryExec names the file as well.
    write(user + QStringLiteral("sub/a.desktop"),
        "[Desktop Entry]\nName=User Tool\nExec=/nonexistent/x\nTryExec=" + program.toUtf8() + "\n");
    // Exec points at a path that does not exist, so the match comes through TryExec alone. The
    // system entry still matches as well, and the user folder wins.
    EXPECT_EQ(index.descriptionFor(program), QStringLiteral("User Tool"));

    // A hidden entry deletes nothing else but is never chosen.
    QFile::remove(user + QStringLiteral("sub/a.desktop"));
    // This entry sits in the folder that wins over the system one, so its name would be the answer
    // if Hidden were not heeded.
    write(user + QStringLiteral("sub/c.desktop"),
        "[Desktop Entry]\nName=Hidden\nHidden=true\nExec=" + program.toUtf8() + "\n");
    EXPECT_EQ(index.descriptionFor(program), QStringLiteral("System Tool"));

    EXPECT_EQ(index.descriptionFor(QStringLiteral("/nonexistent/program")), QString());
    EXPECT_EQ(index.descriptionFor(QString()), QString());
}

TEST(WindowProperties, CardinalsTakeWholeItemsOfFormat32Only)
{
    EXPECT_EQ(x11props::cardinals(32, bytes({ 1, 2, 3 })), (std::vector<std::uint32_t> { 1, 2, 3 }));
    // Six bytes hold one whole item, and the two left over are dropped.
    EXPECT_EQ(
        x11props::cardinals(32, bytes({ 7 }) + QByteArray("\1\2", 2)), (std::vector<std::uint32_t> { 7 }));
    EXPECT_TRUE(x11props::cardinals(8, bytes({ 1 })).empty());
    EXPECT_TRUE(x11props::cardinals(16, bytes({ 1 })).empty());
    EXPECT_TRUE(x11props::cardinals(32, QByteArray()).empty());
}

TEST(WindowProperties, ClassAndTitles)
{
    // The value holds two NUL-terminated strings, the instance and then the class. The second is
    // wanted, with or without its final NUL, and the first serves when there is no second. Lengths
    // are passed so that the inner NUL stays in the data.
    const struct {
        QByteArray value;
        int format;
        const char* className;
    } classes[] = {
        { QByteArray("term\0Terminal\0", 14), 8, "Terminal" },
        { QByteArray("term\0Terminal", 13), 8, "Terminal" },
        { QByteArray("term\0", 5), 8, "term" },
        { QByteArray("term"), 8, "term" },
        { QByteArray("term\0Terminal\0", 14), 32, "" },
        { QByteArray(), 8, "" },
    };
    for (const auto& row : classes) {
        EXPECT_EQ(x11props::wmClass(row.format, row.value), QString::fromUtf8(row.className))
            << row.value.constData();
    }
    // The last argument selects UTF-8 when true and Latin-1 when false. The final e is written as
    // \x65 because a plain e after \x9f would be read as one more hex digit.
    EXPECT_EQ(x11props::text(8, QByteArray("Gr\xc3\xbc\xc3\x9f\x65"), true), QStringLiteral("Grüße"));
    EXPECT_EQ(x11props::text(8, QByteArray("caf\xe9"), false), QStringLiteral("café"));
    EXPECT_EQ(x11props::text(8, QByteArray("a\0b", 3), true), QStringLiteral("a"));
    EXPECT_EQ(x11props::text(32, QByteArray("abcd"), true), QString());
}

TEST(WindowProperties, FrameExtentsNeedFourSaneItems)
{
    // Four different numbers, so that two swapped sides would show. The items come as left, right,
    // top, bottom.
    const auto e = x11props::frameExtents(32, bytes({ 4, 6, 20, 8 }));
    EXPECT_EQ(std::vector<int>({ e.left, e.right, e.top, e.bottom }), std::vector<int>({ 4, 6, 20, 8 }));
    const auto three = x11props::frameExtents(32, bytes({ 4, 6, 20 }));
    EXPECT_EQ(three.left + three.right + three.top + three.bottom, 0);
    // As an int this item would be -1. That side alone becomes 0, and the right side keeps its 6.
    const auto huge = x11props::frameExtents(32, bytes({ 0xFFFFFFFFu, 6, 20, 8 }));
    EXPECT_EQ(huge.left, 0);
    EXPECT_EQ(huge.right, 6);
}

} // namespace
