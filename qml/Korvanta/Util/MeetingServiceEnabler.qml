import QtQuick
import qtvexo

// Keeps the meeting service running while active; without a meeting manager it takes nothing.
Loader {
    id: root

    active: !!App.meetingManager
    sourceComponent: Component {
        Item {
            property var registeredAt: null

            Component.onCompleted: {
                if (App.meetingManager) {
                    registeredAt = App.meetingManager
                    App.meetingManager.refCounter += 1
                }
            }
            Component.onDestruction: {
                if (registeredAt)
                    registeredAt.refCounter -= 1
            }
        }
    }
}
