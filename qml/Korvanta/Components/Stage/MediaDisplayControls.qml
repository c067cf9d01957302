import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The hover area over shared content with the button that pops the content out or back in (in
// the web build: shows it over the whole window or returns it).
MouseArea {
    id: root

    property bool show: true
    readonly property bool multiWindow: Platform.osSupportsMultiWindow
    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property bool poppedOut: !!mainWindow && !!mainWindow.mediaWindowPoppedOut
    readonly property bool topLayerShown: !!mainWindow && !!mainWindow.displayTopLayerMediaView
    readonly property alias button: button

    function toggle() {
        if (!mainWindow || !mainWindow.helpers)
            return
        if (multiWindow)
            mainWindow.helpers.toggleMediaPopOutWindow()
        else
            mainWindow.helpers.toggleTopLayerMediaView()
    }

    objectName: "mediaDisplayControls"
    visible: show && Platform.primaryInputDeviceMouse
    hoverEnabled: true
    acceptedButtons: Qt.NoButton

    ButtonVideoOverlay {
        id: button

        readonly property bool shown: (root.multiWindow || Platform.osWasm)
                                      && (button.hasKeyboardFocus || button.containsMouse || root.containsMouse)

        objectName: "mediaDisplayControlsButton"
        anchors.top: parent.top
        anchors.right: parent.right
        opacity: shown ? 1 : 0
        visible: opacity > 0
        icon.source: Platform.osWasm ? (root.topLayerShown ? Icons.iconFullscreenExit : Icons.iconFullscreen)
                                     : Icons.iconPopout
        text: Platform.osWasm
              ? (root.topLayerShown ? I18n.dTr("popout", "tr_minimize") : I18n.dTr("popout", "tr_maximize"))
              : (root.poppedOut ? I18n.dTr("popout", "tr_pop_in") : I18n.dTr("popout", "tr_pop_out"))
        onClicked: root.toggle()

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationFast
            }
        }
    }
}
