import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The system's communication devices (earpiece, loudspeaker, Bluetooth headset) where the
// platform routes calls through them; elsewhere the column stays hidden.
Column {
    id: root

    readonly property QtObject deviceModel: App.audioDeviceManager ? App.audioDeviceManager.communicationDeviceModel : null
    readonly property bool supportedByPlatform: !!deviceModel && deviceModel.isSupported === true
    readonly property QtObject selectedDevice: deviceModel ? deviceModel.selectedDevice : null

    objectName: "listItemsCommunicationDeviceSelection"
    width: parent ? parent.width : 0
    // Not by the implicit height: a hidden column's items count as hidden, so it would never show
    // again. Where the platform supports the list, its accordion is always shown.
    visible: supportedByPlatform

    ListItemAccordion {
        id: accordion

        objectName: "listItemAccordionCommunicationDevice"
        width: root.width
        visible: root.supportedByPlatform
        icon.source: Icons.iconMicrophoneSpeaker
        text: I18n.dTr("device", "tr_communication_device")
        // A device that went away may still be the selected one.
        description: root.selectedDevice ? root.selectedDevice.name : ""

        Repeater {
            model: root.supportedByPlatform ? root.deviceModel : null

            ListItemAccordionRadioButton {
                required property QtObject device

                objectName: "listItemCommunicationDevice"
                width: accordion.width
                visible: !!device && device.available
                text: device ? device.name : ""
                checked: !!device && device === root.selectedDevice
                onClicked: root.deviceModel.switchToDevice(device)
            }
        }

        ListDivider {}

        ListItemAccordionSwitch {
            objectName: "listItemSwitchCommunicationDeviceAutoConnect"
            width: accordion.width
            text: I18n.dTr("device", "tr_communication_device_auto_connect")
            checked: !!root.deviceModel && root.deviceModel.autoConnectEnabled
            onClicked: root.deviceModel.autoConnectEnabled = !root.deviceModel.autoConnectEnabled
        }

        ListDivider {}

        ListItemMicrophoneTest {
            width: accordion.width
        }
    }
}
