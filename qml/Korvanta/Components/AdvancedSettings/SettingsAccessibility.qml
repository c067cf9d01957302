import QtQuick
import Korvanta.Components
import Korvanta.UIKit

// The accessibility page: the font sizes and the other accessibility options of the quick
// settings.
SettingsBase {
    id: root

    objectName: "settingsAccessibility"

    leftColumn.children: [
        ListAccessibilitySettings {
            width: root.leftColumn.width
            focus: true
        }
    ]
}
