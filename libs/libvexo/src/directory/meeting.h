#pragma once

// One scheduled meeting: the plain record the meeting service sends across threads, and the
// main-thread object QML binds to, which keeps the minutes until its start current and links the
// directory room that represents it.

#include <functional>
#include <ostream>

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>

#include "core/flog.h"

#include "roomstate/room.h"

namespace MeetingState {
Q_NAMESPACE
enum State : int { Scheduled = 0, Ongoing = 1, Ended = 2, Canceled = 3, Unknown = 4 };
Q_ENUM_NS(State)
} // namespace MeetingState

struct MeetingInfo {
    QString id;
    QString name;
    QDateTime startTime;
    QDateTime endTime;
    MeetingState::State state = MeetingState::Unknown;
    bool callerCanJoinNow = false;
};

// "MeetingInfo{id=...}"
std::ostream& operator<<(std::ostream& out, const MeetingInfo& info);

Q_DECLARE_METATYPE(MeetingInfo)

class Meeting : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QDateTime startTime READ startTime NOTIFY startTimeChanged)
    Q_PROPERTY(QDateTime endTime READ endTime NOTIFY endTimeChanged)
    Q_PROPERTY(Room* room READ room NOTIFY roomChanged)
    Q_PROPERTY(MeetingState::State state READ state NOTIFY stateChanged)
    Q_PROPERTY(int startsIn READ startsIn NOTIFY startsInChanged)
    Q_PROPERTY(bool startsSoon READ startsSoon NOTIFY startsSoonChanged)
    Q_PROPERTY(bool startsToday READ startsToday NOTIFY startsTodayChanged)

public:
    using Clock = std::function<QDateTime()>;

    // Throws flog::exception "cannot create Meeting without id" for a record without id.
    Meeting(const MeetingInfo& info, QObject* parent);

    // The local time every meeting reads; tests replace it (an empty clock restores the system's).
    static void setClock(Clock clock);

    QString id() const { return _info.id; }
    QString name() const { return _info.name; }
    QDateTime startTime() const { return _info.startTime; }
    QDateTime endTime() const { return _info.endTime; }
    Room* room() const { return _room; }
    MeetingState::State state() const { return _info.state; }
    int startsIn() const { return _startsIn < 1 ? 0 : _startsIn; }
    bool startsSoon() const { return _startsSoon; }
    bool startsToday() const { return _startsToday; }
    bool callerCanJoinNow() const { return _info.callerCanJoinNow; }
    const MeetingInfo& info() const { return _info; }

    // Only a meeting room (or none); another type is refused with an error record.
    void setRoom(Room* room);
    void update(const MeetingInfo& info);
    void setTimerEnabled(bool enabled);

    // Test access.
    bool isTimerActive() const { return _timer.isActive(); }
    int timerInterval() const { return _timer.interval(); }

signals:
    void nameChanged();
    void startTimeChanged();
    void endTimeChanged();
    void stateChanged();
    void roomChanged();
    void startsInChanged();
    void startsSoonChanged();
    void startsTodayChanged();
    void timerEnabledChanged();

private:
    void updateStartsIn();

    MeetingInfo _info;
    Room* _room = nullptr;
    QTimer _timer;
    bool _timerEnabled = true;
    int _startsIn = 0;
    bool _startsSoon = false;
    bool _startsToday = false;
};

namespace flog {
// The field `obj` of a meeting's records: "Meeting{info=MeetingInfo{id=...}}" ("Meeting{nullptr}").
field meetingObjField(const Meeting* meeting);
} // namespace flog

Q_DECLARE_METATYPE(QList<MeetingInfo>)
