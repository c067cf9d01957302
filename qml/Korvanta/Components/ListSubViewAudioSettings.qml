import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The audio settings: the device accordions and echo and noise cancellation.
ListSubView {
    id: root

    signal goToExpertAudioSettings()

    objectName: "listSubViewAudioSettings"
    title: I18n.dTr("setting", "tr_audio_settings")

    ListItemColumn {
        id: column

        objectName: "listSubViewAudioSettingsColumn"
        width: parent ? parent.width : 0
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
        clip: true
        topPadding: DesignTokens.sizeSpacingXSmall
        bottomPadding: DesignTokens.sizeSpacingXSmall

        ListItemsAudioDeviceSelection {
            id: deviceSelection
            width: column.width
        }

        ListDivider {
            visible: deviceSelection.visible
        }

        ListItemsCommunicationDeviceSelection {
            id: communicationDeviceSelection
            width: column.width
        }

        ListDivider {
            visible: communicationDeviceSelection.visible
        }

        ListItemSwitchEchoCancellation {
            width: column.width
        }

        ListItemSwitchNoiseCancellation {
            width: column.width
        }

        // Without device lists the microphone test has no accordion to sit in, so it stands here.
        ListDivider {
            visible: microphoneTest.visible
        }

        ListItemMicrophoneTest {
            id: microphoneTest

            objectName: "listItemMicrophoneTestStandalone"
            width: column.width
            visible: !deviceSelection.supportedByPlatform && !communicationDeviceSelection.supportedByPlatform
        }

        ListDivider {}

        ListItemEnterSubView {
            objectName: "listItemEnterExpertAudioSettings"
            width: column.width
            icon.source: Icons.iconSettingsInputComposite
            text: I18n.dTr("setting", "tr_expert_audio_settings")
            onClicked: root.goToExpertAudioSettings()
        }
    }
}
