import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A gradient strip at the top (or, inverted, the bottom) edge of a scrolling panel that fades its
// content out. Hidden while the keyboard moves the focus, so it never covers the focused item.
Rectangle {
    id: fadeout

    property bool animate: false
    property real colorGradientPosition: 0.8
    property color fadeoutColor: DesignTokens.colorBackgroundPanelBase
    property bool invert: false
    property bool show: false

    readonly property color _transparent: Qt.rgba(fadeoutColor.r, fadeoutColor.g, fadeoutColor.b, 0)

    height: DesignTokens.sizeSpacingMedium
    implicitWidth: parent ? parent.width : 0
    radius: DesignTokens.sizeRadiusLarge
    opacity: show && !FocusTool.isKeyboardLastFocusReason ? 1 : 0
    visible: opacity > 0

    gradient: Gradient {
        GradientStop {
            position: 0
            color: fadeout.invert ? fadeout._transparent : fadeout.fadeoutColor
        }
        GradientStop {
            position: fadeout.colorGradientPosition
            color: fadeout.invert ? fadeout.fadeoutColor : fadeout._transparent
        }
    }

    Behavior on opacity {
        enabled: fadeout.animate
        animation: NumberAnimation {
            duration: DesignTokens.timeDurationNormal
        }
    }
}
