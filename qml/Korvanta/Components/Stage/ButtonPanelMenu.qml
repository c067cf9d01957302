import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A button of a panel's menu: medium weight while selected, flat in the secondary font colour
// while not, and a plain flat label of the large height (taking no input) while flattened.
Button {
    id: control

    property bool selected: false
    property bool flattened: false

    shape: ComponentStyle.ButtonShape.Custom
    height: DesignTokens.sizeHeightButtonXLarge
    icon.width: DesignTokens.sizeIconMedium
    icon.height: DesignTokens.sizeIconMedium
    radius: DesignTokens.sizeRadiusChipMedium
    weightFont: DesignTokens.weightFontMedium

    // The looks below apply only while the button is at rest: disabled, checked, pressed or hovered,
    // the library button's own look shows instead.
    readonly property bool __atRest: enabled && !checked && !highlighted && !pressed && !interactionKeyIsPressed
                                     && !isHovered

    states: [
        State {
            name: "flattened"
            when: control.flattened && control.__atRest
            PropertyChanges {
                target: control
                flat: true
                height: DesignTokens.sizeHeightButtonXxLarge
                interactive: false
            }
        },
        State {
            name: "unselected"
            when: !control.selected && control.__atRest
            PropertyChanges {
                target: control
                flat: true
                colorContentFlat: DesignTokens.colorFontSecondary
                weightFont: DesignTokens.weightFontNormal
            }
        }
    ]
}
