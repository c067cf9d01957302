import QtQuick
import Quintel
import Quintel.Controls as QC

// The right-click area of a device button (microphone, camera) that opens the button's device
// menu. The button gives the menu as `dialogComponent`; the menu exists only while it is open,
// and it closes when the area is disabled or hidden.
QC.RightClickArea {
    id: root

    property alias dialogComponent: dialogLoader.sourceComponent
    readonly property alias dialogLoader: dialogLoader
    readonly property bool isOpen: dialogLoader.isOpen
    readonly property alias screenBreakpointHelper: breakpointHelper

    function toggle() {
        if (!visible || !enabled)
            return
        dialogLoader.toggle()
    }

    objectName: "selectDeviceOptions"
    anchors.fill: parent

    onClicked: toggle()
    onEnabledChanged: {
        if (!enabled)
            dialogLoader.close()
    }
    onVisibleChanged: {
        if (!visible)
            dialogLoader.close()
    }

    ScreenBreakpointHelper {
        id: breakpointHelper
    }

    DialogLoader {
        id: dialogLoader
    }
}
