#pragma once

// Merging the platform's meeting list into the meeting service's cache.

#include <functional>
#include <utility>

#include <QList>
#include <QMap>
#include <QString>

#include "directory/meeting.h"

#ifndef Q_MOC_RUN
#include "meetingService/meeting.pb.h"
#endif

namespace meetingServiceHelpers {

// Merges one received meeting into a record; true when anything changed.
bool updateCachedItem(MeetingInfo& info, const meetingService::Meeting& meeting);

// Merges a whole reply: (new or changed records, removed ids); the cache then holds exactly the
// reply's meetings.
std::pair<QList<MeetingInfo>, QList<QString>> updateCache(QMap<QString, MeetingInfo>& cache,
    const google::protobuf::RepeatedPtrField<meetingService::Meeting>& meetings,
    const std::function<bool(MeetingInfo&, const meetingService::Meeting&)>& update);

} // namespace meetingServiceHelpers
