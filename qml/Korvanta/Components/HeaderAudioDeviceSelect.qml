import QtQuick
import QtQuick.Templates as T
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The audio device menu's head: a title when only one kind of device is there to choose, else the
// tabs for headsets, microphones and speakers. The headset tab is outlined while a headset is in
// use and another tab is open.
Column {
    id: root

    property bool show: true
    readonly property alias tabBarButtonLinkedDevices: linkedTab
    readonly property alias tabBarButtonMicrophoneDevices: microphoneTab
    readonly property alias tabBarButtonSpeakerDevices: speakerTab

    readonly property QtObject audio: typeof app !== "undefined" && app ? app.audio || null : null
    readonly property bool onlyOutputs: !!audio && audio.hasOutputDevicesOnly === true
    readonly property bool onlyInputs: !!audio && audio.hasInputDevicesOnly === true
    readonly property alias title: title
    readonly property alias tabBar: tabBar

    objectName: "headerAudioDeviceSelect"
    width: parent ? parent.width : 0
    visible: show

    Text {
        id: title
        objectName: "headerAudioDeviceSelectTitle"
        width: root.width
        height: DesignTokens.sizeHeightListItemXSmall
        visible: root.onlyOutputs || root.onlyInputs
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: DesignTokens.colorFontPrimary
        font.pixelSize: DesignTokens.sizeFontMedium
        text: root.onlyInputs ? I18n.dTr("control", "tr_select_audio_device_microphone")
                              : I18n.dTr("control", "tr_select_audio_device_speaker")
    }

    Item {
        width: root.width
        height: tabBar.height + 2 * DesignTokens.sizeSpacingXSmall
        visible: !!root.audio && root.audio.hasInputAndOutputDevices === true

        TabBarButton {
            id: tabBar
            objectName: "tabBarAudioDeviceSelect"
            anchors.centerIn: parent
            width: Math.min(root.width - 2 * DesignTokens.sizeSpacingSmall, implicitWidth)
            Accessible.name: I18n.dTr("accessible", "tr_menu_type_select_audio_device")

            TabBarButtonItem {
                id: linkedTab
                objectName: "tabAudioDeviceLinked"
                display: T.AbstractButton.IconOnly
                icon.source: Icons.iconHeadsetMic
                text: I18n.dTr("control", "tr_select_audio_device_linked")
                Accessible.name: text
                preferredWidth: DesignTokens.sizeWidthButtonMinWidthXSmall
                visible: !!root.audio && root.audio.linkedAudioDevicesAvailable === true

                Rectangle {
                    objectName: "tabAudioDeviceLinkedOutline"
                    anchors.fill: parent
                    color: "transparent"
                    radius: linkedTab.radius
                    border.width: 1
                    border.color: DesignTokens.colorIconHint
                    opacity: 0.4
                    visible: !linkedTab.checked && !!root.audio && root.audio.outputDeviceHasCompanion === true
                }
            }

            Row {
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                visible: linkedTab.visible
                height: DesignTokens.sizeHeightButtonLarge
                spacing: DesignTokens.sizeSpacingXxSmall

                Item { width: 1; height: 1 }
                Rectangle {
                    width: 1
                    height: parent.height - 2 * DesignTokens.sizeSpacingXSmall
                    anchors.verticalCenter: parent.verticalCenter
                    color: DesignTokens.colorIconHint
                    opacity: 0.5
                }
                Item { width: 1; height: 1 }
            }

            TabBarButtonItem {
                id: microphoneTab
                objectName: "tabAudioDeviceMicrophone"
                display: T.AbstractButton.IconOnly
                icon.source: Icons.iconMic
                text: I18n.dTr("control", "tr_select_audio_device_microphone")
                Accessible.name: text
                preferredWidth: DesignTokens.sizeWidthButtonMinWidthXSmall
                visible: !!root.audio && root.audio.inputDevicesAvailable === true
            }

            TabBarButtonItem {
                id: speakerTab
                objectName: "tabAudioDeviceSpeaker"
                display: T.AbstractButton.IconOnly
                icon.source: Icons.iconVolumeUp
                text: I18n.dTr("control", "tr_select_audio_device_speaker")
                Accessible.name: text
                preferredWidth: DesignTokens.sizeWidthButtonMinWidthXSmall
                visible: !!root.audio && root.audio.outputDevicesAvailable === true
            }
        }
    }
}
