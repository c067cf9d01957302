import QtQuick
import Quintel

// A horizontal gradient for control backgrounds.
Gradient {
    id: gradient

    property color color
    property real strength: 1.06

    orientation: Gradient.Horizontal

    GradientStop {
        position: 0.0
        color: gradient.color
    }
    GradientStop {
        position: 1.0
        color: QuintelConfig.disableGradientEffects ? gradient.color : Qt.lighter(gradient.color, gradient.strength)
    }
}
