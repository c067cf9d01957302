/*
 * Turns a meeting list reply into the difference against a cache that the caller owns. updateCache
 * walks the reply, lets the update callback merge each meeting into its record, then sweeps out
 * the records whose ids the reply lacked. updateCachedItem fits that callback: it converts the
 * protobuf fields and tells whether one of them differed. Nothing is remembered here between
 * calls, so the same map has to be passed each time.
 */
#include "directory/meeting_service_helpers.h"

#include <QSet>

#include "core/flog.h"
#include "directory/value_change.h"

namespace meetingServiceHelpers {

namespace {

// Whole seconds only: the nanos part is dropped. An unset timestamp reads as 0, the epoch.
QDateTime localTime(const google::protobuf::Timestamp& stamp)
{
    return QDateTime::fromSecsSinceEpoch(stamp.seconds(), Qt::LocalTime);
}

// A number without a case here becomes Unknown, so the rest of the meeting can still be merged.
MeetingState::State stateOf(int state)
{
    switch (state) {
    case meetingService::SCHEDULED:
        return MeetingState::Scheduled;
    case meetingService::ONGOING:
        return MeetingState::Ongoing;
    case meetingService::ENDED:
        return MeetingState::Ended;
    case meetingService::CANCELED:
        return MeetingState::Canceled;
    default:
        return MeetingState::Unknown;
    }
}

} // namespace

bool updateCachedItem(MeetingInfo& info, const meetingService::Meeting& meeting)
{
    bool changed = false;
    // The |= keeps an earlier change when a later field turns out equal.
    auto take = [&changed](auto& field, const auto& value) {
        changed |= directoryHelpers::assignChanged(field, value);
    };
    take(info.id, QString::fromStdString(meeting.id()));
    take(info.name, QString::fromStdString(meeting.title()));
    const QDateTime start = localTime(meeting.start());
    const QDateTime end = localTime(meeting.end());
    // Only logged; both times are still stored as received.
    if (end < start) {
        FLOG_ERROR << "the end of the meeting is before the actual start (backend bug)"
                   << flog::field("startTime", start) << flog::field("endTime", end);
    }
    take(info.startTime, start);
    take(info.endTime, end);
    const MeetingState::State state = stateOf(meeting.state());
    if (state == MeetingState::Unknown) {
        FLOG_ERROR << "Meeting state is unknown" << flog::field("id", info.id)
                   << flog::field("name", info.name)
                   << flog::field("meetingService::State", int(meeting.state()));
    }
    take(info.state, state);
    take(info.callerCanJoinNow, meeting.callercanjoinnow());
    return changed;
}

std::pair<QList<MeetingInfo>, QList<QString>> updateCache(QMap<QString, MeetingInfo>& cache,
    const google::protobuf::RepeatedPtrField<meetingService::Meeting>& meetings,
    const std::function<bool(MeetingInfo&, const meetingService::Meeting&)>& update)
{
    QSet<QString> seen;
    seen.reserve(meetings.size());
    QList<MeetingInfo> changed;
    QList<QString> removed;
    for (const meetingService::Meeting& meeting : meetings) {
        const QString id = QString::fromStdString(meeting.id());
        seen.insert(id);
        MeetingInfo& entry = cache[id];
        if (update(entry, meeting)) {
            changed.append(entry);
        }
    }
    // With a and b cached and a reply of b and c, a is erased and reported here. An empty reply
    // empties the cache.
    for (auto it = cache.begin(); it != cache.end();) {
        if (seen.contains(it.key())) {
            ++it;
        } else {
            removed.append(it.key());
            it = cache.erase(it);
        }
    }
    return { changed, removed };
}

} // namespace meetingServiceHelpers
