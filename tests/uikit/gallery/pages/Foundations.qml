import QtQuick
import QtQuick.Templates as T
import Korvanta.UIKit
import Korvanta.Style
import Korvanta.Style.Tokens

// The kit's foundations: the spacing steps side by side at their sizes, and a list in the kit's
// list view with its scroll bar shown.
Item {
    id: page

    implicitWidth: 760
    implicitHeight: content.height

    Column {
        id: content
        spacing: DesignTokens.sizeSpacingMedium

        Text {
            text: "Spacing"
            color: DesignTokens.colorFontPrimary
            font.pixelSize: 20
            font.bold: true
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Repeater {
                model: [
                    { name: "XxxSmall", component: xxxSmall }, { name: "XxSmall", component: xxSmall },
                    { name: "XSmall", component: xSmall }, { name: "Small", component: small },
                    { name: "Medium", component: medium }, { name: "Large", component: large },
                    { name: "XLarge", component: xLarge },
                ]
                Column {
                    spacing: DesignTokens.sizeSpacingXSmall
                    Rectangle {
                        // The step's own gap item gives the square its size.
                        width: gap.item ? gap.item.width : 0
                        height: gap.item ? gap.item.height : 0
                        color: DesignTokens.colorBrandBase
                        Loader {
                            id: gap
                            sourceComponent: modelData.component
                        }
                    }
                    Text {
                        text: modelData.name + " " + (gap.item ? gap.item.width : "")
                        color: DesignTokens.colorFontSecondary
                        font.pixelSize: 12
                    }
                }
            }
        }

        Text {
            text: "List view with the kit's scroll bar"
            color: DesignTokens.colorFontPrimary
            font.pixelSize: 20
            font.bold: true
        }

        Rectangle {
            width: 320
            height: 200
            color: DesignTokens.colorBackgroundPanelBase
            border.width: 1
            border.color: DesignTokens.colorBorderPanelBase

            ListView {
                id: list
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: 30
                delegate: Text {
                    width: list.width
                    height: 32
                    leftPadding: DesignTokens.sizeSpacingSmall
                    verticalAlignment: Text.AlignVCenter
                    text: "Row " + (index + 1)
                    color: DesignTokens.colorFontPrimary
                    font.pixelSize: 14
                }
                Component.onCompleted: list.contentY = 8 * 32
                // The kit's scroll bar as it is while the list moves, at once: the page is grabbed
                // right after it is made.
                T.ScrollBar.vertical: ScrollBarStyled {
                    policy: T.ScrollBar.AlwaysOn
                    opacityAnimation: null
                }
            }
        }
    }

    Component { id: xxxSmall; SpacingXxxSmall {} }
    Component { id: xxSmall; SpacingXxSmall {} }
    Component { id: xSmall; SpacingXSmall {} }
    Component { id: small; SpacingSmall {} }
    Component { id: medium; SpacingMedium {} }
    Component { id: large; SpacingLarge {} }
    Component { id: xLarge; SpacingXLarge {} }
}
