import QtQuick
import qtvexo
import Quintel

// Fetches a participant's video downstream while some visible element shows it. Without
// downstream cut-off no reference is taken: every downstream runs regardless of the screen.
Loader {
    id: root

    property UserMedia userMedia: null

    active: visible && !!userMedia && !!App.streamManager && App.streamManager.enableVideoDownstreams
            && !!App.featureManager && App.featureManager.allowDownstreamCutOff
            && !(Platform.deviceMobile && Platform.mobileDeviceUtils.mobileAppInactive)
    sourceComponent: Component {
        Item {
            // The loader deletes its item later; the reference goes at once.
            Component.onDestruction: guard.refCounter = null

            RefCounterScopedGuard {
                id: guard
                refCounter: root.userMedia ? root.userMedia.fetchDownstream : null
            }
        }
    }
}
