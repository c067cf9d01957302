import QtQuick
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The devices of a page as a list of one-line entries; a click toggles the device.
Column {
    id: root

    property alias model: repeater.model

    signal toggleShareDevice(var device)
    signal mouseEntered(var device)
    signal mouseExited(var device)

    objectName: "layoutListVideoDeviceSelection"
    width: DesignTokens.sizeWidthDialogSmall

    Repeater {
        id: repeater
        delegate: ListItemSelectMenuSingleLine {
            id: entry
            required property var device
            objectName: "videoDeviceListEntry"
            width: root.width
            preferredHeight: DesignTokens.sizeHeightListItemXSmall
            hoverEnabled: true
            text: info.name
            primaryText.elide: Text.ElideMiddle
            primaryText.weight: isHovered ? DesignTokens.weightFontBold
                                          : info.isActivelySharedDevice ? DesignTokens.weightFontMedium
                                                                        : DesignTokens.weightFontNormal
            highlight: info.isActivelySharedDevice
            checked: info.isActivelySharedDevice
            onClicked: root.toggleShareDevice(device)
            onIsHoveredChanged: isHovered ? root.mouseEntered(device) : root.mouseExited(device)

            SharableVideoDeviceInfo {
                id: info
                device: entry.device
            }

            // A square, cropped picture of the device.
            VideoDevicePreview {
                objectName: "videoDeviceListPreview"
                parent: entry.primary
                anchors.centerIn: parent
                width: DesignTokens.sizeIconLarge
                height: width
                device: entry.device
                forceCrop: true
            }

            ButtonControlMediaShare {
                parent: entry.secondary
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                visible: entry.isHovered || info.isActivelySharedDevice
                deviceInfo: info
                onClicked: root.toggleShareDevice(entry.device)
            }

            FrameDeviceState {
                anchors.fill: parent
                visible: entry.isHovered || info.isActivelySharedDevice
                activelyShared: info.isActivelySharedDevice
            }
        }
    }
}
