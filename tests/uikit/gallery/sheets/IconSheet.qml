import QtQuick
import Korvanta.Style.Tokens

// Icons of the icon font with their names, six to a row.
Item {
    id: sheet

    property var icons: []
    property string family: "KorvantaIcons"
    property string title: ""
    readonly property int columns: 6
    readonly property int cellWidth: 262
    readonly property int cellHeight: 36

    implicitWidth: columns * cellWidth
    implicitHeight: heading.height + 12 + Math.ceil(icons.length / columns) * cellHeight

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
            model: sheet.icons
            Item {
                width: sheet.cellWidth
                height: sheet.cellHeight
                Text {
                    id: glyph
                    width: 32
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.glyph
                    font.family: sheet.family
                    font.pixelSize: 24
                    color: DesignTokens.colorIconPrimary
                }
                Text {
                    anchors.left: glyph.right
                    anchors.leftMargin: 6
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.name
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: DesignTokens.colorFontSecondary
                }
            }
        }
    }
}
