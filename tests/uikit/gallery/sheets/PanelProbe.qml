import QtQuick
import Korvanta.UIKit

// One kit panel at the highest elevation, with room around it for its shadow.
Item {
    readonly property alias panel: panel

    implicitWidth: 360
    implicitHeight: 240

    Panel {
        id: panel
        x: 80
        y: 60
        width: 200
        height: 100
        elevation: 3
    }
}
