// GlobalKeyListener, KeyCombinationListener and KeyRecorder over a hook of the test's own: the
// registrations, the hook's life, the press and release rules and the display texts.

#include <QCoreApplication>
#include <QKeySequence>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "appservices/global_key_listener.h"
#include "appservices/key_combination_listener.h"
#include "appservices/key_recorder.h"
#include "log_capture.h"
#include "spin_until.h"

namespace {

// Drives the listener by hand: the fixture gives a GlobalKeyListener a FakeHook that notes in a
// HookState whether it is installed and how often that was tried, and that refuses on request. Key
// events enter through onKeyEvent and leave as keyDown and keyUp signals, which reach the spies
// within the same call. The combination and recorder tests never hand their object a listener, yet
// drive it through the fixture's one. These objects hear of keys through queued deliveries, so
// settle() has to run between an injected key and a look at their state.
struct HookState {
    bool refuse = false;
    bool installed = false;
    int installs = 0;
    GlobalKeyListener* owner = nullptr;
};

class FakeHook : public GlobalKeyHook {
public:
    // The hook disappears into the listener's unique_ptr, so it writes to a state outside itself
    // that the test can still read. That state must outlive the listener.
    explicit FakeHook(HookState& state)
        : _state(state)
    {
    }
    bool install(GlobalKeyListener& owner, QString& error) override
    {
        // Counted before the refusal, so a failed attempt shows up as well.
        ++_state.installs;
        if (_state.refuse) {
            // This text is expected again in the "error" field of the log record.
            error = QStringLiteral("refused by the test");
            return false;
        }
        _state.installed = true;
        _state.owner = &owner;
        return true;
    }
    // The owner pointer and the install count stay, so a hook that was put back is told from one
    // that was never removed by a higher count.
    void remove() override { _state.installed = false; }

private:
    HookState& _state;
};

class GlobalKeys : public ::testing::Test {
protected:
    // The capture is one shared instance; without this, records of an earlier test would spoil the
    // counts.
    void SetUp() override { LogCapture::instance().clear(); }

    // Runs the queued deliveries to the listener's users.
    static void settle() { QCoreApplication::processEvents(); }

    // Declared before the listener: members are destroyed in reverse order, so the listener and
    // its hook go while the state still exists.
    HookState hook;
    GlobalKeyListener listener { std::make_unique<FakeHook>(hook) };
};

TEST_F(GlobalKeys, RegistrationsAreCountedAndDriveTheHook)
{
    EXPECT_EQ(GlobalKeyListener::instance(), &listener);
    EXPECT_EQ(GlobalKeyListener::supportedKeys().size(), 55);
    EXPECT_EQ(listener.status(), GlobalKeyListener::Inactive);

    // F1 is not a supported key. The answer is false, but no hook is tried and the status stays
    // Inactive, not Failed.
    EXPECT_FALSE(listener.registerKey(Qt::Key_F1));
    EXPECT_EQ(hook.installs, 0);
    EXPECT_EQ(listener.status(), GlobalKeyListener::Inactive);

    // The first registration installs the hook and the second, through the int overload, only
    // raises the count: A goes 0, 1, 2, then 1 and 0 below, and the hook leaves with the last one.
    EXPECT_TRUE(listener.registerKey(Qt::Key_A));
    EXPECT_TRUE(listener.registerKey(static_cast<int>(Qt::Key_A)));
    EXPECT_EQ(listener.status(), GlobalKeyListener::Active);
    EXPECT_EQ(listener.registrationCount(Qt::Key_A), 2);
    listener.unregisterKey(Qt::Key_A);
    EXPECT_TRUE(hook.installed);
    // A key that was never counted must not take anything from A, whose count is still 1 here.
    listener.unregisterKey(Qt::Key_F1);
    listener.unregisterKey(Qt::Key_A);
    EXPECT_EQ(listener.registrationCount(Qt::Key_A), 0);
    EXPECT_FALSE(hook.installed);
    EXPECT_EQ(listener.status(), GlobalKeyListener::Inactive);

    // An empty list and a list of unsupported keys both answer false without trying the hook, so
    // installs is still the 1 from Key_A.
    EXPECT_FALSE(listener.registerKeys({}));
    EXPECT_FALSE(listener.registerKeys({ Qt::Key_F1, Qt::Key_Meta }));
    EXPECT_EQ(hook.installs, 1);
    // One supported key is enough for true: B and Space are counted and F1 is passed over. Space
    // alone then keeps the hook alive until it is unregistered too.
    EXPECT_TRUE(listener.registerKeys({ Qt::Key_F1, Qt::Key_B, Qt::Key_Space }));
    EXPECT_EQ(listener.registrationCount(Qt::Key_B), 1);
    EXPECT_EQ(listener.registrationCount(Qt::Key_F1), 0);
    listener.unregisterKeys({ Qt::Key_B });
    EXPECT_TRUE(hook.installed);
    listener.unregisterKeys({ Qt::Key_Space });
    EXPECT_FALSE(hook.installed);

    listener.registerKeys({ Qt::Key_C, Qt::Key_D });
    listener.unregisterAllKeys();
    EXPECT_EQ(listener.registrationCount(Qt::Key_C), 0);
    EXPECT_EQ(listener.status(), GlobalKeyListener::Inactive);
}

TEST_F(GlobalKeys, OneDownAndOneUpPerPressOfARegisteredKey)
{
    listener.registerKey(Qt::Key_A);
    QSignalSpy downs(&listener, &GlobalKeyListener::keyDown);
    QSignalSpy ups(&listener, &GlobalKeyListener::keyUp);

    // Of these six events only the third and the fifth may be reported: a down needs a registered
    // key that is up, and an up needs one that is down.
    listener.onKeyEvent(Qt::Key_B, true); // not registered
    listener.onKeyEvent(Qt::Key_A, false); // went down before the hook
    listener.onKeyEvent(Qt::Key_A, true);
    listener.onKeyEvent(Qt::Key_A, true); // auto-repeat
    listener.onKeyEvent(Qt::Key_A, false);
    listener.onKeyEvent(Qt::Key_A, false);
    // Asserted, because the lines below index into the spies.
    ASSERT_EQ(downs.size(), 1);
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(downs[0][0].value<Qt::Key>(), Qt::Key_A);
    EXPECT_EQ(ups[0][0].value<Qt::Key>(), Qt::Key_A);

    // Unregistering a held key forgets it silently.
    listener.onKeyEvent(Qt::Key_A, true);
    // The count of keyUp stays at 1, so code that unregisters a key while it is held cannot wait
    // for a release from the listener.
    listener.unregisterKey(Qt::Key_A);
    EXPECT_EQ(ups.size(), 1);
}

TEST_F(GlobalKeys, RefreshReleasesHeldKeysAndKeepsTheRegistrations)
{
    listener.registerKey(Qt::Key_Control);
    listener.registerKey(Qt::Key_Space);
    listener.registerKey(Qt::Key_Space);
    listener.onKeyEvent(Qt::Key_Control, true);
    // Attached after Control went down; Control is the only held key, so the refresh must give
    // exactly one release.
    QSignalSpy ups(&listener, &GlobalKeyListener::keyUp);

    listener.refreshRegisteredKeys();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0][0].value<Qt::Key>(), Qt::Key_Control);
    // The status follows the hook and not the counts: it is Inactive although Control, Space and
    // Space are still registered.
    EXPECT_FALSE(hook.installed);
    EXPECT_EQ(listener.status(), GlobalKeyListener::Inactive);
    EXPECT_EQ(listener.registrationCount(Qt::Key_Space), 2);

    // Until the next registration the keys are dead; then all of them are live again.
    QSignalSpy downs(&listener, &GlobalKeyListener::keyDown);
    // A registration of some other key brings the hook back for the kept ones too, which the event
    // for Space then shows.
    listener.registerKey(Qt::Key_Z);
    EXPECT_TRUE(hook.installed);
    // Sent through the pointer from the latest install, the way an installed hook reports a key.
    hook.owner->onKeyEvent(Qt::Key_Space, true);
    EXPECT_EQ(downs.size(), 1);

    // renewHook puts the hook back at once.
    listener.renewHook();
    // Space was held since the event above, so its release follows Control's as the second one.
    EXPECT_EQ(ups.size(), 2);
    EXPECT_TRUE(hook.installed);
    EXPECT_EQ(listener.status(), GlobalKeyListener::Active);
    EXPECT_EQ(listener.registrationCount(Qt::Key_Space), 2);
}

TEST_F(GlobalKeys, ARefusedHookAnswersFalseForTheRestOfTheRun)
{
    // Has to be set before the first registration, because that is when the hook is installed.
    hook.refuse = true;
    EXPECT_FALSE(listener.registerKey(Qt::Key_A));
    EXPECT_EQ(listener.status(), GlobalKeyListener::Failed);
    EXPECT_FALSE(listener.registerKey(Qt::Key_A));
    EXPECT_FALSE(listener.registerKeys({ Qt::Key_B }));
    // A false answer does not mean that nothing was counted. Both refused registrations of A are
    // in the count, whereas an unsupported key stays at 0.
    EXPECT_EQ(listener.registrationCount(Qt::Key_A), 2);

    // The hook would accept now, but Failed is final: neither dropping all keys nor registering
    // again leads to a second attempt, so installs stays 1.
    hook.refuse = false;
    listener.unregisterAllKeys();
    EXPECT_FALSE(listener.registerKey(Qt::Key_A));
    EXPECT_EQ(listener.status(), GlobalKeyListener::Failed);
    EXPECT_EQ(hook.installs, 1);

    const auto records = LogCapture::instance().withMessage("Could not SetWindowsHookEx() Keyboard events.");
    // Four registrations were answered with false, but the failure is logged once, at the single
    // attempt.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::error_level);
    EXPECT_EQ(records[0].field("error"), "refused by the test");
    EXPECT_TRUE(records[0].hasField("obj"));
    EXPECT_TRUE(LogCapture::instance().withMessage("key registered without a global key hook").empty());
}

TEST_F(GlobalKeys, AHookThatFailsLaterReleasesTheHeldKeys)
{
    listener.registerKey(Qt::Key_A);
    listener.onKeyEvent(Qt::Key_A, true);
    QSignalSpy ups(&listener, &GlobalKeyListener::keyUp);
    // The hook was installed and breaks afterwards. The listener takes it out and releases the
    // held A, so that no user is left with a key that seems stuck. This failure has a log message
    // of its own.
    listener.onHookFailed(QStringLiteral("connection to the X server lost"));
    EXPECT_EQ(listener.status(), GlobalKeyListener::Failed);
    EXPECT_FALSE(hook.installed);
    EXPECT_EQ(ups.size(), 1);
    EXPECT_FALSE(listener.registerKey(Qt::Key_B));
    const auto records = LogCapture::instance().withMessage("global key hook failed");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("error"), "connection to the X server lost");
}

TEST_F(GlobalKeys, ACombinationIsPressedWhileAllItsKeysAreHeld)
{
    KeyCombinationListener combination;
    QSignalSpy listChanged(&combination, &KeyCombinationListener::keyListChanged);
    QSignalSpy pressedSpy(&combination, &KeyCombinationListener::combinationPressed);
    QSignalSpy releasedSpy(&combination, &KeyCombinationListener::combinationReleased);
    QSignalSpy pressedChanged(&combination, &KeyCombinationListener::pressedChanged);
    const QList<int> ctrlSpace { Qt::Key_Control, Qt::Key_Space };

    combination.setKeyList(ctrlSpace);
    // Setting an equal list changes nothing: one keyListChanged, and Control is counted once, not
    // twice.
    combination.setKeyList(ctrlSpace);
    EXPECT_EQ(listChanged.size(), 1);
    EXPECT_EQ(listener.registrationCount(Qt::Key_Control), 1);

    listener.onKeyEvent(Qt::Key_Control, true);
    listener.onKeyEvent(Qt::Key_A, true); // outside the list, not registered
    settle();
    EXPECT_FALSE(combination.pressed());
    listener.onKeyEvent(Qt::Key_Space, true);
    settle();
    EXPECT_TRUE(combination.pressed());
    listener.onKeyEvent(Qt::Key_Space, false);
    settle();
    listener.onKeyEvent(Qt::Key_Space, true);
    settle();
    // Down, up and down of Space with Control held throughout give two presses and one release,
    // and therefore three changes of the pressed property.
    EXPECT_EQ(pressedSpy.size(), 2);
    EXPECT_EQ(releasedSpy.size(), 1);
    EXPECT_EQ(pressedChanged.size(), 3);

    // A new list while held: the old combination is released before the list changes.
    QList<QString> order;
    QObject::connect(
        &combination, &KeyCombinationListener::combinationReleased, [&] { order << "released"; });
    QObject::connect(&combination, &KeyCombinationListener::keyListChanged, [&] { order << "listChanged"; });
    // No settle() is needed, as both signals are sent inside setKeyList. The release still carries
    // the old list. The new list is registered entry by entry, so B counts 2.
    combination.setKeyList({ Qt::Key_B, Qt::Key_B });
    EXPECT_EQ(order, (QList<QString> { "released", "listChanged" }));
    EXPECT_EQ(releasedSpy.last()[0].value<QList<int>>(), ctrlSpace);
    EXPECT_EQ(listener.registrationCount(Qt::Key_Control), 0);
    EXPECT_EQ(listener.registrationCount(Qt::Key_B), 2);

    // A key listed twice never completes the combination.
    listener.onKeyEvent(Qt::Key_B, true);
    settle();
    EXPECT_FALSE(combination.pressed());

    // The empty list gives back both registrations of B. They were the last ones, so the hook goes
    // as well.
    combination.setKeyList({});
    EXPECT_EQ(listener.registrationCount(Qt::Key_B), 0);
    EXPECT_EQ(listener.status(), GlobalKeyListener::Inactive);
}

TEST_F(GlobalKeys, TheRefreshOfHeldPushToTalkKeysReleasesTheCombination)
{
    KeyCombinationListener combination;
    combination.setKeyList({ Qt::Key_Control, Qt::Key_Space });
    listener.onKeyEvent(Qt::Key_Control, true);
    listener.onKeyEvent(Qt::Key_Space, true);
    settle();
    ASSERT_TRUE(combination.pressed());
    listener.refreshRegisteredKeys();
    // The refresh sends keyUp for both held keys, but the combination only hears of them once the
    // queue has run.
    settle();
    EXPECT_FALSE(combination.pressed());
}

TEST_F(GlobalKeys, DestroyingAPressedCombinationReleasesIt)
{
    auto combination = std::make_unique<KeyCombinationListener>();
    combination->setKeyList({ Qt::Key_X });
    listener.onKeyEvent(Qt::Key_X, true);
    settle();
    ASSERT_TRUE(combination->pressed());
    QSignalSpy released(combination.get(), &KeyCombinationListener::combinationReleased);
    QSignalSpy pressedChanged(combination.get(), &KeyCombinationListener::pressedChanged);
    // The destructor itself sends both signals, so there is nothing to settle, and it gives back
    // the registration of X.
    combination.reset();
    EXPECT_EQ(released.size(), 1);
    EXPECT_EQ(pressedChanged.size(), 1);
    EXPECT_EQ(listener.registrationCount(Qt::Key_X), 0);
}

TEST_F(GlobalKeys, TheRecorderRegistersEveryKeyWhileEnabled)
{
    KeyRecorder recorder;
    QSignalSpy keysChanged(&recorder, &KeyRecorder::pressedKeysChanged);
    QSignalSpy pressed(&recorder, &KeyRecorder::keyPressed);
    QSignalSpy released(&recorder, &KeyRecorder::keyReleased);

    recorder.setEnabled(true);
    for (Qt::Key key : GlobalKeyListener::supportedKeys()) {
        EXPECT_EQ(listener.registrationCount(key), 1) << key;
    }
    listener.onKeyEvent(Qt::Key_Shift, true);
    listener.onKeyEvent(Qt::Key_A, true);
    // The listener swallows this repeated down, so the recorder reports two presses, not three.
    listener.onKeyEvent(Qt::Key_A, true);
    settle();
    EXPECT_EQ(recorder.pressedKeys(), (QVariantList { int(Qt::Key_Shift), int(Qt::Key_A) }));
    EXPECT_EQ(pressed.size(), 2);
    ASSERT_EQ(keysChanged.size(), 2);
    // The second argument is the list before the change: here it went from Shift to Shift and A.
    EXPECT_EQ(keysChanged[1][1].toList(), QVariantList { int(Qt::Key_Shift) });
    listener.onKeyEvent(Qt::Key_Shift, false);
    settle();
    EXPECT_EQ(recorder.pressedKeys(), QVariantList { int(Qt::Key_A) });
    EXPECT_EQ(released.size(), 1);

    // refresh renews the hook and leaves the counts as they were.
    const int installs = hook.installs;
    recorder.refresh();
    EXPECT_EQ(hook.installs, installs + 1);
    EXPECT_TRUE(hook.installed);
    for (Qt::Key key : GlobalKeyListener::supportedKeys()) {
        EXPECT_EQ(listener.registrationCount(key), 1) << key;
    }

    keysChanged.clear();
    listener.onKeyEvent(Qt::Key_B, true);
    settle();
    // The change caused by B is dropped, so that whatever the spy holds afterwards comes from
    // disabling.
    keysChanged.clear();
    recorder.setEnabled(false);
    EXPECT_TRUE(recorder.pressedKeys().isEmpty());
    // Disabling empties the list without a signal, so a user that follows only pressedKeysChanged
    // does not learn of it.
    EXPECT_TRUE(keysChanged.isEmpty());
    EXPECT_EQ(listener.registrationCount(Qt::Key_A), 0);
    EXPECT_EQ(listener.status(), GlobalKeyListener::Inactive);
}

TEST_F(GlobalKeys, KeyListsAsDisplayText)
{
    KeyRecorder recorder;
    // The input order must not show in the text: modifiers come first, Ctrl before Shift, then the
    // other keys, so B, A, Alt becomes Alt+A+B. A dead key shows as its bare accent, and no keys
    // give an empty text.
    const struct {
        QVariantList keys;
        QString separator;
        QString text;
    } cases[] = {
        { { int(Qt::Key_A), int(Qt::Key_Shift) }, QStringLiteral(" + "), QStringLiteral("Shift + A") },
        { { int(Qt::Key_Shift), int(Qt::Key_A), int(Qt::Key_Control) }, QStringLiteral(" + "),
            QStringLiteral("Ctrl + Shift + A") },
        { { int(Qt::Key_B), int(Qt::Key_A), int(Qt::Key_Alt) }, QStringLiteral("+"),
            QStringLiteral("Alt+A+B") },
        { { int(Qt::Key_Dead_Circumflex), int(Qt::Key_Control) }, QStringLiteral("-"),
            QStringLiteral("Ctrl-^") },
        { {}, QStringLiteral(" + "), QString() },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recorder.keyList2String(c.keys, c.separator), c.text) << c.text.toStdString();
    }
    const QVariantList shiftACtrl { int(Qt::Key_Shift), int(Qt::Key_A), int(Qt::Key_Control) };
    // The sequence may come as text, as a QKeySequence or as a plain key number. The order of the
    // list does not matter, but the keys must match completely: Ctrl+A is not equal to a list that
    // also holds Shift.
    EXPECT_TRUE(recorder.isKeySequenceEqual(QStringLiteral("Ctrl+Shift+A"), shiftACtrl));
    EXPECT_TRUE(recorder.isKeySequenceEqual(
        QVariant::fromValue(QKeySequence(QStringLiteral("Ctrl+Shift+A"))), shiftACtrl));
    EXPECT_FALSE(recorder.isKeySequenceEqual(QStringLiteral("Ctrl+A"), shiftACtrl));
    EXPECT_TRUE(recorder.isKeySequenceEqual(int(Qt::Key_A), { int(Qt::Key_A) }));
}

} // namespace
