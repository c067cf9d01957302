import QtQuick
import Quintel

// Tints whatever lies behind an open dialog, while the debug switch is on.
Loader {
    anchors.fill: parent
    active: QuintelDebug.highlightLayerExclusions
    sourceComponent: DebugRectangle {
        index: 4
        visible: DialogCheck.isBehindDialog
    }
}
