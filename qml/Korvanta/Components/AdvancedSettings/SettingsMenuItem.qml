import QtQuick
import QtQuick.Templates as T
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One category entry of the advanced settings menu; the checked entry takes the page's colour,
// as if the page reached into the menu.
T.AbstractButton {
    id: root

    text: "EMPTY"
    focusPolicy: Qt.TabFocus
    activeFocusOnTab: true
    hoverEnabled: true
    implicitWidth: parent ? parent.width : 0
    implicitHeight: DesignTokens.sizeHeightListItemXSmall
    leftPadding: DesignTokens.sizeSpacingMedium
    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked

    background: Rectangle {
        objectName: "settingsMenuItemBackground"
        x: -radius
        width: root.width + radius - DesignTokens.sizeSpacingSmall
        height: root.height
        radius: DesignTokens.sizeRadiusInputMedium
        color: root.checked ? DesignTokens.colorBackgroundPanelBase
                            : root.hovered ? DesignTokens.colorBackgroundPanelListItemHover
                                           : DesignTokens.colorBackgroundPanelListItemUp
    }

    contentItem: Text {
        objectName: "settingsMenuItemText"
        text: root.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: root.checked || root.hovered ? DesignTokens.colorFontPrimary : DesignTokens.colorFontSecondary
    }

    VisualFocusIndicator {
        target: root
    }
}
