import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Components

// The audio device menu of the mini window in a pop-up window: the same tabs, lists, options,
// custom-setup entry and empty state as the main window's menu. The test tone stops with it.
WindowMenuPopup {
    id: root

    readonly property alias controller: controller
    readonly property alias headerItem: header
    readonly property alias footerItem: footer
    readonly property alias customSetupItem: customSetup
    readonly property alias emptyStateItem: emptyState

    objectName: "windowMenuPopupSelectAudioDeviceOptions"
    name: I18n.dTr("miniwindow", "tr_name_audio_device_options")
    parentScreen: targetItem && targetItem.Window.window ? targetItem.Window.window.screen : null
    preferredWidth: DesignTokens.sizeWidthContextMenuXLarge
    preferredHeight: Math.max(1, Math.min(panel.implicitHeight, maxHeight))

    Component.onDestruction: {
        if (App.audioDeviceManager)
            App.audioDeviceManager.playTestSound = false
    }

    PanelWindowMenuPopup {
        id: panel
        width: root.width

        HeaderAudioDeviceSelect {
            id: header
        }

        Item {
            objectName: "windowMenuPopupAudioEmptyStateSlot"
            width: parent.width
            height: emptyState.show ? emptyState.implicitHeight + 2 * DesignTokens.sizeSpacingSmall : 0
            visible: emptyState.show

            EmptyStateAudioDeviceSelect {
                id: emptyState
            }
        }

        // The entries read their row through `model`, as in the select menu's own list.
        Repeater {
            model: controller.model

            delegate: Loader {
                id: entry

                required property int index
                required property var model

                width: parent ? parent.width : 0
                sourceComponent: controller.delegate
            }
        }

        ListItemAudioDeviceSelectCustomSetup {
            id: customSetup
            onClicked: root.focusLost()
        }

        FooterAudioDeviceSelect {
            id: footer
        }
    }

    UIControllerAudioDeviceSelect {
        id: controller
        customSetupItem: customSetup
        emptyState: emptyState
        footer: footer
        header: header
    }
}
