import QtQuick
import QtQuick as QQ
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A plain, horizontally scrolling tab row over a divider, with an indicator line under the
// selected item. The user sets the item's selected flag and selectedButton together.
Item {
    id: bar

    default property alias items: row.data
    property alias leftMargin: flickable.leftMargin
    property alias rightMargin: flickable.rightMargin
    readonly property alias indicator: indicatorLine
    property TabBarClassicItem selectedButton: null
    property alias spacing: row.spacing

    implicitHeight: row.implicitHeight
    width: parent ? parent.width : 0

    DividerFullBleed {
        anchors.bottom: parent.bottom
    }

    Q.Flickable {
        id: flickable

        width: bar.width
        height: bar.height
        contentWidth: row.implicitWidth
        contentHeight: row.implicitHeight
        flickableDirection: QQ.Flickable.HorizontalFlick

        Row {
            id: row
            spacing: DesignTokens.sizeSpacingXSmall
        }

        Rectangle {
            id: indicatorLine
            y: row.height - height
            height: 2
            width: bar.selectedButton ? bar.selectedButton.width : 0
            x: bar.selectedButton ? bar.selectedButton.x : 0
            color: DesignTokens.colorFeedbackInfoBase

            Behavior on x {
                XAnimator {
                    duration: DesignTokens.timeDurationFast
                }
            }
        }
    }
}
