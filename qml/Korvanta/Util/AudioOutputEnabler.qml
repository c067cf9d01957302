import QtQuick

// Keeps the speaker open for the whole lifetime of the enabler.
Item {
    id: root

    property var __registeredAt: null

    Component.onCompleted: {
        const audio = typeof app !== "undefined" && app ? app.audio : null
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
