import QtQuick
import qtvexo

// Holds the microphone test mode while active.
Loader {
    id: root

    sourceComponent: Component {
        RefCounterScopedGuard {
            refCounter: App.audioDeviceManager ? App.audioDeviceManager.testModeRefCounter : null
        }
    }
}
