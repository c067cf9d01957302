#pragma once

// The attendance list of a room as plain text for the clipboard: a headline block, then one line
// per attendee with name (city), role and VIP mark, columns separated by tabs so that it pastes into
// a spreadsheet. Texts come from the catalogue context "report".

#include <QString>

class Room;
class Subroom;
class SubroomModel;
class UserModel;

namespace attendance {

// Every group of the room with its attendees (waiting-room users left out).
QString generateRoomAttendanceReport(
    const QString& account, Room* room, SubroomModel* subroomModel, UserModel* userModel);
// One group.
QString generateSubroomAttendanceReport(
    const QString& account, Room* room, Subroom* subroom, UserModel* userModel);

// A participant's text made safe for one spreadsheet cell: tabs, line breaks and other control
// characters become spaces, and a text that a spreadsheet would read as a formula ("=", "+", "-",
// "@" after leading blanks) gets a leading apostrophe.
QString cellText(const QString& text);

} // namespace attendance
