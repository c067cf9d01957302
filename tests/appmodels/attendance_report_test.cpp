// The attendance report as golden texts in both catalogues (fixed locale), with the names a
// spreadsheet would misread.

#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include "appmodels/attendance_report.h"
#include "roomstate/room.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user_model.h"
#include "roomstate_test_util.h"

namespace {

const QString groupId = QStringLiteral("7d0f6f2e-0000-4000-8000-000000000001");
const QString quietId = QStringLiteral("7d0f6f2e-0000-4000-8000-000000000002");

// One room with the lobby and two groups, one of them empty. The five users differ in the flags
// that decide their role text and in names and cities holding tabs, line breaks or a leading
// formula sign, so the expected lists below depend on each value set here.
class AttendanceReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        RoomInfo info;
        info.id = QStringLiteral("room-1");
        // The tab must come out as a space, "Weekly sync", or it would split the cell.
        info.name = QStringLiteral("Weekly\tsync");
        room = std::make_unique<Room>(info, nullptr);
        // The lobby has no name of its own; the expected report shows the room's name as its
        // heading.
        subrooms.subroomUpdate({ Subroom::lobbyId(), QString(), 0 });
        subrooms.subroomUpdate({ groupId, QStringLiteral("=SUM(A1)"), 1 });
        subrooms.subroomUpdate({ quietId, QStringLiteral("Quiet"), 2 });

        UserInfo ada = makeUser("1", "Ada", Subroom::lobbyId());
        ada.admin = true;
        ada.vip = true;
        ada.city = QStringLiteral("Berlin");
        UserInfo bob = makeUser("2", "Bob\tBy", Subroom::lobbyId());
        // Carriage return and line feed are replaced one by one, hence the two spaces in the
        // expected "Köln  Bonn".
        bob.city = QStringLiteral("Köln\r\nBonn");
        UserInfo wendy = makeUser("3", "Wendy", Subroom::lobbyId());
        // Wendy is expected neither in the list nor in the count: five users are added, yet the
        // whole report says 4.
        wendy.inWaitingRoom = true;
        // With both audio and video denied the expected role is Spectator. This user is added
        // before "+carl" but expected after him, so the report must not simply keep the order of
        // insertion.
        UserInfo eve = makeUser("4", "=zed\nx", groupId);
        eve.audioAllowed = false;
        eve.videoAllowed = false;
        UserInfo carl = makeUser("5", "+carl", groupId);
        carl.canPromote = true;
        for (const UserInfo& user : { ada, bob, wendy, eve, carl }) {
            users.userUpdate(user);
        }
    }

    // The report's lines with the time of the report checked and left out.
    static QStringList withoutTime(const QString& report, const QString& timeLabel)
    {
        QStringList lines = report.split(QLatin1Char('\n'));
        // The time changes with each run, so the line is found by its label, checked to hold
        // something after it, and cut back to the label for the comparison.
        const auto timeLine = std::find_if(
            lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(timeLabel); });
        EXPECT_NE(timeLine, lines.end()) << report.toStdString();
        // EXPECT_NE does not end the function, so this test keeps a missing line from
        // dereferencing end().
        if (timeLine != lines.end()) {
            EXPECT_GT(timeLine->size(), timeLabel.size());
            *timeLine = timeLabel;
        }
        return lines;
    }

    ScopedLocale locale { QLocale(QLocale::English, QLocale::UnitedStates) };
    // Must be declared before `users`, whose initialiser calls shutdown.registry(). Members are
    // destroyed in reverse order, so it also outlives `users`.
    TestShutdown shutdown;
    std::unique_ptr<Room> room;
    SubroomModel subrooms;
    UserModel users { shutdown.registry(), nullptr };
};

TEST_F(AttendanceReport, GoldenTextsInBothCatalogues)
{
    // The whole report indents attendees with a tab under their group's heading and ends with a
    // line break, which split() turns into the last empty string. A single group's report has a
    // group line, no indentation and no final line break; for the empty group it stops at the time
    // line.
    const struct {
        const char* catalogue;
        QString timeLabel;
        QStringList room;
        QStringList group;
        QStringList quiet;
    } cases[] = {
        { ":/korvanta-en.qm", "Time of report: ",
            { "korvanta meeting attendance list", "", "Company: Acme", "Meeting room: Weekly sync",
                "Number of attendees: 4", "Time of report: ", "", "Weekly sync",
                "\tAda (Berlin)\tAdministrator\tVIP", "\tBob By (Köln  Bonn)\tParticipant", "'=SUM(A1)",
                "\t'+carl\tModerator", "\t'=zed x\tSpectator", "Quiet", "" },
            { "korvanta meeting attendance list", "", "Company: Acme", "Meeting room: Weekly sync",
                "Group: '=SUM(A1)", "Number of attendees: 2", "Time of report: ", "", "'+carl\tModerator",
                "'=zed x\tSpectator" },
            { "korvanta meeting attendance list", "", "Company: Acme", "Meeting room: Weekly sync",
                "Group: Quiet", "Number of attendees: 0", "Time of report: " } },
        { ":/korvanta-de.qm", "Zeitpunkt des Berichts: ",
            { "korvanta Meeting Anwesenheitsliste", "", "Company: Acme", "Meetingraum: Weekly sync",
                "Anzahl der Anwesenden: 4", "Zeitpunkt des Berichts: ", "", "Weekly sync",
                "\tAda (Berlin)\tAdministrator\tVIP", "\tBob By (Köln  Bonn)\tTeilnehmender", "'=SUM(A1)",
                "\t'+carl\tModerator", "\t'=zed x\tZuschauer", "Quiet", "" },
            { "korvanta Meeting Anwesenheitsliste", "", "Company: Acme", "Meetingraum: Weekly sync",
                "Gruppe: '=SUM(A1)", "Anzahl der Anwesenden: 2", "Zeitpunkt des Berichts: ", "",
                "'+carl\tModerator", "'=zed x\tZuschauer" },
            { "korvanta Meeting Anwesenheitsliste", "", "Company: Acme", "Meetingraum: Weekly sync",
                "Gruppe: Quiet", "Anzahl der Anwesenden: 0", "Zeitpunkt des Berichts: " } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalogue);
        QTranslator translator;
        // Stops the test if the catalogue is missing, as the comparisons below need its texts.
        ASSERT_TRUE(translator.load(c.catalogue));
        // Must be in place before the reports are generated, since the expected texts come from
        // this catalogue.
        QCoreApplication::installTranslator(&translator);
        const QString whole
            = attendance::generateRoomAttendanceReport(QStringLiteral("Acme"), room.get(), &subrooms, &users);
        EXPECT_EQ(withoutTime(whole, c.timeLabel), c.room);
        EXPECT_EQ(withoutTime(attendance::generateSubroomAttendanceReport(
                                  QStringLiteral("Acme"), room.get(), subrooms.getSubroom(groupId), &users),
                      c.timeLabel),
            c.group);
        EXPECT_EQ(withoutTime(attendance::generateSubroomAttendanceReport(
                                  QStringLiteral("Acme"), room.get(), subrooms.getSubroom(quietId), &users),
                      c.timeLabel),
            c.quiet);
        // Taken out before the next round so that the two catalogues do not overlap.
        QCoreApplication::removeTranslator(&translator);
    }
}

// With an empty company name the line is left out altogether, not written with an empty value: the
// room line moves up to index 2.
TEST_F(AttendanceReport, NoCompanyLineWithoutACompany)
{
    QTranslator english;
    ASSERT_TRUE(english.load(":/korvanta-en.qm"));
    QCoreApplication::installTranslator(&english);
    const QStringList lines
        = attendance::generateRoomAttendanceReport(QString(), room.get(), &subrooms, &users).split('\n');
    // Removed before the assertion below, which may leave the test early.
    QCoreApplication::removeTranslator(&english);
    // Guards the three index accesses that follow.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "korvanta meeting attendance list");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Meeting room: Weekly sync");
}

// Tabs, line breaks, the Unicode line separator and control characters each become one space. A
// text whose first visible character is =, +, - or @ gets an apostrophe in front, so that a
// spreadsheet reads it as text. Leading blanks do not hide the sign: " \t=HYPERLINK()" becomes an
// apostrophe, two spaces and the rest. In "a=b" the sign is not first, so nothing changes.
TEST(AttendanceCells, TextsAreMadeSafeForOneCell)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        { "Ann", "Ann" },
        { "a\tb", "a b" },
        { "a\nb\rc", "a b c" },
        { QStringLiteral("a\u2028b\u0007"), "a b " },
        { "=1+2", "'=1+2" },
        { "+49 30", "'+49 30" },
        { "-x", "'-x" },
        { "@home", "'@home" },
        { " \t=HYPERLINK()", "'  =HYPERLINK()" },
        { "a=b", "a=b" },
        { "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(attendance::cellText(c.in), c.out) << c.in.toStdString();
    }
}

} // namespace
