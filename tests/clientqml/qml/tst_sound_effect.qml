import QtQuick
import QtTest
import Korvanta.Components

// A sound effect drops a second start within its 200 ms cool-down, stop() ends the cool-down, and
// a notification sound stays silent while the notification style is off.
TestCase {
    id: testCase
    name: "SoundEffect"

    // The main window as the effect sees it: the notification style setting.
    QtObject {
        id: app
        property QtObject settings: QtObject {
            property QtObject notificationStyle: QtObject {
                id: notificationStyle
                property int value: 1
            }
        }
    }

    Component {
        id: effectComponent
        SoundEffect {
            filename: "qrc:/qt/qml/Korvanta/Assets/Sounds/notification_generic.wav"
        }
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "played" }
    }

    function init() {
        notificationStyle.value = 1
    }

    function makeEffect(properties) {
        const effect = createTemporaryObject(effectComponent, testCase, properties || {})
        verify(effect)
        const spy = createTemporaryObject(spyComponent, testCase, { target: effect })
        return { effect: effect, spy: spy }
    }

    function test_coolDownDropsRepeatedStarts() {
        const sound = makeEffect()
        const start = Date.now()
        sound.effect.play()
        sound.effect.play()
        sound.effect.play()
        compare(sound.spy.count, 1)
        tryVerify(function () {
            sound.effect.play()
            return sound.spy.count === 2
        }, 3000)
        const elapsed = Date.now() - start
        verify(elapsed >= 200, "second start after " + elapsed + " ms")
    }

    function test_stopEndsTheCoolDown() {
        const sound = makeEffect()
        sound.effect.play()
        sound.effect.stop()
        verify(!sound.effect.isPlaying)
        sound.effect.play()
        compare(sound.spy.count, 2)
    }

    function test_notificationStyle_data() {
        return [
            { tag: "notification sound, style off", requires: true, style: 0, plays: 0 },
            { tag: "notification sound, style discreet", requires: true, style: 1, plays: 1 },
            { tag: "notification sound, style normal", requires: true, style: 2, plays: 1 },
            { tag: "other sound, style off", requires: false, style: 0, plays: 1 },
        ]
    }

    function test_notificationStyle(data) {
        notificationStyle.value = data.style
        const sound = makeEffect({ requiresNotificationSoundsToBeOn: data.requires })
        sound.effect.play()
        compare(sound.spy.count, data.plays)
        // A silenced start does not begin a cool-down: the sound plays as soon as it is allowed.
        notificationStyle.value = 1
        sound.effect.play()
        compare(sound.spy.count, data.plays === 0 ? 1 : data.plays)
    }
}
