import QtQuick

// Keeps the speaker open for the whole lifetime of the enabler. `controller` is the audio
// controller it registers with (the application's by default; the controller itself passes its
// own while it is being built).
Item {
    id: root

    property var controller: typeof app !== "undefined" && app ? app.audio : null
    property var __registeredAt: null

    Component.onCompleted: {
        const audio = root.controller
        if (audio) {
            __registeredAt = audio
            audio.registerOutput()
        }
    }
    Component.onDestruction: {
        if (__registeredAt)
            __registeredAt.unregisterOutput()
    }
}
