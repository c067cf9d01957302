import QtQuick
import QtQuick.Window
import Korvanta.UIKit

// A glyph of the icon font or, when no glyph is set, an emoji image decoded at the screen's
// pixel density.
Item {
    id: root

    property alias color: icon.color
    property string emojiIcon: ""
    readonly property bool emojiIconIsSet: emojiIcon !== ""
    property alias name: icon.name
    property int size: 24
    property alias source: icon.source
    readonly property alias sourceIsSet: icon.sourceIsSet
    property alias text: icon.text

    implicitWidth: size
    implicitHeight: size

    Icon {
        id: icon
        anchors.centerIn: parent
        size: root.size
    }

    Loader {
        objectName: "emojiImageLoader"
        anchors.fill: parent
        active: !icon.visible && root.emojiIconIsSet && root.visible
        sourceComponent: Image {
            source: root.emojiIcon
            sourceSize: Qt.size(root.width * Screen.devicePixelRatio, root.height * Screen.devicePixelRatio)
        }
    }
}
