import QtQuick
import QtQuick.Templates as T
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A miniature of the client drawn in the colours of one token set: a grid of video tiles beside
// the sidebar. A frame around it shows while it is selected or hovered.
T.AbstractButton {
    id: root

    property bool selected: false
    // The token set whose colours the miniature shows.
    property DesignTokensBase style: null

    readonly property int tileWidth: Math.round(0.2 * width)
    readonly property real tileHeight: 0.75 * tileWidth

    function tokenColor(name) {
        return style ? style[name] : DesignTokens[name]
    }

    implicitWidth: 240
    height: Math.round(width * 0.6180339887)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: selected

    // The content stays inside the margins, so the rounded background is the only shape that
    // reaches the corners: the whole miniature lies within its rounded outline.
    background: Rectangle {
        id: backgroundRect
        objectName: "clientAppearanceMockBackground"
        color: root.tokenColor("colorBackgroundBase")
        radius: DesignTokens.sizeRadiusMedium
        clip: true

        Rectangle {
            id: sidebar
            objectName: "clientAppearanceMockSidebar"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: DesignTokens.sizeSpacingXSmall
            width: Math.round(0.18 * root.width)
            color: root.tokenColor("colorBackgroundPanelBase")
            radius: DesignTokens.sizeRadiusSmall
        }

        Item {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: sidebar.left

            Grid {
                objectName: "clientAppearanceMockGrid"
                anchors.centerIn: parent
                columns: 3
                rows: 3
                spacing: DesignTokens.sizeSpacingXxxSmall

                Repeater {
                    model: 9

                    Rectangle {
                        objectName: "clientAppearanceMockTile"
                        width: root.tileWidth
                        height: root.tileHeight
                        color: root.tokenColor("colorBackgroundPanelBase")
                        radius: Math.round(0.5 * DesignTokens.sizeRadiusSmall)
                    }
                }
            }
        }
    }

    Rectangle {
        id: frame
        objectName: "clientAppearanceMockFrame"
        anchors.fill: parent
        anchors.margins: -(DesignTokens.sizeBorderInputFocused + 1)
        color: "transparent"
        radius: DesignTokens.sizeRadiusMedium + DesignTokens.sizeBorderInputFocused + 1
        border.width: DesignTokens.sizeBorderInputFocused
        border.color: DesignTokens.colorFeedbackInfoBase
        opacity: root.selected || root.hovered ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationFast
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }

    VisualFocusIndicator {
        target: root
    }
}
