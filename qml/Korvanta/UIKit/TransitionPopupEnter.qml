import QtQuick as QQ
import Korvanta.Style.Tokens

// A popup appearing: it fades in while growing from 97 % to its size.
QQ.Transition {
    // The two animations, for a document that tunes one of them.
    readonly property alias opacityAnimation: opacityAnimation
    readonly property alias scaleAnimation: scaleAnimation

    NumberAnimation {
        id: opacityAnimation
        property: "opacity"
        from: 0
        to: 1
        duration: DesignTokens.timeDurationNormal
    }
    NumberAnimation {
        id: scaleAnimation
        property: "scale"
        from: 0.97
        to: 1.0
        duration: DesignTokens.timeDurationNormal
    }
}
