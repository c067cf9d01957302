import QtQuick
import qtvexo

// Keeps the company directory service running while active.
Loader {
    id: root

    sourceComponent: Component {
        Item {
            property var registeredAt: null

            Component.onCompleted: {
                if (App.platformManager) {
                    registeredAt = App.platformManager
                    App.platformManager.refCounter += 1
                }
            }
            Component.onDestruction: {
                if (registeredAt)
                    registeredAt.refCounter -= 1
            }
        }
    }
}
