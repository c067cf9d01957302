/*
 * Checks how choosing an interpreter sets the playback volume of each participant, and how the
 * choice reacts when that interpreter pauses, loses audio or leaves. Participants are fed to the
 * user model as records; the manager watches that model and writes volume factors back onto the
 * users. A choice lost to a break or to missing audio is remembered and restored later, unless
 * another one was made meanwhile. One test uses the same fixture for the user model's own relay of
 * audio warnings.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/flog.h"
#include "roomstate/interpreter_manager.h"
#include "roomstate/user_model.h"
#include "roomstate_test_util.h"

namespace {

class InterpreterManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserInfo me = makeUser("me", "Me", "s");
        me.self = true;
        model.userUpdate(me);
        for (const char* id : { "x", "y" }) {
            UserInfo interpreter = makeUser(id, id, "s");
            // The city text is what marks an interpreter here: apart from id and name, these
            // records match Pat's, yet their volume starts at 0 and his at 1.
            interpreter.city = "INTERPRETER";
            model.userUpdate(interpreter);
        }
        model.userUpdate(makeUser("p", "Pat", "s"));
    }
    float factor(const char* id) { return model.getUserById(id)->volumeFactor(); }

    TestShutdown shutdown;
    // The order matters: the manager takes the model's address and the model takes the registry.
    // The manager is also built before SetUp adds users, so it has to handle participants that
    // arrive later.
    UserModel model { shutdown.registry(), nullptr };
    InterpreterManager manager { &model, nullptr };
};

TEST_F(InterpreterManagerTest, VolumeTable)
{
    // With nobody chosen, interpreters are silent and others play at full volume. With x chosen, x
    // plays at 1, the other interpreter stays at 0 and Pat drops to 0.04, faintly audible behind
    // the interpretation.
    EXPECT_FLOAT_EQ(factor("x"), 0.0f);
    EXPECT_FLOAT_EQ(factor("p"), 1.0f);

    QSignalSpy changed(&manager, &InterpreterManager::activeInterpreterChanged);
    manager.setActiveInterpreter("x");
    // Repeating the choice must not signal again.
    manager.setActiveInterpreter("x");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FLOAT_EQ(factor("x"), 1.0f);
    EXPECT_FLOAT_EQ(factor("y"), 0.0f);
    EXPECT_FLOAT_EQ(factor("p"), 0.04f);

    manager.setActiveInterpreter(QString());
    EXPECT_FLOAT_EQ(factor("x"), 0.0f);
    EXPECT_FLOAT_EQ(factor("p"), 1.0f);
}

TEST_F(InterpreterManagerTest, StepsAsideOnBreakAndReturns)
{
    manager.setActiveInterpreter("x");
    UserInfo x = model.getUserById("x")->userInfo();
    x.state = UserState::OnBreak;
    model.userUpdate(x);
    // The break clears the active id, but x is remembered and becomes active again on
    // reconnecting.
    EXPECT_EQ(manager.activeInterpreter(), "");
    x.state = UserState::Connected;
    model.userUpdate(x);
    EXPECT_EQ(manager.activeInterpreter(), "x");

    x.state = UserState::OnBreak;
    model.userUpdate(x);
    // A choice made while x is away replaces the remembered one, so the return of x must not take
    // over from y.
    manager.setActiveInterpreter("y");
    x.state = UserState::Connected;
    model.userUpdate(x);
    EXPECT_EQ(manager.activeInterpreter(), "y");
}

TEST_F(InterpreterManagerTest, AudioLossAndReturn)
{
    // The interpreter's audio comes and goes with the streams its records announce.
    const UserInfo x = model.getUserById("x")->userInfo();
    MediaStreamInfo audio;
    audio.id = "a";
    audio.url = QUrl("media://127.0.0.1:1/a");
    audio.content = StreamContent::Audio;
    audio.dir = StreamDir::Downstream;
    model.userUpdate(x, { audio });
    manager.setActiveInterpreter("x");
    // The same record with an empty stream list stands for lost audio; announcing the stream again
    // restores the choice.
    model.userUpdate(x, {});
    EXPECT_EQ(manager.activeInterpreter(), "");
    model.userUpdate(x, { audio });
    EXPECT_EQ(manager.activeInterpreter(), "x");
    drainEvents();
}

TEST_F(InterpreterManagerTest, UserModelRelaysTheJitterWarningsOfOthersAudio)
{
    MediaStreamInfo audio;
    audio.id = "a";
    audio.url = QUrl("media://127.0.0.1:1/a");
    audio.content = StreamContent::Audio;
    audio.dir = StreamDir::Downstream;
    QSignalSpy warnings(&model, &UserModel::jitterBufferDepthWarning);
    model.userUpdate(model.getUserById("p")->userInfo(), { audio });
    model.userUpdate(model.getUserById("me")->userInfo(), { audio });
    UserMedia* others = model.getUserById("p")->audioMedia();
    UserMedia* own = model.getUserById("me")->audioMedia();
    // Both media objects exist only because the updates above announced an audio stream; they are
    // checked before signals are emitted on them.
    ASSERT_TRUE(others && own);
    emit others->jitterBufferDepthWarning(25);
    emit own->jitterBufferDepthWarning(30);
    // Both users emitted, but only the other's value 25 is relayed; the warning on the user's own
    // audio is dropped.
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.at(0).at(0).toInt(), 25);
    drainEvents();
}

TEST_F(InterpreterManagerTest, ActiveInterpreterLeaving)
{
    manager.setActiveInterpreter("x");
    model.userLeft("x");
    EXPECT_EQ(manager.activeInterpreter(), "");
    drainEvents();
}

TEST(InterpreterManagerConstructionTest, NullModelThrows)
{
    try {
        InterpreterManager manager(nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "a valid UserModel must be given while constructing InterpreterManager");
    }
}

} // namespace
