import QtQuick
import Quintel
import Korvanta.Style.Tokens

// The devices of a page as a grid of previews with their names.
ItemGrid {
    id: root

    property int columnCount: 4

    signal toggleShareDevice(var device)
    signal mouseEntered(var device)
    signal mouseExited(var device)

    objectName: "layoutGridVideoDeviceSelection"
    itemMinimumWidth: 130
    minimumColumnCount: 1
    maximumColumnCount: Math.max(1, columnCount)
    leftPadding: DesignTokens.sizeSpacingSmall
    rightPadding: DesignTokens.sizeSpacingSmall
    itemAspectRatio: 0.75
    delegate: LayoutGridVideoDeviceSelectionDelegate {
        required property var model
        device: model.device
        width: root.itemSize.width
        onToggleShareDevice: function (device) { root.toggleShareDevice(device) }
        onMouseEntered: function (device) { root.mouseEntered(device) }
        onMouseExited: function (device) { root.mouseExited(device) }
    }
}
