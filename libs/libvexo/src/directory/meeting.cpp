/*
 * Holds one meeting's record and derives from it and the clock how many minutes remain until the
 * start, and whether that is soon or today. The constructor connects the signals for time, state
 * and timer changes to one recalculation, so update() and setTimerEnabled() only store values and
 * notify. Each recalculation for a scheduled meeting with its timer enabled also chooses when the
 * next one is due. The clock is one function shared by all meetings.
 */
#include "directory/meeting.h"

#include <sstream>

#include "core/flog.h"
#include "directory/value_change.h"
#include "roomstate/room.h"

namespace {

Meeting::Clock& meetingClock()
{
    static Meeting::Clock current;
    return current;
}

QDateTime now()
{
    return meetingClock() ? meetingClock()() : QDateTime::currentDateTime();
}

} // namespace

std::ostream& operator<<(std::ostream& out, const MeetingInfo& info)
{
    return out << "MeetingInfo{id=" << info.id << "}";
}

namespace flog {
field meetingObjField(const Meeting* meeting)
{
    std::ostringstream text;
    text << "Meeting{";
    if (meeting) {
        text << "info=" << meeting->info();
    } else {
        text << "nullptr";
    }
    text << "}";
    return field("obj", text.str());
}
} // namespace flog

Meeting::Meeting(const MeetingInfo& info, QObject* parent)
    : QObject(parent)
    , _info(info)
    , _timer(this)
{
    if (_info.id.isEmpty()) {
        throw FLOG_EXCEPTION("cannot create Meeting without id") << flog::field("_info", _info);
    }
    connect(&_timer, &QTimer::timeout, this, &Meeting::updateStartsIn);
    connect(this, &Meeting::startTimeChanged, this, &Meeting::updateStartsIn);
    connect(this, &Meeting::endTimeChanged, this, &Meeting::updateStartsIn);
    connect(this, &Meeting::stateChanged, this, &Meeting::updateStartsIn);
    connect(this, &Meeting::timerEnabledChanged, this, &Meeting::updateStartsIn);
    // No change signal has fired yet, so the first values must be computed by hand.
    updateStartsIn();
}

void Meeting::setClock(Clock clock)
{
    meetingClock() = std::move(clock);
}

void Meeting::setRoom(Room* room)
{
    if (room && room->type() != RoomType::Meeting) {
        FLOG_ERROR << "the current room type is not allowed" << flog::meetingObjField(this)
                   << flog::field("type", room->type());
        return;
    }
    if (room == _room) {
        return;
    }
    _room = room;
    // The room carries a copy of the join flag, set here on linking and again in update() when the
    // flag changes.
    if (_room) {
        _room->setJoinable(_info.callerCanJoinNow);
    }
    emit roomChanged();
}

void Meeting::update(const MeetingInfo& info)
{
    if (info.id != _info.id) {
        FLOG_ERROR << "ids don't match" << flog::meetingObjField(this) << flog::field("new", info.id)
                   << flog::field("old", _info.id);
        return;
    }
    using directoryHelpers::assignAndNotify;
    assignAndNotify(this, _info.name, info.name, &Meeting::nameChanged);
    assignAndNotify(this, _info.startTime, info.startTime, &Meeting::startTimeChanged);
    assignAndNotify(this, _info.endTime, info.endTime, &Meeting::endTimeChanged);
    assignAndNotify(this, _info.state, info.state, &Meeting::stateChanged);
    if (info.callerCanJoinNow != _info.callerCanJoinNow) {
        _info.callerCanJoinNow = info.callerCanJoinNow;
        if (_room) {
            _room->setJoinable(_info.callerCanJoinNow);
        }
    }
}

void Meeting::setTimerEnabled(bool enabled)
{
    if (enabled != _timerEnabled) {
        _timerEnabled = enabled;
        emit timerEnabledChanged();
    }
}

void Meeting::updateStartsIn()
{
    using directoryHelpers::assignAndNotify;
    const bool scheduled = _info.state == MeetingState::Scheduled;
    if (!scheduled) {
        assignAndNotify(this, _startsIn, 0, &Meeting::startsInChanged);
        assignAndNotify(this, _startsSoon, false, &Meeting::startsSoonChanged);
        assignAndNotify(this, _startsToday, false, &Meeting::startsTodayChanged);
    }
    // If the meeting is still scheduled but the timer is off, the derived values keep their last
    // state; enabling the timer recalculates them at once through timerEnabledChanged.
    if (!_timerEnabled || !scheduled) {
        _timer.stop();
        return;
    }
    const QDateTime current = now();
    // Adding 59 rounds up to whole minutes: 61 seconds give 120 / 60 = 2, and 60 seconds give 119
    // / 60 = 1. A start 120 seconds ago gives -61 / 60 = -1, which the next line turns into 0.
    const qint64 minutes = (current.secsTo(_info.startTime) + 59) / 60;
    assignAndNotify(this, _startsIn, int(minutes < 1 ? 0 : minutes), &Meeting::startsInChanged);
    assignAndNotify(
        this, _startsToday, _info.startTime.date().daysTo(current.date()) == 0, &Meeting::startsTodayChanged);
    // Reads the _startsIn assigned above, so it must come after it. A start already past counts as
    // 0 minutes and therefore as soon.
    assignAndNotify(this, _startsSoon, _startsIn <= 15, &Meeting::startsSoonChanged);
    // The closer the start, the shorter the wait: 30 seconds from 15 minutes on, 5 minutes within
    // a day (1440 minutes), otherwise an hour.
    _timer.start(_startsSoon ? 30000 : (_startsIn < 1440 ? 300000 : 3600000));
}
