import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The border around a device of the share menu while it is hovered or shared.
Rectangle {
    id: root

    property bool activelyShared: false

    color: "transparent"
    radius: DesignTokens.sizeRadiusSmall
    border.width: 3
    border.color: activelyShared ? DesignTokens.colorFeedbackDangerBase : DesignTokens.colorFeedbackInfoBase

    Behavior on border.color {
        ColorAnimation {
            duration: DesignTokens.timeDurationXFast
        }
    }
}
