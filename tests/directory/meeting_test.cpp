/*
 * Covers single meetings, the merging of platform replies into a cache, and the list and proxy
 * models built on meetings. Records made relative to a fixed time feed Meeting objects, whose
 * start properties and timers can then be compared with exact numbers. Rooms are linked to
 * meetings by equal id, first by hand and then through the meeting model. The clock is shared by
 * all meetings, so a FixedClock must exist before the first meeting that depends on it is built.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "directory/meeting_model.h"
#include "directory/meeting_service_helpers.h"
#include "directory_test_util.h"
#include "log_capture.h"
#include "model_tester.h"
#include "roomstate/room_model.h"
#include "spin_until.h"

namespace {

// The meetings read a fixed local time (the test runs with TZ set, see CMakeLists.txt).
const QDateTime kNow(QDate(2026, 6, 10), QTime(12, 0), Qt::LocalTime);

// Sets the clock for its own lifetime. The destructor replaces it with an empty function, so the
// fixed time does not leak into later tests even when an assertion ends this one early.
class FixedClock {
public:
    FixedClock()
    {
        Meeting::setClock([] { return kNow; });
    }
    ~FixedClock() { Meeting::setClock({}); }
};

// A negative offset puts the start in the past. The end is an hour after the start, so -7200 gives
// a meeting that finished an hour ago.
MeetingInfo meetingRecord(const QString& id, qint64 startsInSeconds,
    MeetingState::State state = MeetingState::Scheduled, const QString& name = QString(),
    bool canJoin = false)
{
    MeetingInfo info;
    info.id = id;
    info.name = name.isEmpty() ? id : name;
    info.startTime = kNow.addSecs(startsInSeconds);
    info.endTime = info.startTime.addSecs(3600);
    info.state = state;
    info.callerCanJoinNow = canJoin;
    return info;
}

RoomInfo meetingRoom(const QString& id, RoomType type = RoomType::Meeting)
{
    RoomInfo info = roomRecord(id);
    info.type = type;
    return info;
}

TEST(MeetingTest, StartPropertiesAndTimer)
{
    FixedClock clock;
    struct Case {
        const char* what;
        qint64 ahead;
        MeetingState::State state;
        int startsIn;
        bool soon, today;
        // In milliseconds.
        int timer; // 0: stopped
    };
    // The minutes round up: 90 s gives 2 and 30 s gives 1. The timer slows with distance, from 30
    // s for a near start through 5 minutes at 16 minutes ahead to an hour at two days. A scheduled
    // meeting whose start has passed counts as 0 minutes and still soon, while the same start in
    // the ongoing state clears everything.
    const std::vector<Case> cases {
        { "90 s ahead", 90, MeetingState::Scheduled, 2, true, true, 30000 },
        { "30 s ahead", 30, MeetingState::Scheduled, 1, true, true, 30000 },
        { "16 min ahead", 16 * 60, MeetingState::Scheduled, 16, false, true, 300000 },
        { "two days ahead", 2 * 86400, MeetingState::Scheduled, 2 * 1440, false, false, 3600000 },
        { "started 5 min ago", -300, MeetingState::Scheduled, 0, true, true, 30000 },
        { "ongoing", -300, MeetingState::Ongoing, 0, false, false, 0 },
        { "canceled", 600, MeetingState::Canceled, 0, false, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Meeting meeting(meetingRecord("m", c.ahead, c.state), nullptr);
        EXPECT_EQ(meeting.startsIn(), c.startsIn);
        EXPECT_EQ(meeting.startsSoon(), c.soon);
        EXPECT_EQ(meeting.startsToday(), c.today);
        EXPECT_EQ(meeting.isTimerActive(), c.timer != 0);
        // A stopped timer has no interval worth comparing.
        if (c.timer != 0) {
            EXPECT_EQ(meeting.timerInterval(), c.timer);
        }
    }

    // Turning ongoing clears the start properties and stops the timer.
    Meeting meeting(meetingRecord("m", 90), nullptr);
    QSignalSpy soonChanged(&meeting, &Meeting::startsSoonChanged);
    // The start is the same as before, so the state alone causes the change.
    meeting.update(meetingRecord("m", 90, MeetingState::Ongoing));
    EXPECT_FALSE(meeting.startsSoon());
    EXPECT_FALSE(meeting.isTimerActive());
    EXPECT_EQ(soonChanged.count(), 1);

    // With the timer disabled a scheduled meeting keeps its values.
    Meeting paused(meetingRecord("p", 90), nullptr);
    paused.setTimerEnabled(false);
    EXPECT_FALSE(paused.isTimerActive());
    EXPECT_EQ(paused.startsIn(), 2);
}

TEST(MeetingTest, RoomLinksAndUpdates)
{
    RoomModel rooms;
    rooms.updateRooms({ meetingRoom("m"), meetingRoom("dep", RoomType::Department) });
    Meeting meeting(meetingRecord("m", 600, MeetingState::Scheduled, "Plan", true), nullptr);
    LogCapture::instance().clear();

    QSignalSpy roomChanged(&meeting, &Meeting::roomChanged);
    meeting.setRoom(rooms.getRoom("m"));
    // Linking the same room again must not signal, so the count stays at one.
    meeting.setRoom(rooms.getRoom("m"));
    EXPECT_EQ(roomChanged.count(), 1);
    EXPECT_TRUE(rooms.getRoom("m")->joinable());
    // A department is no room for a meeting. The call is refused with a log record, and the link
    // to "m" stays as it was.
    meeting.setRoom(rooms.getRoom("dep"));
    EXPECT_EQ(meeting.room(), rooms.getRoom("m"));
    const auto refused = LogCapture::instance().withMessage("the current room type is not allowed");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].field("obj"), "Meeting{info=MeetingInfo{id=m}}");

    // The room's flag was already true from roomRecord, so it is the change to false that shows
    // the meeting passing its own flag on.
    MeetingInfo later = meetingRecord("m", 600, MeetingState::Scheduled, "Plan", false);
    meeting.update(later);
    EXPECT_FALSE(rooms.getRoom("m")->joinable()) << "the join flag reaches the linked room";

    QSignalSpy nameChanged(&meeting, &Meeting::nameChanged);
    // A record with another id is refused as a whole: the name stays and one message is logged.
    meeting.update(meetingRecord("other", 600, MeetingState::Scheduled, "Other"));
    EXPECT_EQ(nameChanged.count(), 0);
    EXPECT_EQ(LogCapture::instance().withMessage("ids don't match").size(), 1u);

    try {
        Meeting nameless(MeetingInfo(), nullptr);
        // Reached only if the constructor did not throw.
        ADD_FAILURE() << "created without id";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "cannot create Meeting without id");
    }
}

// A time of 0 leaves the field unset instead of setting it to zero, as with a reply that lacks it.
// The state is a plain number so that a test can send one the enum does not list.
meetingService::Meeting wireMeeting(const std::string& id, qint64 start, qint64 end, int state = 0)
{
    meetingService::Meeting meeting;
    meeting.set_id(id);
    meeting.set_title("T " + id);
    if (start != 0) {
        meeting.mutable_start()->set_seconds(start);
    }
    if (end != 0) {
        meeting.mutable_end()->set_seconds(end);
    }
    meeting.set_state(meetingService::State(state));
    return meeting;
}

TEST(MeetingCacheTest, MergesReplies)
{
    LogCapture::instance().clear();
    QMap<QString, MeetingInfo> cache;
    google::protobuf::RepeatedPtrField<meetingService::Meeting> reply;
    *reply.Add() = wireMeeting("a", 1000, 4600);
    *reply.Add() = wireMeeting("b", 0, 0, 7);
    *reply.Add() = wireMeeting("c", 5000, 4000, 1);
    // The first merge finds an empty cache, so all three records are changed. "b" lacks both times
    // and has the unlisted state 7, and "c" ends 1000 s before it starts; both are logged but
    // still stored.
    auto [changed, removed]
        = meetingServiceHelpers::updateCache(cache, reply, &meetingServiceHelpers::updateCachedItem);
    EXPECT_EQ(changed.size(), 3);
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(cache["a"].startTime, QDateTime::fromSecsSinceEpoch(1000, Qt::LocalTime));
    EXPECT_EQ(cache["b"].state, MeetingState::Unknown);
    EXPECT_EQ(cache["b"].startTime.toSecsSinceEpoch(), 0) << "an unset start is the epoch";
    EXPECT_EQ(cache["b"].startTime.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(cache["c"].endTime.toSecsSinceEpoch(), 4000) << "stored as received";
    const auto unknown = LogCapture::instance().withMessage("Meeting state is unknown");
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].field("meetingService::State"), "7");
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("the end of the meeting is before the actual start (backend bug)")
                  .size(),
        1u);

    // The same reply again equals the cached records, odd ones included, so nothing counts as
    // changed.
    std::tie(changed, removed)
        = meetingServiceHelpers::updateCache(cache, reply, &meetingServiceHelpers::updateCachedItem);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(removed.isEmpty());

    // A reply is the complete list, so an id it lacks is removed from the cache. An empty one
    // removes all three, reported in the key order of the QMap.
    reply.Clear();
    std::tie(changed, removed)
        = meetingServiceHelpers::updateCache(cache, reply, &meetingServiceHelpers::updateCachedItem);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(removed, QList<QString>({ "a", "b", "c" }));
    EXPECT_TRUE(cache.isEmpty());
}

QStringList meetingIds(const QAbstractItemModel& model)
{
    return rowIds<Meeting>(model, [](Meeting* meeting) { return meeting->id(); });
}

TEST(MeetingModelTest, MergesRemovesAndLinksRooms)
{
    FixedClock clock;
    RoomModel rooms;
    rooms.updateRooms({ meetingRoom("m1") });
    MeetingModel model(&rooms, nullptr);
    ModelTester tester(&model);
    QSignalSpy sizeChanged(&model, &MeetingModel::sizeChanged);
    LogCapture::instance().clear();

    // The record without an id is skipped and logged, and the ones around it are still added.
    model.updateMeetings({ meetingRecord("m1", 60), MeetingInfo(), meetingRecord("m2", 120) });
    EXPECT_EQ(meetingIds(model), QStringList({ "m1", "m2" }));
    EXPECT_EQ(LogCapture::instance().withMessage("MeetingInfo id is empty").size(), 1u);
    EXPECT_EQ(model.getMeeting("m1")->room(), rooms.getRoom("m1"));
    EXPECT_EQ(model.getMeeting("m2")->room(), nullptr);

    // The link is made from either side: "m1" found its room when the meeting was added, "m2" gets
    // it when the room arrives later.
    rooms.updateRooms({ meetingRoom("m2") });
    EXPECT_EQ(model.getMeeting("m2")->room(), rooms.getRoom("m2"));
    // The link has to be cleared here, or the meeting would go on pointing to a room that has left
    // the model.
    rooms.removeRooms({ "m1" });
    EXPECT_EQ(model.getMeeting("m1")->room(), nullptr);

    // The model's timer flag reaches every meeting from its first change on.
    model.setTimerEnabled(true);
    model.setTimerEnabled(false);
    EXPECT_FALSE(model.getMeeting("m1")->isTimerActive());

    sizeChanged.clear();
    model.removeMeetings({ "x" });
    EXPECT_EQ(sizeChanged.count(), 0);
    // The unknown id is passed over and the known one removed, with a single size signal for the
    // whole call.
    model.removeMeetings({ "x", "m1" });
    EXPECT_EQ(sizeChanged.count(), 1);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(MeetingModelTest, ProxyShowsCurrentMeetingsByStart)
{
    FixedClock clock;
    MeetingModel model(nullptr, nullptr);
    // The records arrive out of order and cover each reason to hide or show a row. "ended" and
    // "over" differ just in the join flag, and three meetings share a start to test the order
    // among equals.
    model.updateMeetings({
        meetingRecord("late", 7200),
        meetingRecord("b", 600, MeetingState::Scheduled, "Same"),
        meetingRecord("a", 600, MeetingState::Scheduled, "Same"),
        meetingRecord("alpha", 600, MeetingState::Scheduled, "Alpha"),
        meetingRecord("now", -600, MeetingState::Ongoing),
        meetingRecord("ended", -7200, MeetingState::Ended, "", true),
        meetingRecord("over", -7200, MeetingState::Ended),
        meetingRecord("off", 900, MeetingState::Canceled),
        meetingRecord("odd", 900, MeetingState::Unknown),
    });
    MeetingProxyModel proxy;
    ModelTester tester(&proxy);
    proxy.setSourceModel(&model);
    // Sorted by start, then name, then id: at 600 s "Alpha" precedes "Same", and of the two named
    // "Same" "a" precedes "b" although it was added later. "ended" stays because it can still be
    // joined; "over", "off" and "odd" are hidden.
    EXPECT_EQ(meetingIds(proxy), QStringList({ "ended", "now", "alpha", "a", "b", "late" }));

    // Having ended without the join flag, "now" leaves the rows.
    model.updateMeetings({ meetingRecord("now", -600, MeetingState::Ended) });
    EXPECT_EQ(meetingIds(proxy), QStringList({ "ended", "alpha", "a", "b", "late" }));
    // The join flag alone makes no row change; the next change of the row re-filters it.
    model.updateMeetings({ meetingRecord("ended", -7200, MeetingState::Ended, "", false) });
    EXPECT_EQ(meetingIds(proxy).first(), "ended");
    // Moving the start from -7200 to -7000 is a change of the row, so the filter runs again and
    // now sees the cleared join flag.
    model.updateMeetings({ meetingRecord("ended", -7000, MeetingState::Ended, "", false) });
    EXPECT_EQ(meetingIds(proxy), QStringList({ "alpha", "a", "b", "late" }));

    LogCapture::instance().clear();
    RoomModel rooms;
    // Another kind of model is refused with a log message, and the proxy keeps the source it had.
    proxy.setSourceModel(&rooms);
    EXPECT_EQ(proxy.sourceModel(), &model);
    EXPECT_EQ(
        LogCapture::instance().withMessage("MeetingProxyModel only accepts MeetingModel as source").size(),
        1u);
}

} // namespace
