import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The heading above the list of shared content: a divider line, the label and an icon. The label
// gives way when the row is too narrow for it.
Item {
    id: root

    readonly property bool labelShown: label.implicitWidth + icon.width <= width - DesignTokens.sizeSpacingMedium

    implicitHeight: Math.max(label.implicitHeight, icon.height)

    Rectangle {
        objectName: "mediaPreviewHeaderDivider"
        anchors.left: parent.left
        anchors.right: row.left
        anchors.rightMargin: row.width > 0 ? DesignTokens.sizeSpacingXSmall : 0
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: DesignTokens.colorBackgroundDividerBase
    }

    Row {
        id: row

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: DesignTokens.sizeSpacingXSmall

        Text {
            id: label

            objectName: "mediaPreviewHeaderLabel"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.labelShown
            color: DesignTokens.colorFontHint
            size: DesignTokens.sizeFontMedium
            text: I18n.dTr("speakerview", "tr_shared_screens")
        }

        Icon {
            id: icon

            anchors.verticalCenter: parent.verticalCenter
            size: DesignTokens.sizeIconXSmall
            color: DesignTokens.colorIconHint
            source: Icons.iconWindow
        }
    }
}
