// The user stream: the receive step fed directly (message kinds, records, statuses, bad frames)
// and the connection against a TLS peer with the local platform's RoomInfo call (hello, join,
// state, ping, close, the pin check, the watchdog and reconnects).

#include <memory>

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "base/certpin.h"
#include "base/sysinfo.h"
#include "core/buildinfo.h"
#include "core/utils.h"
#include "log_capture.h"
#include "platform_fixture.h"
#include "roomstate/user_stream_service.h"
#include "service/service_handler.h"
#include "shutdown/shutdown_handler.h"
#include "user_stream_test_server.h"

using namespace userstreamtest;

namespace {

// Builds an event that carries nothing but a reply status. The status is a plain int cast to the
// enum, so a test can pass a bare number such as 1027 as easily as a named code.
clientService::TCPServerEvent withStatus(int status)
{
    clientService::TCPServerEvent event;
    event.mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(status));
    return event;
}

// Builds a participant update: the USER_UPDATE status plus the userStreamReply record, which the
// receive step reads together. The display name is derived from the id, so "u1" becomes "u1 name".
// `self` marks the record as the client's own user, which is what lets it change the service's own
// subroom.
clientService::TCPServerEvent userUpdate(const std::string& id, bool self, const std::string& subroom = "")
{
    clientService::TCPServerEvent event = withStatus(common::USER_UPDATE);
    clientService::UserStreamReply* reply = event.mutable_userstreamreply();
    reply->set_userid(id);
    reply->set_displayname(id + " name");
    reply->set_self(self);
    reply->set_subroomid(subroom);
    return event;
}

// Intervals for feeding the receive step by hand. The first attempt is due at once and the other
// timers set here are an hour away (3600000 ms), so none of them fires in the middle of a test.
UserStreamIntervals quietIntervals()
{
    UserStreamIntervals intervals;
    intervals.firstConnect = std::chrono::milliseconds(0);
    // A reconnect that gets armed must stay pending: StatusesDecideReconnects reads
    // reconnectScheduled() after feeding a status, and a short interval could let the timer fire
    // first.
    intervals.reconnect = std::chrono::milliseconds(3600000);
    intervals.firstPing = std::chrono::milliseconds(3600000);
    intervals.watchdog = std::chrono::milliseconds(3600000);
    return intervals;
}

// A service without a channel: its first attempt only logs, so the receive step runs alone.
struct DirectService {
    // Passes a null channel, then runs the event loop until the first attempt has logged that it
    // has none. Only after that is the service idle, so whatever a test sees later comes from the
    // bytes it fed. The wait looks for a log line, so it depends on the capture not still holding
    // the same line from an earlier service.
    DirectService()
        : service(new UserStreamService(nullptr, "join-token", "room-1", 0, quietIntervals()))
    {
        // Comes before a test attaches its spies: QSignalSpy stores signal arguments as QVariant,
        // and for custom types that works only once they are known to Qt's meta-type system.
        registerUserStreamTypes();
        spinUntil([&] {
            return !LogCapture::instance()
                        .withMessage("empty channel in reconnect; cannot perform action")
                        .empty();
        });
    }
    // The struct owns the service and deletes it directly, without shutdown(), since there is no
    // connection to close. Tests declare their spies after the DirectService, so the spies are
    // destroyed first.
    ~DirectService() { delete service; }
    // Adds the length prefix and hands the bytes straight to the receive step. No socket or event
    // loop is involved, so the signals have been emitted when this returns and tests can check
    // their counts without spinning.
    void feed(const clientService::TCPServerEvent& event) { service->processSocketData(frame(event)); }
    UserStreamService* service;
};

// Fixture for tests that call the receive step directly; each test makes its own DirectService.
class UserStreamReceive : public ::testing::Test {
protected:
    // The capture is one instance shared by the whole process. Lines left from an earlier test
    // would end DirectService's wait too soon and upset the exact counts that the tests check.
    void SetUp() override { LogCapture::instance().clear(); }
};

} // namespace

// Feeds one fully populated record about the client itself and follows it through the conversion,
// then checks what the service remembers from it: that it has joined, and which subroom it is in.
TEST_F(UserStreamReceive, FirstUserUpdateJoinsAndConvertsTheRecord)
{
    DirectService d;
    QSignalSpy status(d.service, &UserStreamService::statusChanged);
    QSignalSpy codes(d.service, qOverload<ServiceError::Code>(&UserStreamService::serviceError));
    QSignalSpy users(d.service, &UserStreamService::userUpdate);

    clientService::TCPServerEvent event = userUpdate("u1", true, "group-1");
    auto* reply = event.mutable_userstreamreply();
    reply->mutable_permissions()->set_admin(true);
    reply->mutable_permissions()->set_voice(true);
    reply->mutable_permissions()->set_join(true);
    (*reply->mutable_metadata())["city"] = "Oslo";
    (*reply->mutable_metadata())["initials"] = "AL";
    reply->set_handstate(clientService::RAISED);
    // Protobuf time in seconds; the converted record holds milliseconds, so 2 is expected back as
    // 2000.
    reply->mutable_handstatechangetime()->set_seconds(2);
    reply->set_bandwidthmode(clientService::REDUCED);
    reply->set_state(common::ON_BREAK);
    // One wire value feeds two fields of the converted record: the `fake` flag and the `source`.
    reply->set_usersource(common::FAKE_USER);
    reply->set_stageappearancetime(1234);
    clientService::Stream audio;
    audio.set_type(common::AUDIO);
    audio.set_uri("media://127.0.0.1:5");
    audio.set_upstream(true);
    audio.set_createdat(9);
    (*reply->mutable_mediastreams())["s-audio"] = audio;
    // A stream whose type was never set. The conversion leaves it out, which is why two map
    // entries go in and a list of one comes out.
    clientService::Stream undefined;
    (*reply->mutable_mediastreams())["s-undefined"] = undefined;

    d.feed(event);
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status[0][0].toBool());
    ASSERT_EQ(codes.count(), 1);
    // Joining also reports NoError through the error signal, so a listener can clear an error it
    // was showing.
    EXPECT_EQ(codes[0][0].value<ServiceError::Code>(), ServiceError::Code::NoError);
    ASSERT_EQ(users.count(), 1);
    const UserInfo info = users[0][0].value<UserInfo>();
    EXPECT_EQ(info.id, "u1");
    EXPECT_TRUE(info.self);
    EXPECT_TRUE(info.fake);
    EXPECT_TRUE(info.admin);
    EXPECT_TRUE(info.audioAllowed);
    EXPECT_TRUE(info.joinAllowed);
    // The one permission of these that was not set on the wire: it must come out as false and not
    // follow its neighbours.
    EXPECT_FALSE(info.videoAllowed);
    EXPECT_EQ(info.city, "Oslo");
    EXPECT_EQ(info.initials, "AL");
    EXPECT_EQ(info.handState, UserHandState::Raised);
    EXPECT_EQ(info.handStateChangeTime, 2000);
    EXPECT_EQ(info.bandwidthMode, UserBandwidthMode::Reduced);
    EXPECT_EQ(info.state, UserState::OnBreak);
    EXPECT_EQ(info.source, UserSource::Fake);
    EXPECT_EQ(info.stageAppearanceTime, 1234);
    EXPECT_EQ(info.subroomId, "group-1");
    const auto streams = users[0][1].value<QList<MediaStreamInfo>>();
    ASSERT_EQ(streams.size(), 1);
    // The stream's id comes from its key in the map; the Stream message itself was given no id.
    EXPECT_EQ(streams[0].id, "s-audio");
    EXPECT_EQ(streams[0].content, StreamContent::Audio);
    EXPECT_EQ(streams[0].dir, StreamDir::Upstream);
    EXPECT_EQ(streams[0].createdAt, 9);

    // The own subroom now follows the server; joining it again sends nothing.
    EXPECT_EQ(d.service->subroomId(), "group-1");
    // This spy is made only now, so it counts requests from the repeated joinSubroom() call and
    // nothing earlier.
    QSignalSpy requested(d.service, &UserStreamService::subroomChangeRequestedByUser);
    d.service->joinSubroom("group-1");
    EXPECT_EQ(requested.count(), 0);
    EXPECT_EQ(
        LogCapture::instance().withMessage("already in subroom, will not send join message").size(), 1u);

    // A second update does not join again; a leave about oneself clears the subroom.
    d.feed(userUpdate("u2", false));
    // Still 1: the joined status is announced on the first participant update, not on each one.
    EXPECT_EQ(status.count(), 1);
    QSignalSpy left(d.service, &UserStreamService::userLeft);
    clientService::TCPServerEvent leave = withStatus(common::USER_LEAVE);
    leave.mutable_userstreamreply()->set_userid("u1");
    // The `self` flag ties this leave to the client's own user, and with it the stored subroom is
    // cleared.
    leave.mutable_userstreamreply()->set_self(true);
    d.feed(leave);
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left[0][0].toString(), "u1");
    EXPECT_TRUE(d.service->subroomId().isEmpty());
}

// Enum values the client does not know must not stop an update: the record is still delivered,
// with a fallback in each affected field.
TEST_F(UserStreamReceive, UnexpectedValuesAreLoggedAndReplaced)
{
    DirectService d;
    QSignalSpy users(d.service, &UserStreamService::userUpdate);
    clientService::TCPServerEvent event = userUpdate("u1", false);
    // The casts make numbers with no matching enumerator, as a newer server might send. They
    // survive serialising and parsing, so it is the conversion that has to deal with them.
    event.mutable_userstreamreply()->set_handstate(static_cast<clientService::HandState>(9));
    event.mutable_userstreamreply()->set_bandwidthmode(static_cast<clientService::BandwidthMode>(7));
    // A named value of its enum, but not one that the conversion maps to a user state, so it ends
    // as Unknown.
    event.mutable_userstreamreply()->set_state(common::CREATED);
    d.feed(event);
    ASSERT_EQ(users.count(), 1);
    const UserInfo info = users[0][0].value<UserInfo>();
    // The fallbacks differ by field: an unexpected hand state counts as lowered, while the
    // bandwidth mode and user state become Unknown.
    EXPECT_EQ(info.handState, UserHandState::Lowered);
    EXPECT_EQ(info.bandwidthMode, UserBandwidthMode::Unknown);
    EXPECT_EQ(info.state, UserState::Unknown);
    LogCapture& logs = LogCapture::instance();
    EXPECT_EQ(logs.withMessage("convert encountered an unexpected hand state").size(), 1u);
    EXPECT_EQ(logs.withMessage("convert encountered an unexpected bandwidth mode").size(), 1u);
}

// Runs a table of chat messages through the receive step and checks how type, receiver and text
// decide the resulting type, subtype and text.
TEST_F(UserStreamReceive, ChatKinds)
{
    DirectService d;
    QSignalSpy chats(d.service, &UserStreamService::newChatMsg);
    // One row: what goes on the wire (type, text, receiver ids) and the type, subtype and text
    // expected from the conversion.
    struct Case {
        common::MessageType type;
        const char* text;
        const char* receiverUser;
        const char* receiverGroup;
        ChatMsgType::Type expectedType;
        ChatMsgType::SubType expectedSubType;
        const char* expectedText;
    };
    // For DIRECT the receiver picks the subtype: a user id gives ToUser, a subroom id ToGroup,
    // neither ToRoom. The row with \x07 characters becomes Invisible and loses them, so its text
    // reads "hidden". That literal is split because a hex escape takes in every hex digit after
    // it: unsplit, "\x07den" would be read as \x07de followed by "n". An unknown type, 42, still
    // delivers its text.
    const Case cases[] = {
        { common::ROOM_CHAT, "hi", "", "", ChatMsgType::RoomChat, ChatMsgType::ToGroup, "hi" },
        { common::TRANSCRIPTION, "said", "", "", ChatMsgType::Transcription, ChatMsgType::ToGroup, "said" },
        { common::DIRECT, "you", "u2", "", ChatMsgType::Direct, ChatMsgType::ToUser, "you" },
        { common::DIRECT, "group", "", "g1", ChatMsgType::Direct, ChatMsgType::ToGroup, "group" },
        { common::DIRECT, "all", "", "", ChatMsgType::Direct, ChatMsgType::ToRoom, "all" },
        { common::DIRECT,
            "\x07"
            "hid\x07"
            "den",
            "u2", "", ChatMsgType::Invisible, ChatMsgType::ToUser, "hidden" },
        { static_cast<common::MessageType>(42), "odd", "", "", ChatMsgType::Unknown, ChatMsgType::ToGroup,
            "odd" },
    };
    for (const Case& c : cases) {
        // No status is set on the event; the chat submessage alone is enough to route it.
        clientService::TCPServerEvent event;
        common::ChatMessage* chat = event.mutable_chatmessage();
        chat->set_id("m1");
        chat->set_type(c.type);
        chat->set_text(c.text);
        chat->set_time(1700000000123);
        chat->mutable_sender()->set_userid("u1");
        // Calling mutable_receiver() makes the receiver present in every row, even when both ids
        // are empty. The subtype therefore has to follow from the ids' contents and not from the
        // presence of the submessage.
        chat->mutable_receiver()->set_userid(c.receiverUser);
        chat->mutable_receiver()->set_subroomid(c.receiverGroup);
        chat->set_senderdisplayname("Ada");
        // Emptied before each feed, so that count 1 and index 0 refer to this row's message.
        chats.clear();
        d.feed(event);
        ASSERT_EQ(chats.count(), 1) << c.text;
        const ChatMsgInfo info = chats[0][0].value<ChatMsgInfo>();
        EXPECT_EQ(info.type, c.expectedType) << c.text;
        EXPECT_EQ(info.subType, c.expectedSubType) << c.text;
        EXPECT_EQ(info.text, QString(c.expectedText));
        EXPECT_EQ(info.msgId, "m1");
        EXPECT_EQ(info.senderDisplayName, "Ada");
        // The wire time is already in milliseconds since the epoch and must come back unscaled,
        // unlike the hand state time, which is sent in seconds.
        EXPECT_EQ(info.timestamp.toMSecsSinceEpoch(), 1700000000123);
    }

    // A message with both a participant and a chat is a participant update only.
    QSignalSpy users(d.service, &UserStreamService::userUpdate);
    clientService::TCPServerEvent both = userUpdate("u3", false);
    // This text must not surface: once the event is handled as a participant update, its chat part
    // is not looked at.
    both.mutable_chatmessage()->set_text("ignored");
    chats.clear();
    d.feed(both);
    EXPECT_EQ(users.count(), 1);
    EXPECT_EQ(chats.count(), 0);
}

// Covers the remaining event kinds one after another on a single service. The spies add up over
// the whole test, so later counts include what earlier steps emitted.
TEST_F(UserStreamReceive, SubroomsRoomsListsKeysAndWaitingRoom)
{
    DirectService d;
    QSignalSpy updates(d.service, &UserStreamService::subroomUpdate);
    QSignalSpy deletes(d.service, &UserStreamService::subroomDelete);
    QSignalSpy rooms(d.service, &UserStreamService::roomsUpdated);
    QSignalSpy lists(d.service, &UserStreamService::mediaServerListsReceived);
    QSignalSpy keys(d.service, &UserStreamService::requestUpstreamAccessKeyChange);
    QSignalSpy waiting(d.service, &UserStreamService::waitingRoomOptionsChanged);
    QSignalSpy downgraded(d.service, &UserStreamService::selfUserDowngraded);
    LogCapture& logs = LogCapture::instance();

    clientService::TCPServerEvent subroom;
    subroom.mutable_subroomupdate()->set_action(clientService::CREATE);
    subroom.mutable_subroomupdate()->mutable_subroom()->set_subroomid("g1");
    subroom.mutable_subroomupdate()->mutable_subroom()->set_displayname("Group");
    subroom.mutable_subroomupdate()->mutable_subroom()->set_sort(3);
    d.feed(subroom);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates[0][0].value<SubroomInfo>().name, "Group");
    EXPECT_EQ(updates[0][0].value<SubroomInfo>().sort, 3u);
    // The same event is reused and only its action changes, so the different signal is due to the
    // action alone.
    subroom.mutable_subroomupdate()->set_action(clientService::REMOVE);
    d.feed(subroom);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(updates.count(), 1);
    subroom.mutable_subroomupdate()->set_action(static_cast<clientService::SubRoomAction>(9));
    d.feed(subroom);
    // Action 9 has no meaning to the client and must emit neither signal. The sum stays at 2: one
    // update from CREATE and one delete from REMOVE.
    EXPECT_EQ(updates.count() + deletes.count(), 2);
    // An update without its subroom has nothing to act on: it is logged and dropped. The count of
    // 1 also shows that the three complete updates before it did not log this.
    subroom.mutable_subroomupdate()->clear_subroom();
    d.feed(subroom);
    EXPECT_EQ(logs.withMessage("missing subroom submessage in subroom Update").size(), 1u);

    clientService::TCPServerEvent room;
    room.mutable_roomupdate()->set_displayname("Demo");
    d.feed(room);
    ASSERT_EQ(rooms.count(), 1);
    const auto roomInfos = rooms[0][0].value<QList<RoomInfo>>();
    ASSERT_EQ(roomInfos.size(), 1);
    // The update carried only a display name. The id is the room the service was constructed with,
    // so the receive step fills it in.
    EXPECT_EQ(roomInfos[0].id, "room-1");

    clientService::TCPServerEvent serverList;
    auto* audio = serverList.mutable_mediaserverlist()->add_audioservers();
    audio->set_uri("127.0.0.1:7");
    audio->set_priority(1);
    d.feed(serverList);
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists[0][0].value<QList<MediaServerInfo>>().size(), 1);
    // Only an audio server was added. The second list is still delivered, but empty, so a receiver
    // gets both lists in one signal.
    EXPECT_TRUE(lists[0][1].value<QList<MediaServerInfo>>().isEmpty());

    clientService::TCPServerEvent key;
    key.mutable_upstreamaccesskeychangeevent()->add_streamcontenttype(common::VIDEO_SCREEN);
    // Unlike a media stream of undefined type, which is left out, an undefined content type here
    // stays in the list as Unknown, and the order of the wire is kept.
    key.mutable_upstreamaccesskeychangeevent()->add_streamcontenttype(common::STREAM_CONTENT_UNDEFINED);
    key.mutable_upstreamaccesskeychangeevent()->set_data("opaque");
    d.feed(key);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys[0][0].value<QList<StreamContent::Type>>(),
        (QList<StreamContent::Type> { StreamContent::VideoScreen, StreamContent::Unknown }));
    EXPECT_EQ(keys[0][1].toByteArray(), "opaque");
    EXPECT_EQ(logs.find("upstream access key change event received")->field("contentTypes"),
        "[VideoScreen,Unknown]");

    clientService::TCPServerEvent options;
    // Touching the submessage makes it present while its fields keep their defaults. That must
    // still be reported, as disabled with an empty note, because it is how the options are
    // switched off.
    options.mutable_waitingroomoptionsupdate();
    d.feed(options);
    options.mutable_waitingroomoptionsupdate()->set_enabled(true);
    options.mutable_waitingroomoptionsupdate()->set_welcomenote("Welcome");
    d.feed(options);
    ASSERT_EQ(waiting.count(), 2);
    EXPECT_FALSE(waiting[0][0].toBool());
    EXPECT_TRUE(waiting[0][1].toString().isEmpty());
    EXPECT_TRUE(waiting[1][0].toBool());
    EXPECT_EQ(waiting[1][1].toString(), "Welcome");

    // Drops the lines of the steps above, so that the single warning counted below belongs to the
    // DOWNGRADED status.
    logs.clear();
    d.feed(withStatus(common::DOWNGRADED));
    EXPECT_EQ(downgraded.count(), 1);
    EXPECT_EQ(logs.withMessage("received a warning from engine").size(), 1u);
    // Statuses are logged as the number followed by the name in brackets.
    EXPECT_EQ(logs.find("received a warning from engine")->field("statusCode"), "503(DOWNGRADED)");
}

// Shows which statuses arm the reconnect timer. With the hour-long interval of quietIntervals() an
// armed timer stays visible through reconnectScheduled().
TEST_F(UserStreamReceive, StatusesDecideReconnects)
{
    DirectService d;
    QSignalSpy codes(d.service, qOverload<ServiceError::Code>(&UserStreamService::serviceError));
    // Baseline: the first attempt, which found no channel, has left no reconnect pending, so a
    // true value later comes from a fed status.
    EXPECT_FALSE(d.service->reconnectScheduled());

    // A fatal status reports its code and arms nothing itself.
    d.feed(withStatus(common::OTHER_CLIENT_CONNECTED));
    ASSERT_EQ(codes.count(), 1);
    EXPECT_EQ(codes[0][0].value<ServiceError::Code>(), ServiceError::Code::OtherClientConnected);
    EXPECT_FALSE(d.service->reconnectScheduled());
    EXPECT_EQ(LogCapture::instance().find("user stream error")->field("statusCode"),
        "1013(OTHER_CLIENT_CONNECTED)");

    d.feed(withStatus(1027));
    // Checks the class of the error and not an exact code: 1027 has to map to something fatal, and
    // like the status before it arms no reconnect.
    EXPECT_TRUE(ServiceError::isFatal(codes.last()[0].value<ServiceError::Code>()));
    EXPECT_FALSE(d.service->reconnectScheduled());

    // An unexpected participant status is an internal error and retries.
    clientService::TCPServerEvent odd = withStatus(common::WELCOME);
    // Setting the user id makes userStreamReply present, which turns the event into a participant
    // message. WELCOME is not a status expected there, although it is normal beside a hello.
    odd.mutable_userstreamreply()->set_userid("u1");
    d.feed(odd);
    EXPECT_EQ(codes.last()[0].value<ServiceError::Code>(), ServiceError::Code::InternalError);
    EXPECT_EQ(LogCapture::instance().withMessage("unexpected user stream reply code").size(), 1u);
    EXPECT_TRUE(d.service->reconnectScheduled());
}

// Feeds the messages that are mostly just logged, and separates a message the client does not
// recognise from a frame it cannot parse.
TEST_F(UserStreamReceive, WelcomePongAcceptedAndUnknown)
{
    DirectService d;
    LogCapture& logs = LogCapture::instance();
    clientService::TCPServerEvent welcome = withStatus(common::WELCOME);
    welcome.mutable_hello()->set_version(7);
    welcome.mutable_hello()->mutable_capabilities()->set_bandwidthmode(true);
    d.feed(welcome);
    // Asserted before the result is dereferenced below, so a missing line fails the test instead
    // of crashing it.
    ASSERT_TRUE(logs.find("processing serverHello message"));
    EXPECT_EQ(logs.find("processing serverHello message")->field("serverVersion"), "7");
    EXPECT_EQ(logs.find("processing serverHello message")->field("bandwidthModeCapability"), "yes");
    d.feed(withStatus(common::PONG));
    d.feed(withStatus(common::ACCEPTED));
    // The count covers the PONG as well: only ACCEPTED may produce this line.
    EXPECT_EQ(logs.withMessage("message accepted by server").size(), 1u);

    // A lone hello with status 0 is unknown: logged, dropped, the connection stays.
    clientService::TCPServerEvent hello;
    hello.mutable_hello()->set_version(1);
    d.feed(hello);
    // Two lines are expected for one unknown message, this one and the "unhandled message" one
    // below, which also names the type.
    EXPECT_EQ(logs.withMessage("received message is unprocessed by the client").size(), 1u);
    ASSERT_EQ(logs.withMessage("unhandled message in UserStreamService").size(), 1u);
    EXPECT_EQ(logs.find("unhandled message in UserStreamService")->field("msgType"), "Unknown");
    EXPECT_TRUE(logs.withMessage("exception from extractMsg").empty());
}

// First each kind of bad frame on a service of its own, then good frames in awkward pieces on one
// service, checking readBufferSize() for what is held back.
TEST_F(UserStreamReceive, BadFramesDropTheBufferAndGoodOnesSurviveSplits)
{
    LogCapture& logs = LogCapture::instance();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray invalidUtf8 = [] {
        // Field 1 (userStreamReply) holding field 11 (userId) with bytes that are not UTF-8.
        const QByteArray user = QByteArray("\x5a\x02\xff\xfe", 4);
        // The body is 0a 04 5a 02 ff fe, six bytes, hence a prefix of 2 + 4. Each tag is field
        // number times 8 plus wire type 2: 0x0a is field 1 and 0x5a is field 11. All lengths are
        // right, so only the two text bytes can make the parse fail.
        return lengthPrefix(2 + user.size()) + QByteArray("\x0a", 1) + char(user.size()) + user;
    }();
    // The first two must be refused on the length alone, since their bodies never arrive; waiting
    // would leave the stream stuck. In "garbage" the length is right but each 0xff has its
    // continuation bit set, so the three bytes never complete a field tag.
    const Case cases[] = {
        { "length 0xFFFFFFFF", lengthPrefix(0xFFFFFFFFu) },
        { "length 16 MiB + 1", lengthPrefix(16u * 1024u * 1024u + 1u) + QByteArray(3, 'x') },
        { "garbage", lengthPrefix(3) + QByteArray("\xff\xff\xff", 3) },
        { "invalid UTF-8", invalidUtf8 },
    };
    for (const Case& c : cases) {
        DirectService d;
        // Clears after construction for two reasons: the count below then starts from zero, and
        // the next round's DirectService waits for its own "empty channel" line instead of finding
        // this one.
        logs.clear();
        d.service->processSocketData(c.bytes);
        EXPECT_EQ(logs.withMessage("exception from extractMsg").size(), 1u) << c.name;
        // The whole buffer goes, not just the prefix: after a bad frame there is no telling where
        // the next one starts.
        EXPECT_EQ(d.service->readBufferSize(), 0) << c.name;
    }

    DirectService d;
    QSignalSpy users(d.service, &UserStreamService::userUpdate);
    logs.clear();
    // Length 0 is an empty message: unknown, and the connection stays.
    d.service->processSocketData(lengthPrefix(0));
    EXPECT_EQ(logs.withMessage("received message is unprocessed by the client").size(), 1u);
    EXPECT_TRUE(logs.withMessage("exception from extractMsg").empty());

    // Two frames split at every byte arrive whole and in order.
    const QByteArray bytes = frame(userUpdate("a", false)) + frame(userUpdate("b", false));
    // One byte per call puts a read boundary at every position, including inside the length prefix
    // and between the two frames.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        d.service->processSocketData(bytes.mid(i, 1));
    }
    ASSERT_EQ(users.count(), 2);
    EXPECT_EQ(users[0][0].value<UserInfo>().id, "a");
    EXPECT_EQ(users[1][0].value<UserInfo>().id, "b");
    EXPECT_EQ(d.service->readBufferSize(), 0);
    // A truncated frame waits for the rest.
    d.service->processSocketData(bytes.left(7));
    // Seven bytes are the 4-byte prefix and 3 bytes of body. They are kept untouched, with no
    // error, until more arrives.
    EXPECT_EQ(d.service->readBufferSize(), 7);
}

// --- Against a TLS peer ---

namespace {

// Fixture for tests with a real TLS connection. The platform answers the RoomInfo call with the
// address of a TestServer, the client connects there, and the test plays the server's side.
class UserStreamConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUserStreamTypes();
        const QByteArray pin
            = certpin::publicKeyDigest(QSslCertificate(readAll(testcerts::serverCertificatePath)));
        // The client accepts only pinned public keys. In a build that does not pin the local key
        // no test here could connect, so they are skipped instead of failing; a skip in SetUp()
        // keeps the test body from running.
        if (!certpin::pinnedDigests().contains(pin)) {
            GTEST_SKIP() << "this deployment does not pin the local server key";
        }
        trustTestCa();
        LogCapture::instance().clear();
        ASSERT_TRUE(platform.started) << platform.startError;
    }

    // RoomInfo answers with `host` as the user-stream address.
    void answerRoomInfo(const QString& host)
    {
        // Replaces the platform's answer to RoomInfo, which the client asks for the stream address
        // before it connects. `host` is captured by value because the handler outlives this call,
        // while the argument may be a temporary such as the result of server.host().
        platform.server.setHandler("/clientService.clientService/RoomInfo",
            [this, host](const google::protobuf::Message&, const localplatform::CallInfo&) {
                ++roomInfoCalls;
                localplatform::Answer answer;
                auto reply = std::make_unique<clientService::RoomInfoReply>();
                reply->set_tcphost(host.toStdString());
                reply->mutable_room()->set_displayname("Demo");
                answer.reply = std::move(reply);
                return answer;
            });
    }

    // Short intervals, so that retries, pings and the wait after a close message take 50 ms each.
    // The ones not set here, the watchdog among them, keep their defaults; tests that need others
    // adjust the returned copy.
    UserStreamIntervals fastIntervals() const
    {
        UserStreamIntervals intervals;
        intervals.reconnect = std::chrono::milliseconds(50);
        intervals.ping = std::chrono::milliseconds(50);
        intervals.closeReply = std::chrono::milliseconds(50);
        return intervals;
    }

    // Filters what the server has received by one of the generated has_...() methods, passed as a
    // member pointer, and keeps the order of arrival. The events are copied, so the result stays
    // valid while the server goes on receiving.
    std::vector<clientService::TCPClientEvent> received(
        const TestServer& server, bool (clientService::TCPClientEvent::*has)() const) const
    {
        std::vector<clientService::TCPClientEvent> out;
        for (const auto& event : server.received) {
            if ((event.*has)()) {
                out.push_back(event);
            }
        }
        return out;
    }

    testplatform::Platform platform;
    // Atomic so that the RoomInfo handler can count from a thread other than the test's.
    std::atomic<int> roomInfoCalls { 0 };
};

} // namespace

// Walks one connection through its whole life and checks each message on the wire: hello, join,
// state updates, pings, requests, close. At the end it searches the captured log for the join
// token.
TEST_F(UserStreamConnection, HelloJoinStatePingAndClose)
{
    TestServer server;
    answerRoomInfo(server.host());
    // A QPointer because the service deletes itself once its shutdown is complete; the pointer
    // turning null is how the tests see the end.
    QPointer<UserStreamService> service
        = new UserStreamService(platform.channel(), "secret-join-token", "demo-room", 4321, fastIntervals());
    QSignalSpy status(service.data(), &UserStreamService::statusChanged);
    QSignalSpy rooms(service.data(), &UserStreamService::roomsUpdated);
    // Called before the event loop has run, so nothing has been sent yet. The subroom travels
    // inside the join request; once joined, the same call sends a separate subroomJoin message, as
    // with "group-2" below.
    service->joinSubroom("group-1");

    // The client sends the hello and the join without waiting for a participant update, so two
    // messages arrive while the server is still silent.
    ASSERT_TRUE(spinUntil([&] { return server.received.size() >= 2; }));
    EXPECT_EQ(rooms.count(), 1);
    const auto& hello = server.received[0];
    ASSERT_TRUE(hello.has_hello());
    EXPECT_EQ(hello.hello().clientversion(), buildinfo::buildNumber());
    EXPECT_EQ(hello.hello().ostype(), utils::osName().toStdString());
    EXPECT_EQ(hello.hello().ostype(), "linux");
    EXPECT_EQ(hello.hello().osname(), sysinfo::osPrettyInfo().productName.toStdString());
    EXPECT_TRUE(hello.hello().has_capabilities());
    EXPECT_FALSE(hello.hello().capabilities().mediaservervideo());
    // A special deploy channel replaces the usual name, which is the environment followed by
    // "-stable".
    const QString special = buildinfo::specialDeployChannel();
    EXPECT_EQ(QString::fromStdString(hello.hello().deploychannel()),
        special.isEmpty() ? buildinfo::environment() + "-stable" : special);
    EXPECT_EQ(hello.accessinfo().accesstoken(), "secret-join-token");
    const auto& join = server.received[1];
    ASSERT_TRUE(join.has_userstreamrequest());
    EXPECT_EQ(join.userstreamrequest().roomid(), "demo-room");
    EXPECT_EQ(join.userstreamrequest().subroomid(), "group-1");
    EXPECT_EQ(join.userstreamrequest().stageappearancetime(), 4321);
    // Each message carries a request id of its own.
    EXPECT_NE(hello.accessinfo().requestid(), join.accessinfo().requestid());

    // The first participant update joins: a state update goes out, then pings follow.
    server.send(userUpdate("ada", true));
    ASSERT_TRUE(spinUntil(
        [&] { return received(server, &clientService::TCPClientEvent::has_pingrequest).size() >= 2; }));
    ASSERT_EQ(status.count(), 1);
    const auto states = received(server, &clientService::TCPClientEvent::has_userstateupdate);
    ASSERT_GE(states.size(), 1u);
    EXPECT_EQ(states[0].userstateupdate().state(), common::CONNECTED);

    // Both calls send an update at once. With the one sent on joining that makes three, and the
    // last must show the break as well as the bandwidth mode: every update carries the full state,
    // not just the change.
    service->setCoffeeBreak(true);
    service->setBandwidthMode(BandwidthManager::Minimum);
    ASSERT_TRUE(spinUntil(
        [&] { return received(server, &clientService::TCPClientEvent::has_userstateupdate).size() >= 3; }));
    const auto later = received(server, &clientService::TCPClientEvent::has_userstateupdate);
    EXPECT_EQ(later.back().userstateupdate().state(), common::ON_BREAK);
    EXPECT_EQ(later.back().userstateupdate().bandwidthmode(), clientService::MINIMUM);

    service->sendMediaServerListsRequest();
    service->joinSubroom("group-2");
    ASSERT_TRUE(spinUntil([&] {
        return !received(server, &clientService::TCPClientEvent::has_mediaserverlistrequest).empty()
            && !received(server, &clientService::TCPClientEvent::has_subroomjoin).empty();
    }));

    service->shutdown(ShutdownReason::Quitting);
    ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
    const auto closes = received(server, &clientService::TCPClientEvent::has_userstreamclose);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].userstreamclose().reason(), clientService::QUITTING);
    // This server leaves the stream open after the close message: the client ends it itself.
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("server did not end the user stream after the close message, aborting it")
                  .size(),
        1u);
    // The second status, false, reports the end of the connection that the first one announced.
    ASSERT_EQ(status.count(), 2);
    EXPECT_FALSE(status[1][0].toBool());

    // The token travels only by its size.
    for (const CapturedRecord& record : LogCapture::instance().records()) {
        // Searches messages and field values of all captured lines, and for fields the base64 form
        // of the token too.
        EXPECT_EQ(record.message.find("secret-join-token"), std::string::npos);
        for (const auto& field : record.fields) {
            EXPECT_EQ(field.value.find("secret-join-token"), std::string::npos) << record.message;
            EXPECT_EQ(field.value.find(QByteArray("secret-join-token").toBase64().toStdString()),
                std::string::npos);
        }
    }
    // "secret-join-token" has 17 characters.
    EXPECT_EQ(LogCapture::instance().find("sending auth message (join message)")->field("tokenSize"), "17");
}

TEST_F(UserStreamConnection, CloseMessageArrivesWhileTheServerKeepsSending)
{
    // Data still on its way to the client when it closes must not cost the server the close
    // message: a few rounds, the server sending all the while. This server ends the stream on the
    // close message, so the client's own close never comes into it.
    UserStreamIntervals intervals = fastIntervals();
    // With an hour to wait, the client will not abort by itself during the test. If the close
    // message were lost, the service would stay alive and the wait for it to vanish would fail,
    // instead of the abort hiding the loss.
    intervals.closeReply = std::chrono::hours(1);
    for (int round = 0; round < 5; ++round) {
        TestServer server;
        server.endOnClose = true;
        answerRoomInfo(server.host());
        QPointer<UserStreamService> service
            = new UserStreamService(platform.channel(), "token", "demo-room", 0, intervals);
        QSignalSpy status(service.data(), &UserStreamService::statusChanged);
        ASSERT_TRUE(spinUntil([&] { return server.received.size() >= 2; }));
        server.send(userUpdate("ada", true));
        ASSERT_TRUE(spinUntil([&] { return status.count() >= 1; }));
        QTimer flood;
        // Keeps unread data on its way to the client during the shutdown. An interval of 0 fires
        // on every pass of the event loop, each time with 20 participant updates.
        QObject::connect(&flood, &QTimer::timeout, [&] {
            for (int i = 0; i < 20; ++i) {
                server.send(userUpdate("u" + std::to_string(i), false));
            }
        });
        flood.start(0);
        // Hello and join were the first two messages. Waiting for the third ensures that the close
        // is not mixed up with the client's own joining.
        ASSERT_TRUE(spinUntil([&] { return server.received.size() >= 3; })); // the state update
        service->shutdown(ShutdownReason::Quitting);
        ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
        flood.stop();
        const auto closes = received(server, &clientService::TCPClientEvent::has_userstreamclose);
        ASSERT_EQ(closes.size(), 1u) << "round " << round;
        EXPECT_EQ(closes[0].userstreamclose().reason(), clientService::QUITTING);
        // The capture is not cleared between rounds, so this and the next check cover all rounds
        // up to this one.
        EXPECT_TRUE(LogCapture::instance().withMessage("user stream service socket error").empty());
        EXPECT_TRUE(
            LogCapture::instance()
                .withMessage("server did not end the user stream after the close message, aborting it")
                .empty());
    }
}

// A server whose key is not pinned must get no data, and the client keeps trying without raising
// an error code.
TEST_F(UserStreamConnection, SecondKeyFailsThePinAndRetries)
{
    TestServer server(true);
    answerRoomInfo(server.host());
    QPointer<UserStreamService> service
        = new UserStreamService(platform.channel(), "token", "demo-room", 0, fastIntervals());
    QSignalSpy infos(service.data(), qOverload<ErrorInfo>(&UserStreamService::serviceError));
    QSignalSpy codes(service.data(), qOverload<ServiceError::Code>(&UserStreamService::serviceError));
    // Waiting for the second failure proves a retry, not just a refusal.
    ASSERT_TRUE(spinUntil(
        [&] { return LogCapture::instance().withMessage("certificate failed pin test").size() >= 2; }));
    // The address is asked for again on each attempt, so a client can be led to another server by
    // a changed answer.
    EXPECT_GE(roomInfoCalls.load(), 2);
    // The pin is checked before the hello is sent, so the join token never reaches this server.
    EXPECT_EQ(server.rawBytes, 0);
    EXPECT_EQ(codes.count(), 0);
    service->shutdown(ShutdownReason::Quitting);
    ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
}

// Sends an impossible length over a real connection: the client has to drop it, connect again and
// join from the start.
TEST_F(UserStreamConnection, OversizedLengthDisconnectsAndReconnects)
{
    TestServer server;
    answerRoomInfo(server.host());
    QPointer<UserStreamService> service
        = new UserStreamService(platform.channel(), "token", "demo-room", 0, fastIntervals());
    QSignalSpy reconnected(service.data(), &UserStreamService::socketReconnected);
    QSignalSpy channelChanges(service.data(), &UserStreamService::deployChannelChanged);
    service->setDeployChannel(DeployChannel::Beta);
    // Setting the same channel again is no change and emits nothing, hence the count of 1.
    service->setDeployChannel(DeployChannel::Beta);
    EXPECT_EQ(channelChanges.count(), 1);
    ASSERT_TRUE(spinUntil([&] { return server.received.size() >= 2; }));
    // A special deploy channel takes the place of the chosen one, so the "-beta" name can be
    // checked only without it.
    if (buildinfo::specialDeployChannel().isEmpty()) {
        EXPECT_EQ(QString::fromStdString(server.received[0].hello().deploychannel()),
            buildinfo::environment() + "-beta");
    }
    server.send(userUpdate("ada", true));
    server.sendRaw(lengthPrefix(0xFFFFFFFFu));
    // Five messages are hello, join and state update on the first connection, then hello and join
    // on the second. A ping in between would shift the positions, so the check below accepts the
    // hello at either of two places.
    ASSERT_TRUE(spinUntil([&] { return server.connections >= 2 && server.received.size() >= 5; }));
    EXPECT_EQ(LogCapture::instance().withMessage("exception from extractMsg").size(), 1u);
    EXPECT_GE(reconnected.count(), 1);
    // The new connection starts clean with a hello and a join.
    EXPECT_TRUE(server.received[server.received.size() - 2].has_hello()
        || server.received[server.received.size() - 3].has_hello());
    service->shutdown(ShutdownReason::ChangingRoom);
    ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
}

// A connection that is open but silent has to be given up by the client itself.
TEST_F(UserStreamConnection, WatchdogEndsASilentConnection)
{
    TestServer server;
    answerRoomInfo(server.host());
    UserStreamIntervals intervals = fastIntervals();
    intervals.watchdog = std::chrono::milliseconds(300);
    // Keeps the client from connecting again during the checks, so the loss and the error reported
    // belong to this one connection.
    intervals.reconnect = std::chrono::milliseconds(3600000);
    QPointer<UserStreamService> service
        = new UserStreamService(platform.channel(), "token", "demo-room", 0, intervals);
    QSignalSpy lost(service.data(), &UserStreamService::connectionLost);
    QSignalSpy infos(service.data(), qOverload<ErrorInfo>(&UserStreamService::serviceError));
    ASSERT_TRUE(spinUntil([&] { return server.received.size() >= 2; }));
    // A truncated frame, then silence.
    server.sendRaw(lengthPrefix(20) + QByteArray(5, '\0'));
    // The nine bytes received are an unfinished frame; holding them does not keep the watchdog
    // from ending the connection.
    ASSERT_TRUE(spinUntil([&] { return lost.count() >= 1; }));
    EXPECT_EQ(lost[0][0].toString(), "WatchdogTimeout");
    bool watchdogReport = false;
    // Looks for the watchdog's report among all the errors instead of expecting it to be first or
    // alone.
    for (const auto& args : infos) {
        const ErrorInfo info = args[0].value<ErrorInfo>();
        watchdogReport = watchdogReport || (info.status == "watchdogTimeout" && info.service == "userStream");
    }
    EXPECT_TRUE(watchdogReport);
    service->shutdown(ShutdownReason::Quitting);
    ASSERT_TRUE(spinUntil([&] { return service.isNull(); }));
}

// Runs the service the way ServiceHandler does, created by a factory and ended by a callback, and
// checks that it lives on another thread and still sends its close message.
TEST_F(UserStreamConnection, RunsOnTheHandlersThreadAndClosesOnRemoval)
{
    TestServer server;
    answerRoomInfo(server.host());
    // The handler gets a pointer to this object's registry. Declared first, it outlives the
    // handler, and so do `made` and `joined`, which the callbacks hold by reference.
    ShutdownHandler shutdown(nullptr);
    QPointer<UserStreamService> made;
    // Written on the service's thread and read by the test's spin loop, so it has to be atomic.
    std::atomic<bool> joined { false };
    ServiceHandler handler(
        &shutdown.registry(), QStringLiteral("userService"),
        [&]() -> QObject* {
            made = new UserStreamService(platform.channel(), "token", "demo-room", 0, fastIntervals());
            QObject::connect(
                made.data(), &UserStreamService::statusChanged, made.data(),
                [&](bool connected) { joined = connected; }, Qt::DirectConnection);
            return made.data();
        },
        [](QObject* service) {
            // Ends the service through shutdown() and not by deleting it; a plain delete would
            // skip the close message that is checked at the end.
            static_cast<UserStreamService*>(service)->shutdown(ShutdownReason::Quitting);
        });
    QSignalSpy finished(&handler, &ServiceHandler::serviceFinished);
    handler.setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return server.received.size() >= 2; }));
    server.send(userUpdate("ada", true));
    ASSERT_TRUE(spinUntil([&] { return joined.load(); }));
    EXPECT_NE(made->thread(), QThread::currentThread());

    // Disabling the handler invokes the callback above. serviceFinished must then come once, and
    // by that time the server has to have the close message.
    handler.setEnabled(false);
    ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
    const auto closes = received(server, &clientService::TCPClientEvent::has_userstreamclose);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].userstreamclose().reason(), clientService::QUITTING);
}
