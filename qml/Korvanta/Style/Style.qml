pragma Singleton
import QtQuick
import Quintel
import Quintel.Accessibility
import Korvanta.Style.Tokens

// Application-wide layout limits and the standard easing curve. Creating it (the main window
// reads it at start) also binds the focus indicator to the tokens and loads the icon font.
QtObject {
    property real appMinimumHeight: Platform.osWasm ? 120 : 536
    property real appMinimumWidth: Platform.osWasm ? 120 : 320

    readonly property real defaultSidebarWidth: DesignTokens.sizeWidthSidebarStageBase
    readonly property real maximumSidebarWidth: DesignTokens.sizeWidthSidebarStageMaximum
    readonly property real minimumSidebarWidth: DesignTokens.sizeWidthSidebarStageMinimum

    readonly property real mediaWindowMinimumHeight: 320
    readonly property real mediaWindowMinimumWidth: 480
    // 4:3 of the minimum width.
    readonly property real popoutWindowMinimumHeight: 198
    // Wide enough for the title bar's window controls, the application icon and a strip to drag
    // the window by.
    readonly property real popoutWindowMinimumWidth: 264

    readonly property real pressAndHoldInterval: 300

    // A cubic Bézier from (0,0) to (1,1) in the form easing.bezierCurve takes.
    readonly property var standardEasingCurve: [
        DesignTokens.motionEasingStandardCx1, DesignTokens.motionEasingStandardCy1,
        DesignTokens.motionEasingStandardCx2, DesignTokens.motionEasingStandardCy2, 1, 1]

    readonly property Item __resources: Item {
        readonly property FontLoader iconFont: FontLoader {
            source: "qrc:/qt/qml/Korvanta/Assets/Icons/KorvantaIcons.ttf"
        }

        Binding {
            target: QuintelAccessibility
            property: "focusIndicatorColor"
            value: DesignTokens.colorBorderControlVisualfocus
        }
        Binding {
            target: QuintelAccessibility
            property: "focusIndicatorBorderWidth"
            value: DesignTokens.sizeBorderControlVisualfocus
        }
        Binding {
            target: QuintelAccessibility
            property: "focusIndicatorRadius"
            value: DesignTokens.sizeRadiusControlVisualfocus
        }
    }
}
