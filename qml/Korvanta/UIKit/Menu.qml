import QtQuick
import QtQuick.Controls.Basic as QQC
import Quintel
import Korvanta.Style.Tokens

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

        implicitHeight: menu.itemHeight
        height: menu.itemHeight
        padding: 0
        background: null

        contentItem: ListItemSelectMenuSingleLine {
            text: entry.text
            enabled: entry.enabled
            highlight: entry.highlighted
            preferredHeight: menu.itemHeight
            background.anchors.topMargin: menu.topPadding
            background.anchors.bottomMargin: menu.topPadding
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.PointingHandCursor
        }
    }
}
