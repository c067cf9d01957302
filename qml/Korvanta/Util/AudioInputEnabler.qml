import QtQuick

// Keeps the microphone open while active, once `initialDelay` ms have passed since creation: a
// view closed before then never opens it.
Item {
    id: root

    property bool active: true
    property int initialDelay: 0
    readonly property bool holdsInput: inner.item !== null

    property bool __delayPassed: false

    Timer {
        id: delay
        interval: Math.max(0, root.initialDelay)
        onTriggered: root.__delayPassed = true
    }

    Loader {
        id: inner
        active: root.active && (root.initialDelay <= 0 || root.__delayPassed)
        sourceComponent: Component {
            Item {
                property var registeredAt: null

                Component.onCompleted: {
                    const audio = typeof app !== "undefined" && app ? app.audio : null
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
            delay.start()
    }
}
