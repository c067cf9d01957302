import QtQuick
import qtvexo

// Holds the microphone test mode while active.
Loader {
    id: root

    sourceComponent: Component {
        Item {
            // The loader deletes its item later; the reference goes at once.
            Component.onDestruction: guard.refCounter = null

            RefCounterScopedGuard {
                id: guard
                refCounter: App.audioDeviceManager ? App.audioDeviceManager.testModeRefCounter : null
            }
        }
    }
}
