/*
 * Builds plain-text attendance lists from the room's models. Both report functions collect users
 * through temporary proxy models that filter by group and sort by name, then write a header and
 * one line per user into a string list that is joined with newlines at the end. The users are
 * collected before the header is written because the header states their number. Names, cities and
 * titles pass through cellText on the way, so the only tabs and line breaks in those lines are the
 * ones added here as separators.
 */
#include "appmodels/attendance_report.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QStringList>

#include "core/flog.h"
#include "roomstate/room.h"
#include "roomstate/subroom.h"
#include "roomstate/subroom_model.h"
#include "roomstate/subroom_proxy_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "roomstate/user_proxy_model.h"

namespace attendance {
namespace {

// The user pointers are borrowed from the model and are only read while the report is being built.
struct SubroomAttendance {
    QString name;
    QList<User*> users;
};

// When the catalogue has no entry, translate() returns the key itself, so a missing text shows up
// in the report as its key.
QString tr(const char* key)
{
    return QCoreApplication::translate("report", key);
}

// Writes the texts as they come, so callers pass them through cellText first. The account and
// group lines are left out when empty; the whole-room report passes an empty group title for that
// reason.
QStringList generateReportHeader(
    const QString& account, const QString& roomTitle, qsizetype attendeeCount, const QString& groupTitle)
{
    QStringList lines { tr("tr_headline"), QString() };
    if (!account.isEmpty()) {
        lines << tr("tr_account").arg(account);
    }
    lines << tr("tr_room_title").arg(roomTitle);
    if (!groupTitle.isEmpty()) {
        lines << tr("tr_subroom_title").arg(groupTitle);
    }
    lines << tr("tr_num_participants").arg(attendeeCount);
    lines << tr("tr_report_time").arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    return lines;
}

QString generateUserLine(const User* user)
{
    QString line = cellText(user->name());
    const QString city = cellText(user->city());
    if (!city.isEmpty()) {
        line += QStringLiteral(" (%1)").arg(city);
    }
    // The first match wins, from the strongest role down: an admin who may also promote is listed
    // as admin, and a user with neither audio nor video stays a spectator.
    const char* role = "tr_spectator";
    if (user->admin()) {
        role = "tr_admin";
    } else if (user->canPromote()) {
        role = "tr_moderator";
    } else if (user->audioAllowed() || user->videoAllowed()) {
        role = "tr_participant";
    }
    line += QLatin1Char('\t') + tr(role);
    if (user->vip()) {
        line += QLatin1Char('\t') + tr("tr_vip");
    }
    return line;
}

// The prefix is put before each name; a tab moves the names one column to the right of their group
// title. A null entry is logged and skipped, and the rest are still listed.
void generateSubroomUserList(QStringList& lines, const QList<User*>& users, const QString& prefix)
{
    for (const User* user : users) {
        if (!user) {
            FLOG_ERROR << "invalid (null) user in subroom user list.";
            continue;
        }
        lines << prefix + generateUserLine(user);
    }
}

QList<User*> collectSubroomUsers(UserModel* userModel, const Subroom* subroom)
{
    QList<User*> users;
    if (!userModel || !subroom) {
        return users;
    }
    // The proxy lives only for this call, while the users it hands out belong to the source side
    // and outlast it.
    UserProxyModel proxy;
    proxy.setSourceModel(userModel);
    proxy.setSortType(UserSortProxyModel::SortName);
    proxy.setSortOrder(Qt::AscendingOrder);
    proxy.setFilterSubroomId(subroom->id());
    for (int row = 0; row < proxy.rowCount(); ++row) {
        auto* user = qobject_cast<User*>(proxy.data(proxy.index(row, 0), Qt::DisplayRole).value<QObject*>());
        // Dropping waiting users here keeps them out of both the lists and the attendee count.
        if (user && !user->inWaitingRoom()) {
            users << user;
        }
    }
    return users;
}

// Without a user model the groups are still returned, each with an empty user list.
QList<SubroomAttendance> collectSubrooms(
    UserModel* userModel, SubroomModel* subroomModel, const QString& roomTitle)
{
    QList<SubroomAttendance> groups;
    if (!subroomModel) {
        return groups;
    }
    SubroomProxyModel proxy;
    proxy.setSourceModel(subroomModel);
    for (int row = 0; row < proxy.rowCount(); ++row) {
        auto* subroom
            = qobject_cast<Subroom*>(proxy.data(proxy.index(row, 0), Qt::DisplayRole).value<QObject*>());
        if (subroom) {
            groups.append({ cellText(subroomHelpers::resolveSubroomName(subroom, roomTitle)),
                collectSubroomUsers(userModel, subroom) });
        }
    }
    return groups;
}

} // namespace

QString cellText(const QString& text)
{
    QString cleaned = text;
    for (QChar& c : cleaned) {
        // Tabs, carriage returns and newlines are control characters. The Unicode line and
        // paragraph separators have categories of their own and need separate tests.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator) {
            c = QLatin1Char(' ');
        }
    }
    // Trimming serves only the test; the apostrophe goes before the untrimmed text. A tab followed
    // by =1 becomes a blank and =1, and the result is ' =1 with the blank kept.
    const QString trimmed = cleaned.trimmed();
    if (!trimmed.isEmpty()) {
        const QChar first = trimmed.front();
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
            || first == QLatin1Char('@')) {
            cleaned.prepend(QLatin1Char('\''));
        }
    }
    return cleaned;
}

// The header count is the sum over the groups, so groups of 3 and 2 give 5. A null room yields an
// empty title.
QString generateRoomAttendanceReport(
    const QString& account, Room* room, SubroomModel* subroomModel, UserModel* userModel)
{
    const QString roomTitle = room ? room->name() : QString();
    const QList<SubroomAttendance> groups = collectSubrooms(userModel, subroomModel, roomTitle);
    qsizetype attendeeCount = 0;
    for (const SubroomAttendance& group : groups) {
        attendeeCount += group.users.size();
    }
    QStringList lines
        = generateReportHeader(cellText(account), cellText(roomTitle), attendeeCount, QString());
    if (!groups.isEmpty()) {
        lines << QString();
        for (const SubroomAttendance& group : groups) {
            lines << group.name;
            // An empty group keeps its title, followed by a blank line in place of names.
            if (group.users.isEmpty()) {
                lines << QString();
            } else {
                generateSubroomUserList(lines, group.users, QStringLiteral("\t"));
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// With a null subroom the title and the user list are both empty, so the report consists of the
// header alone.
QString generateSubroomAttendanceReport(
    const QString& account, Room* room, Subroom* subroom, UserModel* userModel)
{
    const QString roomTitle = room ? room->name() : QString();
    const QString groupTitle
        = subroom ? cellText(subroomHelpers::resolveSubroomName(subroom, roomTitle)) : QString();
    const QList<User*> users = collectSubroomUsers(userModel, subroom);
    QStringList lines
        = generateReportHeader(cellText(account), cellText(roomTitle), users.size(), groupTitle);
    if (!users.isEmpty()) {
        lines << QString();
        generateSubroomUserList(lines, users, QString());
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace attendance
