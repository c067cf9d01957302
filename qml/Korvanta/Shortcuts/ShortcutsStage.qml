import QtQml
import qtvexo
import Quintel
import Korvanta
import Quintel.Accessibility
import Korvanta.UIKit

// The shortcuts of the stage: region share, copying the chat history and the persistent mini
// window. The stage view places it and gives the main window as `mainWindow`; `stageEnabled`
// says whether the stage is in use.
Object {
    id: root

    objectName: "shortcutsStage"

    property QtObject mainWindow: null
    property bool stageEnabled: true

    readonly property var regionShareWindowToggle: UserShortcuts.regionShareWindowToggle
    readonly property var copyChatHistory: UserShortcuts.copyChatHistory
    readonly property var miniWindowToggle: UserShortcuts.miniWindowToggle

    readonly property QtObject featureAccess: (root.mainWindow && root.mainWindow.uiFeatureAccessManager) || null

    // Region sharing and copying the chat history follow their features, not the accessibility
    // switch for shortcuts.
    Shortcut {
        objectName: "shortcutRegionShareWindowToggle"
        shortcut: root.regionShareWindowToggle
        enabled: root.stageEnabled && root.featureAccess !== null
            && root.featureAccess.featureRegionShareAvailable === true
        onActivated: {
            const video = (root.mainWindow && root.mainWindow.video) || null
            if (!video)
                return
            if (!root.mainWindow.regionSelectionWindowOpen) {
                const devices = video.regionShareCaptureDeviceProxyModel
                video.selectedScreenCaptureDevice = devices ? devices.getFirstAvailable() : null
                video.startScreenInput()
            } else {
                video.stopMediaInput()
            }
        }
    }

    Shortcut {
        objectName: "shortcutCopyChatHistory"
        shortcut: root.copyChatHistory
        enabled: root.featureAccess !== null && root.featureAccess.featureCopyChatHistoryAvailable === true
        onActivated: {
            const chat = (root.mainWindow && root.mainWindow.groupChatMasterProxyModel) || null
            if (chat)
                chat.copyChatHistoryToClipboard()
        }
    }

    Shortcut {
        objectName: "shortcutMiniWindowToggle"
        shortcut: root.miniWindowToggle
        enabled: QuintelAccessibility.enableShortcuts
        onActivated: {
            const settings = (root.mainWindow && root.mainWindow.settings) || null
            const persistent = settings ? settings.enablePersistentMiniWindow : null
            if (persistent)
                persistent.value = !persistent.value
        }
    }
}
