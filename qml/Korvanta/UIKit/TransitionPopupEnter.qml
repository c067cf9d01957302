import QtQuick as QQ
import Korvanta.Style.Tokens

// A popup appearing: it fades in while growing from 97 % to its size.
QQ.Transition {
    NumberAnimation {
        property: "opacity"
        from: 0
        to: 1
        duration: DesignTokens.timeDurationNormal
    }
    NumberAnimation {
        property: "scale"
        from: 0.97
        to: 1.0
        duration: DesignTokens.timeDurationNormal
    }
}
