import QtQuick
import Quintel
import Korvanta.Style.Tokens

// The panel that fills a menu's pop-up window, as high as its content; bordered where the window
// manager draws no edge of its own against the dark theme.
Rectangle {
    id: panel

    default property alias content: column.data
    readonly property bool bordered: Platform.osWindows || DesignTokens.isDarkTheme

    objectName: "panelWindowMenuPopup"
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 2 * border.width
    color: DesignTokens.colorBackgroundPanelBase
    radius: DesignTokens.sizeRadiusLarge
    border.color: DesignTokens.colorBorderPanelPopup
    border.width: bordered ? DesignTokens.sizeBorderPanelPopup : 0

    Column {
        id: column
        x: panel.border.width
        y: panel.border.width
        width: panel.width - 2 * panel.border.width
    }
}
