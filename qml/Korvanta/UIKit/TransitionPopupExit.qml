import QtQuick as QQ
import Korvanta.Style.Tokens

// A popup going away: it fades out while shrinking from its current scale to 97 %.
QQ.Transition {
    // The two animations, for a document that tunes one of them.
    readonly property alias opacityAnimation: opacityAnimation
    readonly property alias scaleAnimation: scaleAnimation

    NumberAnimation {
        id: opacityAnimation
        property: "opacity"
        from: 1
        to: 0
        duration: DesignTokens.timeDurationFast
    }
    NumberAnimation {
        id: scaleAnimation
        property: "scale"
        to: 0.97
        duration: DesignTokens.timeDurationNormal
    }
}
