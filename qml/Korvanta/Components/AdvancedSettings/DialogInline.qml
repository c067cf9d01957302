import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A dialog that sits inside a page instead of over it: an icon, a wrapping text and the usual
// action rows at its foot.
Panel {
    id: root

    property url icon: Icons.iconWarning
    property string text
    property alias primaryActions: actions.primary
    property alias secondaryActions: actions.secondary

    implicitHeight: 160
    width: parent ? parent.width : implicitWidth
    background.color: DesignTokens.colorBackgroundBase
    radius: DesignTokens.sizeRadiusInputMedium
    elevation: 0

    Item {
        objectName: "dialogInlineContent"
        parent: root
        z: 1
        anchors.fill: parent

        Icon {
            id: iconItem
            objectName: "dialogInlineIcon"
            x: DesignTokens.sizeSpacingMedium
            y: DesignTokens.sizeSpacingSmall
            source: root.icon
            size: DesignTokens.sizeIconXLarge
            color: DesignTokens.colorIconSecondary
        }

        Text {
            objectName: "dialogInlineText"
            anchors.left: iconItem.right
            anchors.leftMargin: DesignTokens.sizeSpacingSmall
            anchors.right: parent.right
            anchors.rightMargin: DesignTokens.sizeSpacingMedium
            y: DesignTokens.sizeSpacingSmall
            text: root.text
            wrapMode: Text.Wrap
        }

        // The action rows at the foot.
        DialogActions {
            id: actions
            objectName: "dialogInlineActions"
            anchors.bottom: parent.bottom
        }
    }
}
