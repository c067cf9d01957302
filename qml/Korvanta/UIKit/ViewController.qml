import QtQml
import Quintel as Q
import Korvanta.Style
import Korvanta.Style.Tokens

// The library's view controller sliding on the kit's extra-fast duration and standard curve.
Q.ViewController {
    transitionDuration: DesignTokens.timeDurationXFast
    transitionEasingType: Easing.Bezier
    transitionBezierCurve: Style.standardEasingCurve
}
