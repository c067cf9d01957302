import QtQuick
import QtQuick.Templates as T
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A device of a page in the grid: the preview area as one button that toggles the device, its
// name below, the share or stop button while shared, and the frame while hovered or shared.
Item {
    id: root

    property var device: null
    readonly property alias deviceInfo: deviceInfo
    readonly property bool hovered: previewButton.isHovered

    signal toggleShareDevice(var device)
    signal mouseEntered(var device)
    signal mouseExited(var device)

    objectName: "videoDeviceGridDelegate"
    implicitHeight: preview.height + nameText.height + DesignTokens.sizeSpacingXxSmall

    SharableVideoDeviceInfo {
        id: deviceInfo
        device: root.device
    }

    onHoveredChanged: hovered ? mouseEntered(device) : mouseExited(device)

    // The live picture of the device, not cropped.
    Rectangle {
        id: preview
        objectName: "videoDevicePreviewArea"
        width: parent.width
        height: Math.round(width * 9 / 16)
        radius: DesignTokens.sizeRadiusSmall
        color: DesignTokens.colorBackgroundInfobox

        VideoDevicePreview {
            anchors.fill: parent
            device: root.device
            allowCrop: false
            radius: DesignTokens.sizeRadiusSmall
        }

        Button {
            id: previewButton
            objectName: "videoDevicePreviewButton"
            anchors.fill: parent
            flat: true
            checkable: true
            checked: deviceInfo.isActivelySharedDevice
            text: I18n.dTr("mediashare", "tr_share")
            display: T.AbstractButton.IconOnly
            Accessible.name: text + " " + deviceInfo.name
            T.ToolTip.text: deviceInfo.name
            onClicked: root.toggleShareDevice(root.device)
        }

        ButtonControlMediaShare {
            anchors.centerIn: parent
            height: DesignTokens.sizeHeightButtonXLarge
            visible: deviceInfo.isActivelySharedDevice
            deviceInfo: deviceInfo
            onClicked: root.toggleShareDevice(root.device)
        }

        FrameDeviceState {
            anchors.fill: parent
            visible: root.hovered || deviceInfo.isActivelySharedDevice
            activelyShared: deviceInfo.isActivelySharedDevice
        }
    }

    Text {
        id: nameText
        objectName: "videoDeviceName"
        anchors.top: preview.bottom
        anchors.topMargin: DesignTokens.sizeSpacingXxSmall
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideMiddle
        size: DesignTokens.sizeFontSmall
        weight: root.hovered || deviceInfo.isActivelySharedDevice ? DesignTokens.weightFontMedium
                                                                  : DesignTokens.weightFontNormal
        text: deviceInfo.name
    }
}
