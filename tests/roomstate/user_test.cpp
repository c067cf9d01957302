/*
 * Feeds UserInfo records and direct setter calls into a User and checks which signals come out, in
 * what order and with what arguments. The tests build a record, construct the User from it and
 * attach spies afterwards, so nothing emitted during construction is counted; many then edit the
 * record and pass it back through setUserInfo. Permission and hand writes are expected to leave as
 * request signals, with the value changing once a new record arrives, except for a clone's hand,
 * which changes at once. LogCapture is one shared instance, so tests that read it clear it right
 * before the step they measure.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "roomstate/user.h"
#include "roomstate_test_util.h"

namespace {

// Records the names of a participant's record-driven signals in the order they are emitted.
struct SignalOrder {
    // The lambdas capture this, so the recorder has to stay at one address while connected.
    // Declaring it after the user in a test means it is destroyed first, and its connections go
    // with it.
    explicit SignalOrder(User* user)
    {
// The stringized signal name is what lands in the list, so expected values are spelled exactly
// like the signals. Recorder and user live in the same thread, so each name is appended during the
// emit and no event loop is needed.
#define RECORD(signal) QObject::connect(user, &User::signal, &context, [this] { names << #signal; })
        RECORD(vipChanged);
        RECORD(adminChanged);
        RECORD(canPromoteChanged);
        RECORD(canScreenshareChanged);
        RECORD(audioAllowedChanged);
        RECORD(videoAllowedChanged);
        RECORD(chatAllowedChanged);
        RECORD(joinAllowedChanged);
        RECORD(inWaitingRoomChanged);
        RECORD(userSourceChanged);
        RECORD(bandwidthModeChanged);
        RECORD(spectatorChanged);
        RECORD(nameChanged);
        RECORD(cityChanged);
        RECORD(interpreterChanged);
        RECORD(initialsChanged);
        RECORD(subroomIdChanged);
        RECORD(stateChanged);
        RECORD(stageAppearanceTimeChanged);
        RECORD(handStateChangeTimeChanged);
        RECORD(handStateChanged);
        RECORD(requestHandStateChange);
        RECORD(permissionChangeDesired);
        RECORD(mutedChanged);
        RECORD(outputVolumeChanged);
#undef RECORD
        // These two signals belong to the separate capabilities object, which the macro cannot
        // reach. Appending to the same list shows where they fall relative to the user's own
        // signals.
        QObject::connect(user->capabilities(), &UserCapabilities::canSendVideoChanged, &context,
            [this] { names << "canSendVideoChanged"; });
        QObject::connect(user->capabilities(), &UserCapabilities::canReceiveTextMessagesChanged, &context,
            [this] { names << "canReceiveTextMessagesChanged"; });
    }
    // Receiver of all the connections; Qt drops them when it is destroyed, so no lambda runs on a
    // dead recorder.
    QObject context;
    QStringList names;
};

// Changes every listed field in one record to pin the emission order, then sends the same record
// again to show that unchanged fields stay silent.
TEST(UserTest, RecordAppliedFieldByFieldInOrder)
{
    LogCapture& logs = LogCapture::instance();
    UserInfo start = makeUser("u1", "Ann");
    // Both flags start off so that switching them on also flips the derived spectator flag.
    start.audioAllowed = false;
    start.videoAllowed = false;
    User user(start, {}, nullptr);
    SignalOrder order(&user);

    UserInfo next = start;
    next.vip = true;
    next.admin = true;
    next.canPromote = true;
    next.canScreenshare = true;
    next.audioAllowed = true;
    next.videoAllowed = true;
    next.chatAllowed = true;
    next.joinAllowed = true;
    next.inWaitingRoom = true;
    next.source = UserSource::DialIn;
    next.bandwidthMode = UserBandwidthMode::Reduced;
    next.name = "Anna";
    // One field, two signals: the city itself changes, and this exact value also turns on the
    // derived interpreter flag.
    next.city = "INTERPRETER";
    next.initials = "AN";
    next.subroomId = "s1";
    next.state = UserState::OnBreak;
    next.stageAppearanceTime = 7;
    next.handStateChangeTime = 8;
    next.handState = UserHandState::Raised;
    next.fake = true;
    logs.clear();
    user.setUserInfo(next);

    // Comparing joined strings makes a failure print the whole sequence. requestHandStateChange,
    // permissionChangeDesired, mutedChanged and outputVolumeChanged are recorded too but not
    // listed, so applying a record must not emit them.
    EXPECT_EQ(order.names.join(',').toStdString(),
        QStringList(
            { "vipChanged", "adminChanged", "canPromoteChanged", "canScreenshareChanged",
                "audioAllowedChanged", "videoAllowedChanged", "chatAllowedChanged", "joinAllowedChanged",
                "inWaitingRoomChanged", "userSourceChanged", "bandwidthModeChanged", "spectatorChanged",
                "nameChanged", "cityChanged", "interpreterChanged", "initialsChanged", "subroomIdChanged",
                "stateChanged", "stageAppearanceTimeChanged", "handStateChangeTimeChanged",
                "handStateChanged", "canSendVideoChanged", "canReceiveTextMessagesChanged" })
            .join(',')
            .toStdString());
    EXPECT_TRUE(user.interpreter());
    EXPECT_FALSE(user.fake()) << "the fake flag of a known participant stays";
    const auto warning = logs.find("existing user received updated fake flag");
    ASSERT_TRUE(warning.has_value());
    EXPECT_EQ(warning->field("newFake"), "yes");
    EXPECT_EQ(logs.find("user canVoice flag changed")->field("canVoice"), "yes");
    EXPECT_EQ(logs.find("user state changed")->field("state"), "OnBreak");
    // The record grants videoAllowed, but its dial-in source still takes the video capability
    // away.
    EXPECT_FALSE(user.capabilities()->canSendVideo());

    order.names.clear();
    logs.clear();
    // The refused fake value was not stored, so it still differs from the record and is the one
    // thing noticed on this second pass.
    user.setUserInfo(next);
    EXPECT_TRUE(order.names.isEmpty()) << order.names.join(',').toStdString();
    // Only the refused fake flag is reported again.
    EXPECT_EQ(logs.messages(), std::vector<std::string> { "existing user received updated fake flag" })
        << logs.dump();
}

// A user is a spectator when neither audio nor video is allowed. Video starts off, so losing audio
// is enough to become one.
TEST(UserTest, SpectatorFollowsAudioAndVideo)
{
    UserInfo info = makeUser("u1");
    info.videoAllowed = false;
    User user(info, {}, nullptr);
    SignalOrder order(&user);
    info.audioAllowed = false;
    user.setUserInfo(info);
    EXPECT_EQ(order.names.join(',').toStdString(), "audioAllowedChanged,spectatorChanged");
    order.names.clear();
    // Both flags return in one record, and spectatorChanged is expected once, after both, rather
    // than after the first flag.
    info.audioAllowed = true;
    info.videoAllowed = true;
    user.setUserInfo(info);
    EXPECT_EQ(
        order.names.join(',').toStdString(), "audioAllowedChanged,videoAllowedChanged,spectatorChanged");
}

// The match is case-sensitive: the upper-case spelling used in the first test counts, this
// lower-case one does not.
TEST(UserTest, InterpreterIsExactCity)
{
    UserInfo info = makeUser("u1");
    info.city = "interpreter";
    User user(info, {}, nullptr);
    EXPECT_FALSE(user.interpreter());
}

// Writing a permission property emits the permission type and the wanted value but leaves the
// local value alone, so vip still reads false afterwards. Asking for a value already held emits
// nothing, hence one signal for two writes.
TEST(UserTest, PermissionWritesAreRequests)
{
    User user(makeUser("u1"), {}, nullptr);
    QSignalSpy desired(&user, &User::permissionChangeDesired);
    user.setProperty("vip", true);
    user.setProperty("audioAllowed", true); // already held
    ASSERT_EQ(desired.count(), 1);
    EXPECT_EQ(desired.at(0).at(0).value<UserPermissionType>(), UserPermissionType::Vip);
    EXPECT_TRUE(desired.at(0).at(1).toBool());
    EXPECT_FALSE(user.vip());
}

TEST(UserTest, HandTransitions)
{
    struct Case {
        const char* name;
        UserHandState::State from;
        // When true, the user asks for the new state before the record brings it, so the change
        // reads as the answer to that request.
        bool requestFirst;
        UserHandState::State to;
        bool loweredByModerator;
        bool becameVisible;
        bool wasRaisedBefore;
    };
    // The first and third rows make the same move from Raised to Lowered; only the earlier request
    // decides whether the moderator gets the credit.
    const Case cases[] = {
        { "lowered by moderator", UserHandState::Raised, false, UserHandState::Lowered, true, false, true },
        { "raised from hidden", UserHandState::Hidden, false, UserHandState::Raised, false, true, false },
        { "lowered on request", UserHandState::Raised, true, UserHandState::Lowered, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserInfo info = makeUser("u1");
        info.handState = c.from;
        User user(info, {}, nullptr);
        QSignalSpy changed(&user, &User::handStateChanged);
        if (c.requestFirst) {
            user.setHandState(c.to);
        }
        info.handState = c.to;
        user.setUserInfo(info);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).value<UserHandState::State>(), c.to);
        EXPECT_EQ(changed.at(0).at(1).toBool(), c.loweredByModerator);
        EXPECT_EQ(changed.at(0).at(2).toBool(), c.becameVisible);
        EXPECT_EQ(changed.at(0).at(3).toBool(), c.wasRaisedBefore);
    }
}

// A clone's hand sends no request: the setter applies the state, stamps the time and leaves
// nothing pending.
TEST(UserTest, CloneHandChangesAtOnce)
{
    UserInfo info = makeUser("c1");
    info.clone = true;
    User user(info, {}, nullptr);
    QSignalSpy requests(&user, &User::requestHandStateChange);
    QSignalSpy changed(&user, &User::handStateChanged);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    user.setHandState(UserHandState::Raised);
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(user.handState(), UserHandState::Raised);
    EXPECT_GE(user.handStateChangeTime(), before);
    EXPECT_FALSE(user.handChangePending());
}

// Both records still say Raised while the state moves from Kicked to SystemError, yet the lowering
// request must go out just once.
TEST(UserTest, SelfHandLoweredOnceWhenKicked)
{
    UserInfo info = makeUser("me");
    info.self = true;
    info.handState = UserHandState::Raised;
    User user(info, {}, nullptr);
    QSignalSpy requests(&user, &User::requestHandStateChange);
    info.state = UserState::Kicked;
    user.setUserInfo(info);
    info.state = UserState::SystemError;
    user.setUserInfo(info);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).value<UserHandState::State>(), UserHandState::Lowered);
}

// A refused or dropped hand request gets no answer; without a limit the hand could never be
// changed again. After the wait a new request goes out, and a late lowering reads as the
// moderator's.
TEST(UserTest, DroppedHandRequestCanBeRepeatedAfterTheWait)
{
    EXPECT_EQ(User::defaultHandChangeTimeout, std::chrono::milliseconds(10000));
    LogCapture& logs = LogCapture::instance();
    // The zero limit is in force only while the user is constructed, so the test relies on the
    // limit being taken then. Restoring the default straight away keeps later tests unaffected.
    User::setHandChangeTimeoutForTesting(std::chrono::milliseconds(0));
    UserInfo info = makeUser("u1");
    info.handState = UserHandState::Lowered;
    User user(info, {}, nullptr);
    User::setHandChangeTimeoutForTesting(User::defaultHandChangeTimeout);
    QSignalSpy requests(&user, &User::requestHandStateChange);

    user.setHandState(UserHandState::Raised);
    // Swallowed because the first request is still pending.
    user.setHandState(UserHandState::Raised);
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(user.handChangePending());

    logs.clear();
    // The timeout fires from the event loop, so events are pumped by hand. The cap of 100 rounds
    // turns a timer that never fires into a failed check instead of a hang.
    for (int i = 0; i < 100 && user.handChangePending(); ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(user.handChangePending());
    EXPECT_EQ(logs.problems(),
        std::vector<std::string> { "no answer to the hand state change request, allowing a new one" });

    user.setHandState(UserHandState::Raised);
    EXPECT_EQ(requests.count(), 2);
}

// One change of source must withdraw both capabilities, with one signal for each.
TEST(UserTest, CapabilitiesFollowDialIn)
{
    UserInfo info = makeUser("u1");
    User user(info, {}, nullptr);
    QSignalSpy video(user.capabilities(), &UserCapabilities::canSendVideoChanged);
    QSignalSpy text(user.capabilities(), &UserCapabilities::canReceiveTextMessagesChanged);
    info.source = UserSource::DialIn;
    user.setUserInfo(info);
    EXPECT_EQ(video.count(), 1);
    EXPECT_EQ(text.count(), 1);
    EXPECT_FALSE(user.capabilities()->canSendVideo());
    EXPECT_FALSE(user.capabilities()->canReceiveTextMessages());
}

TEST(UserTest, VolumeFactorAndMute)
{
    User user(makeUser("u1"), {}, nullptr);
    EXPECT_TRUE(user.muted()) << "no audio media: nothing to play";
    QSignalSpy volume(&user, &User::outputVolumeChanged);
    // The difference from the starting factor of 1 is within float noise and must not count as a
    // change.
    user.setVolumeFactor(1.0000001f);
    EXPECT_EQ(volume.count(), 0);
    user.setVolumeFactor(0.0f);
    ASSERT_EQ(volume.count(), 1);
    EXPECT_FLOAT_EQ(volume.at(0).at(0).toFloat(), 0.0f);
    // A small step away from zero is still a real change, so the tolerance must not swallow it.
    user.setVolumeFactor(0.04f);
    EXPECT_FLOAT_EQ(volume.at(1).at(0).toFloat(), 0.04f);
    EXPECT_FLOAT_EQ(user.volumeFactor(), 0.04f);
}

// Calls the setter by name, which works only if the method is invokable and its enum argument
// matches. Error, Error, Connected gives two signals because the repeat is dropped.
TEST(UserTest, AudioDownstreamStateThroughTheMetaObject)
{
    User user(makeUser("u1"), {}, nullptr);
    QSignalSpy state(&user, &User::audioDownstreamStateChanged);
    ASSERT_TRUE(QMetaObject::invokeMethod(
        &user, "setAudioDownstreamState", Q_ARG(User::AudioDownstreamState, User::Error)));
    ASSERT_TRUE(QMetaObject::invokeMethod(
        &user, "setAudioDownstreamState", Q_ARG(User::AudioDownstreamState, User::Error)));
    ASSERT_TRUE(QMetaObject::invokeMethod(
        &user, "setAudioDownstreamState", Q_ARG(User::AudioDownstreamState, User::Connected)));
    ASSERT_EQ(state.count(), 2);
    EXPECT_EQ(state.at(1).at(0).value<User::AudioDownstreamState>(), User::Connected);
}

TEST(UserTest, TalkingAndLocalFlags)
{
    User user(makeUser("u1"), {}, nullptr);
    QSignalSpy talking(&user, &User::talkingChanged);
    user.setTalking(true);
    user.setTalking(true);
    EXPECT_EQ(talking.count(), 1);
    EXPECT_FALSE(user.screensharing());
    EXPECT_FALSE(user.hasFaceVideo());
    EXPECT_EQ(user.audioMedia(), nullptr);
    EXPECT_EQ(user.property("audioMediaUpstream").value<MediaStream*>(), nullptr);
    // Formatting a null user must give readable text, not a dereference.
    EXPECT_EQ(flog::detail::formatValue(static_cast<const User*>(nullptr)), "User[nullptr]");
}

} // namespace
