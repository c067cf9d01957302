import QtQuick
import Quintel

// An SVG image at the screen's resolution, optionally recoloured.
Loader {
    id: root

    property url source
    property color color
    property bool colorize: false
    readonly property bool sourceIsSet: String(source) !== ""

    active: sourceIsSet && visible
    sourceComponent: colorize ? overlay : plain

    Component {
        id: plain
        Image {
            anchors.fill: parent
            source: root.source
            sourceSize: Qt.size(root.width * Screen.devicePixelRatio, root.height * Screen.devicePixelRatio)
        }
    }

    Component {
        id: overlay
        ColorOverlay {
            anchors.fill: parent
            source: Image {
                width: root.width
                height: root.height
                visible: false
                source: root.source
                sourceSize: Qt.size(root.width * Screen.devicePixelRatio, root.height * Screen.devicePixelRatio)
            }
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, 1)
            opacity: root.color.a
        }
    }
}
