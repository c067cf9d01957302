import QtQuick
import Quintel
import Korvanta.Components
import Korvanta.Style
import Korvanta.Style.Tokens

// Covers shared content without taking its clicks: a right click opens the pop-out menu at the
// click, a double click pops the content out or in (or shows it over the window where there are
// no extra windows), and the pop-out button sits in the top-right corner.
Loader {
    id: root

    property bool displayMediaDisplayControls: true

    objectName: "mediaViewPopoutArea"
    anchors.fill: parent

    sourceComponent: MouseArea {
        id: area

        readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property bool topLayerAllowed: !!mainWindow && !!mainWindow.allowTopLayerMediaView
        readonly property alias menu: popoutMenu

        function togglePopout() {
            if (!mainWindow || !mainWindow.helpers)
                return
            if (topLayerAllowed)
                mainWindow.helpers.toggleTopLayerMediaView()
            else
                mainWindow.helpers.toggleMediaPopOutWindow()
        }

        objectName: "mediaViewPopoutMouseArea"
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        propagateComposedEvents: true
        pressAndHoldInterval: Style.pressAndHoldInterval

        onPressed: function (mouse) {
            if (mouse.button === Qt.RightButton && !topLayerAllowed)
                popoutMenu.openAtPoint(area, Qt.point(mouse.x, mouse.y))
            // The content below still gets the press.
            mouse.accepted = mouse.button === Qt.LeftButton
        }
        onClicked: function (mouse) {
            mouse.accepted = false
        }
        onDoubleClicked: function (mouse) {
            if (mouse.button === Qt.LeftButton)
                togglePopout()
        }
        onPressAndHold: function (mouse) {
            if (Platform.deviceMobile && mainWindow && mainWindow.helpers)
                mainWindow.helpers.toggleTopLayerMediaView()
            mouse.accepted = false
        }

        // Hovering anywhere over the content shows its button in the top-right corner.
        MediaDisplayControls {
            anchors.fill: parent
            anchors.margins: DesignTokens.sizeSpacingXSmall
            show: root.displayMediaDisplayControls
        }

        SelectMenuPopoutContent {
            id: popoutMenu
            checked: !!area.mainWindow && !!area.mainWindow.mediaWindowPoppedOut
            onClicked: area.togglePopout()
        }
    }
}
