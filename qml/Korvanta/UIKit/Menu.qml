import QtQuick
import QtQuick.Controls.Basic as QQC
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A context menu of actions on the kit's menu panel; each entry is a select-menu row whose mouse
// area takes no buttons, so that clicks reach the menu item under it.
QQC.Menu {
    id: menu

    readonly property int itemHeight: Platform.deviceDesktop ? DesignTokens.sizeHeightListItemXxxSmall
                                                             : DesignTokens.sizeHeightListItemXSmall

    topPadding: DesignTokens.sizeSpacingXxSmall
    bottomPadding: DesignTokens.sizeSpacingXxSmall
    margins: 0
    spacing: 0

    background: Panel {
        background.color: DesignTokens.colorBackgroundPanelSelectMenu
        radius: DesignTokens.sizeRadiusLarge
        borderColor: DesignTokens.colorBorderPanelPopup
        borderWidth: DesignTokens.sizeBorderPanelPopup
        elevation: 3
        implicitHeight: menu.itemHeight
        implicitWidth: 100
    }

    delegate: QQC.MenuItem {
        id: entry

        // The menu is gone before its entries while it is destroyed.
        implicitHeight: menu ? menu.itemHeight : 0
        height: implicitHeight
        padding: 0
        background: null

        contentItem: ListItemSelectMenuSingleLine {
            text: entry.text
            enabled: entry.enabled
            highlight: entry.highlighted
            preferredHeight: entry.implicitHeight
            background.anchors.leftMargin: menu ? menu.topPadding : 0
            background.anchors.rightMargin: menu ? menu.topPadding : 0
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.PointingHandCursor
        }
    }
}
