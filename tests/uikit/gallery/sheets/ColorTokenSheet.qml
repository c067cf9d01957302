import QtQuick
import Korvanta.Style.Tokens

// Colour tokens as named swatches with the value of the theme in force, five to a row. The
// swatches sit on a checker so that transparency shows.
Item {
    id: sheet

    property var names: []
    property string title: ""
    readonly property int columns: 5
    readonly property int cellWidth: 320
    readonly property int cellHeight: 38

    implicitWidth: columns * cellWidth
    implicitHeight: heading.height + 12 + Math.ceil(names.length / columns) * cellHeight

    Text {
        id: heading
        text: sheet.title
        color: DesignTokens.colorFontPrimary
        font.pixelSize: 20
        font.bold: true
    }

    Grid {
        y: heading.height + 12
        columns: sheet.columns
        Repeater {
            model: sheet.names
            Item {
                width: sheet.cellWidth
                height: sheet.cellHeight
                Grid {
                    id: checker
                    anchors.verticalCenter: parent.verticalCenter
                    columns: 6
                    Repeater {
                        model: 24
                        Rectangle {
                            width: 8
                            height: 8
                            color: (index + Math.floor(index / 6)) % 2 ? "#ffffff" : "#b0b0b0"
                        }
                    }
                }
                Rectangle {
                    anchors.fill: checker
                    color: DesignTokens[modelData]
                    border.width: 1
                    border.color: DesignTokens.colorBorderPanelBase
                }
                Column {
                    anchors.left: checker.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: modelData
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        color: DesignTokens.colorFontPrimary
                    }
                    Text {
                        text: DesignTokens[modelData]
                        font.pixelSize: 10
                        font.family: "monospace"
                        color: DesignTokens.colorFontSecondary
                    }
                }
            }
        }
    }
}
