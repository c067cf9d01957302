import QtQml
import QtQuick as QQ
import Korvanta.Style
import Korvanta.Style.Tokens

// Qt Quick's RotationAnimator on the standard duration and easing curve.
QQ.RotationAnimator {
    duration: DesignTokens.timeDurationFast
    easing.type: Easing.Bezier
    easing.bezierCurve: Style.standardEasingCurve
}
