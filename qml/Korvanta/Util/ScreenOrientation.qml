import QtQuick
import qtvexo

// Locks the screen orientation to `allowedOrientations` while active.
Loader {
    id: root

    property int allowedOrientations: Qt.PrimaryOrientation

    sourceComponent: Component {
        Item {
            property var lockedAt: null

            Component.onCompleted: {
                if (App.screenOrientationManager) {
                    lockedAt = App.screenOrientationManager
                    lockedAt.lockOrientations(root.allowedOrientations)
                }
            }
            Component.onDestruction: {
                if (lockedAt)
                    lockedAt.unlockOrientations()
            }
        }
    }
}
