// The viewer's side of the sharer's pointer: what a UserInputReceiver shows of the states its
// stream delivers, which change signals each state gives, and a source that goes away.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "media/vandrel_stream.h"
#include "video/user_input_receiver.h"

namespace {

// Fields not named here keep the values UserInputMouseState gives them by default, so two states
// built from the same arguments compare equal.
UserInputMouseState state(bool left, bool right, bool other, QPointF relative)
{
    UserInputMouseState s;
    s.leftButton = left;
    s.rightButton = right;
    s.otherButton = other;
    s.relativePosition = relative;
    return s;
}

// The change signals of one delivered state, in the order they came.
std::vector<std::string> signalsOf(UserInputReceiver& receiver, const UserInputMouseState& s)
{
    std::vector<std::string> seen;
    // Ends the four connections when the function returns. Without it, a second call on the same
    // receiver would still run the earlier lambdas, which hold a reference to a list that is gone.
    QObject context;
    QObject::connect(&receiver, &UserInputReceiver::mousePositionRelativeChanged, &context,
        [&] { seen.emplace_back("position"); });
    QObject::connect(&receiver, &UserInputReceiver::mouseButtonLeftDownChanged, &context,
        [&] { seen.emplace_back("left"); });
    QObject::connect(&receiver, &UserInputReceiver::mouseButtonRightDownChanged, &context,
        [&] { seen.emplace_back("right"); });
    QObject::connect(&receiver, &UserInputReceiver::mouseButtonOtherDownChanged, &context,
        [&] { seen.emplace_back("other"); });
    // Everything lives on one thread, so the slots run inside this call and the list is complete
    // when it returns.
    receiver.mouseStateIn(s);
    return seen;
}

TEST(UserInputReceiver, EachStateGivesThePositionAndTheButtonsThatChanged)
{
    UserInputReceiver receiver;
    EXPECT_EQ(receiver.mousePositionRelative(), QPointF(-1.0, -1.0));
    EXPECT_FALSE(
        receiver.mouseButtonLeftDown() || receiver.mouseButtonRightDown() || receiver.mouseButtonOtherDown());
    // The rows share one receiver, so each expected list is the difference from the row before. In
    // the third row left goes from true to false while right and other go to true, which gives all
    // three button signals. In the last row left is already up, so only right and other follow the
    // position.
    struct Row {
        const char* name;
        UserInputMouseState in;
        std::vector<std::string> expected;
    } rows[] = {
        { "unchanged: the position only", {}, { "position" } },
        { "left pressed", state(true, false, false, { 0.5, 0.25 }), { "position", "left" } },
        { "all three, in their order", state(false, true, true, { 0.5, 0.25 }),
            { "position", "left", "right", "other" } },
        { "held still", state(false, true, true, { 0.999, 0.0 }), { "position" } },
        { "dropped", {}, { "position", "right", "other" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(signalsOf(receiver, row.in), row.expected);
        EXPECT_EQ(receiver.mouseState(), row.in);
        EXPECT_EQ(receiver.mousePositionRelative(), row.in.relativePosition);
        EXPECT_EQ(receiver.mouseButtonLeftDown(), row.in.leftButton);
        EXPECT_EQ(receiver.mouseButtonRightDown(), row.in.rightButton);
        EXPECT_EQ(receiver.mouseButtonOtherDown(), row.in.otherButton);
    }
}

TEST(UserInputReceiver, FollowsItsSourceUntilItIsReplacedOrGoes)
{
    UserInputReceiver receiver;
    QSignalSpy sourceChanged(&receiver, &UserInputReceiver::sourceChanged);
    // On the heap, because the test deletes it halfway through while the receiver and the second
    // stream live on.
    auto* first = new VandrelStream(QUrl(QStringLiteral("vandrel://127.0.0.1:1/screen-1")), true);
    VandrelStream second(QUrl(QStringLiteral("vandrel://127.0.0.1:1/screen-2")), true);
    receiver.setSource(first);
    receiver.setSource(first);
    EXPECT_EQ(sourceChanged.size(), 1) << "the same source again changes nothing";

    const UserInputMouseState held = state(true, false, false, { 0.25, 0.75 });
    // Emitting the stream's signal from here drives the connection that setSource made.
    emit first->mouseStateOut(held);
    EXPECT_EQ(receiver.mouseState(), held);

    // Replaced: the old source's states no longer count.
    receiver.setSource(&second);
    // A default state would release the left button, so still reading the held state shows that
    // the first stream is disconnected.
    emit first->mouseStateOut({});
    EXPECT_EQ(receiver.mouseState(), held);
    const UserInputMouseState later = state(false, false, true, { 0.1, 0.1 });
    emit second.mouseStateOut(later);
    EXPECT_EQ(receiver.mouseState(), later);

    // The old source going changes nothing; the current one going leaves the last state.
    delete first;
    EXPECT_EQ(receiver.source(), &second);
    sourceChanged.clear();
    // A null object must not pass for the current source, which is still the second stream.
    receiver.sourceDestroyed(nullptr);
    EXPECT_TRUE(sourceChanged.isEmpty());
    {
        VandrelStream third(QUrl(QStringLiteral("vandrel://127.0.0.1:1/screen-3")), true);
        receiver.setSource(&third);
        emit third.mouseStateOut(held);
    }
    EXPECT_EQ(receiver.source(), nullptr);
    // One signal for setting the third stream and one for its destruction at the end of the block,
    // counted since the clear above.
    EXPECT_EQ(sourceChanged.size(), 2);
    EXPECT_EQ(receiver.mouseState(), held);
}

} // namespace
