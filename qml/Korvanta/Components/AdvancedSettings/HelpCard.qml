import QtQuick
import QtQuick.Templates as T
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A card of the help page that leads to an article of the support centre: an icon, a bold title
// and the wrapping description under it.
T.Control {
    id: root

    property string text
    property string desc
    property url icon
    readonly property bool pressed: pointer.pressed

    signal clicked()

    implicitHeight: 120
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.clicked()
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Accessible.name: QuintelUtils.htmlToRawText(text)
    Accessible.description: QuintelUtils.htmlToRawText(desc)

    background: Rectangle {
        objectName: "helpCardBackground"
        color: root.pressed ? DesignTokens.colorBackgroundPanelListItemPressed : DesignTokens.colorBackgroundBase
        radius: DesignTokens.sizeRadiusMedium
        border.width: root.hovered || root.pressed ? DesignTokens.sizeBorderInputFocused : 0
        border.color: DesignTokens.colorBackgroundButtonAccentBase
    }

    contentItem: Item {
        Icon {
            id: cardIcon
            objectName: "helpCardIcon"
            anchors.left: parent.left
            anchors.leftMargin: DesignTokens.sizeSpacingSmall
            anchors.verticalCenter: parent.verticalCenter
            size: DesignTokens.sizeIconXLarge
            source: root.icon
            color: DesignTokens.colorIconSecondary
        }

        Column {
            anchors.left: cardIcon.right
            anchors.right: parent.right
            anchors.leftMargin: DesignTokens.sizeSpacingSmall
            anchors.rightMargin: DesignTokens.sizeSpacingSmall
            anchors.verticalCenter: parent.verticalCenter
            spacing: DesignTokens.sizeSpacingXxSmall

            Text {
                objectName: "helpCardTitle"
                width: parent.width
                text: root.text
                weight: DesignTokens.weightFontBold
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "helpCardDescription"
                width: parent.width
                text: root.desc
                wrapMode: Text.Wrap
                color: DesignTokens.colorFontSecondary
            }
        }
    }

    MouseArea {
        id: pointer
        objectName: "helpCardMouseArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    VisualFocusIndicator {
        target: root
    }
}
