import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// How many people are in a room, as a small square; hovering it (or tapping it where there is no
// mouse) lists them in a tooltip.
Rectangle {
    id: root

    property QtObject flatPlatformUserProxyModel: null
    property QtObject room: null
    property bool showIcon: false
    property real size: DesignTokens.sizeHeightButtonMedium
    property color backgroundColor: DesignTokens.colorBackgroundButtonDefaultBase
    property alias icon: iconItem.source
    property alias labelColor: label.color
    property alias labelFontWeight: label.weight
    readonly property int count: flatPlatformUserProxyModel && flatPlatformUserProxyModel.size !== undefined
                                 ? flatPlatformUserProxyModel.size : 0
    readonly property string countText: count > 999 ? "999+" : String(count)
    readonly property alias tooltip: tooltip

    objectName: "indicatorRoomUserCount"
    width: size
    height: size
    radius: DesignTokens.sizeRadiusButtonMedium
    gradient: GradientControlBackground {
        color: root.backgroundColor
        orientation: Gradient.Vertical
    }
    enabled: !DialogCheck.isBehindDialog || tooltip.isOpen

    Text {
        id: label
        objectName: "indicatorRoomUserCountLabel"
        anchors.centerIn: parent
        visible: !root.showIcon
        text: root.countText
        size: DesignTokens.sizeFontSmall
        color: DesignTokens.colorFontHint
    }

    Icon {
        id: iconItem
        anchors.centerIn: parent
        visible: root.showIcon
        size: DesignTokens.sizeIconSmall
    }

    MouseArea {
        objectName: "indicatorRoomUserCountArea"
        anchors.fill: parent
        hoverEnabled: Platform.primaryInputDeviceMouse
        cursorShape: Platform.primaryInputDeviceMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
        onEntered: {
            if (Platform.primaryInputDeviceMouse)
                tooltip.open()
        }
        onExited: {
            if (Platform.primaryInputDeviceMouse)
                tooltip.close()
        }
        onClicked: {
            if (!Platform.primaryInputDeviceMouse)
                tooltip.toggle()
        }
    }

    TooltipRoomParticipantList {
        id: tooltip
        flatPlatformUserProxyModel: root.flatPlatformUserProxyModel
        room: root.room
    }
}
