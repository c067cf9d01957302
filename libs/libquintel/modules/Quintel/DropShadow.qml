import QtQuick
import Qt5Compat.GraphicalEffects as GE
import Quintel

// The compatibility module's drop shadow with a blur and a capped sample count.
GE.DropShadow {
    property real blur: 0

    radius: blur
    samples: Math.min(1 + 2 * radius, Platform.maxDropShadowBlurRadius)
    cached: true
    transparentBorder: true
}
