import QtQml
import Quintel as Q
import Korvanta.Style
import Korvanta.Style.Tokens

// The library's BasePushView sliding on the kit's normal duration and standard curve.
Q.BasePushView {
    transitionDuration: DesignTokens.timeDurationNormal
    transitionEasingType: Easing.Bezier
    transitionBezierCurve: Style.standardEasingCurve
}
