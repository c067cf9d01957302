import QtQuick as QQ
import Quintel.Controls as QC
import Korvanta.Style.Tokens

// The library's scroll bar in the kit's colours and motion. Not named ScrollBar: that would hide
// the ScrollBar attached property of Qt Quick Controls in documents that import the kit.
QC.ScrollBar {
    colorUp: DesignTokens.colorBackgroundScrollbarBase
    colorPressed: DesignTokens.colorBackgroundScrollbarPressed
    opacityAnimation: NumberAnimation {
        duration: DesignTokens.timeDurationFast
    }
    widthAnimation: NumberAnimation {}
}
