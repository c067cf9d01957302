import QtQuick

// Keeps the level metering running while enabled and visible; the level can only be measured
// with the microphone open, so it holds the microphone too unless `enableAudioInput` is false.
Loader {
    id: root

    property bool enableAudioInput: true

    active: enabled && visible
    sourceComponent: Component {
        Item {
            property var registeredAt: null

            AudioInputEnabler {
                active: root.enableAudioInput
            }

            Component.onCompleted: {
                const audio = typeof app !== "undefined" && app ? app.audio : null
                if (audio) {
                    registeredAt = audio
                    audio.registerDecibelUpdates()
                }
            }
            Component.onDestruction: {
                if (registeredAt)
                    registeredAt.unregisterDecibelUpdates()
            }
        }
    }
}
