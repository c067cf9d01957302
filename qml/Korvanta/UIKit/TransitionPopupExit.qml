import QtQuick as QQ
import Korvanta.Style.Tokens

// A popup going away: it fades out while shrinking from its current scale to 97 %.
QQ.Transition {
    NumberAnimation {
        property: "opacity"
        from: 1
        to: 0
        duration: DesignTokens.timeDurationFast
    }
    NumberAnimation {
        property: "scale"
        to: 0.97
        duration: DesignTokens.timeDurationNormal
    }
}
