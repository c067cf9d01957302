import QtQuick
import Korvanta.Style.Tokens

// Pictures of the asset modules, each fitted into a cell with its path below
// qrc:/qt/qml/Korvanta/Assets, five to a row, on a grey checker so that white, black and
// transparent parts all show.
Item {
    id: sheet

    property var pictures: []
    property string title: ""
    readonly property int columns: 5
    readonly property int cellWidth: 316
    readonly property int cellHeight: 226
    readonly property string base: "qrc:/qt/qml/Korvanta/Assets/"

    implicitWidth: columns * cellWidth
    implicitHeight: heading.height + 12 + Math.max(1, Math.ceil(pictures.length / columns)) * cellHeight

    Text {
        id: heading
        text: sheet.title + (sheet.pictures.length === 0 ? ": the asset modules hold no pictures" : "")
        color: DesignTokens.colorFontPrimary
        font.pixelSize: 20
        font.bold: true
    }

    Grid {
        y: heading.height + 12
        columns: sheet.columns
        Repeater {
            model: sheet.pictures
            Item {
                width: sheet.cellWidth
                height: sheet.cellHeight
                Rectangle {
                    id: frame
                    x: 4
                    width: parent.width - 8
                    height: 190
                    color: "transparent"
                    border.width: 1
                    border.color: DesignTokens.colorBorderPanelBase
                    clip: true
                    Grid {
                        x: 1
                        y: 1
                        columns: 19
                        Repeater {
                            model: 19 * 12
                            Rectangle {
                                width: 16
                                height: 16
                                color: (index % 19 + Math.floor(index / 19)) % 2 ? "#a6a6a6" : "#cfcfcf"
                            }
                        }
                    }
                    Image {
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 8, implicitWidth)
                        height: Math.min(parent.height - 8, implicitHeight)
                        source: modelData
                        sourceSize.width: 600
                        sourceSize.height: 380
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        mipmap: true
                    }
                }
                Text {
                    anchors.top: frame.bottom
                    anchors.topMargin: 4
                    x: 4
                    width: parent.width - 8
                    text: String(modelData).replace(sheet.base, "")
                    elide: Text.ElideMiddle
                    font.pixelSize: 11
                    color: DesignTokens.colorFontSecondary
                }
            }
        }
    }
}
