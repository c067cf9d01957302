import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The accessibility page of the settings; its last entry leads to the list of keyboard shortcuts.
ListSubView {
    id: root

    signal goToKeyboardShortcuts()

    objectName: "listSubViewAccessibilitySettings"
    title: I18n.dTr("setting", "tr_accessibility")

    ListAccessibilitySettings {
        width: parent ? parent.width : 0
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
        clip: true
        padding: DesignTokens.sizeSpacingXSmall
        onGoToKeyboardShortcuts: root.goToKeyboardShortcuts()
    }
}
