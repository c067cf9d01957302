import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The small arrow at the bottom right corner of a menu button that opens its menu. A ring in the
// surrounding background separates it from the button it overlaps.
ButtonRound {
    id: root

    property int borderSize: 4
    // Inside a dialog the ring takes the panel's colour, else the window's.
    property bool inDialog: false
    property bool targetIsOpen: false
    readonly property alias backdrop: backdrop

    objectName: "buttonRoundMenuButtonDropdownToggle"
    size: DesignTokens.sizeHeightButtonXSmall - 6
    iconSize: size
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.rightMargin: -size / 8
    anchors.bottomMargin: -size / 8
    text: targetIsOpen ? I18n.dTr("control", "tr_close_menu") : I18n.dTr("control", "tr_open_menu")
    icon.source: targetIsOpen ? Icons.iconKeyboardArrowUp : Icons.iconKeyboardArrowDown
    Accessible.ignored: true

    Rectangle {
        id: backdrop

        objectName: "dropdownToggleBackdrop"
        anchors.centerIn: parent
        z: -1
        width: root.size + 2 * root.borderSize
        height: width
        radius: DesignTokens.accessibleTheme ? 0 : width / 2
        color: root.inDialog ? DesignTokens.colorBackgroundPanelBase : DesignTokens.colorBackgroundBase
    }
}
