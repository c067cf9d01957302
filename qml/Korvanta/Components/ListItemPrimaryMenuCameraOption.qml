import QtQuick
import QtQuick.Templates as T
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A camera mode option: its description is read out and shown by an info icon on the right.
ListItemPrimaryMenuOption {
    id: item

    property string description

    Accessible.description: description

    Icon {
        id: infoIcon
        objectName: "cameraOptionInfoIcon"
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        source: Icons.iconInfoOutline
        size: DesignTokens.sizeIconSmall
        color: item.checked ? DesignTokens.colorFontButtonColored
                            : infoHover.hovered ? DesignTokens.colorIconPrimary : DesignTokens.colorIconHint
        T.ToolTip.text: item.description
        T.ToolTip.visible: infoHover.hovered && item.description !== ""

        HoverHandler {
            id: infoHover
        }
    }
}
