import QtQuick

// Keeps the microphone open while active, once `initialDelay` ms have passed since creation: a
// view closed before then never opens it. `controller` is the audio controller it registers with
// (the application's by default; the controller itself passes its own while it is being built).
Item {
    id: root

    property var controller: typeof app !== "undefined" && app ? app.audio : null
    property bool active: true
    property int initialDelay: 0
    readonly property bool holdsInput: inner.item !== null

    property bool __delayPassed: false

    WallClockTimer {
        id: delay
        onElapsed: root.__delayPassed = true
    }

    Loader {
        id: inner
        active: root.active && (root.initialDelay <= 0 || root.__delayPassed)
        sourceComponent: Component {
            Item {
                property var registeredAt: null

                Component.onCompleted: {
                    const audio = root.controller
                    if (audio) {
                        registeredAt = audio
                        audio.registerInput()
                    }
                }
                Component.onDestruction: {
                    if (registeredAt)
                        registeredAt.unregisterInput()
                }
            }
        }
    }

    Component.onCompleted: {
        if (initialDelay > 0)
            delay.arm(initialDelay)
    }
}
