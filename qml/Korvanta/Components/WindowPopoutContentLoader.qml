import QtQuick
import QtQuick.Window
import qtvexo
import Quintel
import Quintel.Controls as QuintelControls
import Korvanta.Style

// Loads one top-level pop-out window around a piece of content. Either the owner binds `show`
// (or the loader's own activity) to a flag and answers `closing` by clearing it, or it calls
// open() and close(), and then a window the user closes is unloaded by the loader itself.
Loader {
    id: root

    property Component content: null
    property bool show: false
    property bool topmost: false
    property bool enableKeyboardControl: true
    property string windowTitle: ""
    property color windowColor: internal.mainWindow ? internal.mainWindow.color : "white"
    property real windowWidth: 0.3 * internal.availableWidth
    property real windowHeight: windowWidth
    property real windowMinimumWidth: Style.popoutWindowMinimumWidth
    property real windowMinimumHeight: Style.popoutWindowMinimumHeight
    // Where the window's geometry and visibility are kept between openings, when anywhere.
    property Setting windowGeometrySetting: null
    property Setting windowVisibilitySetting: null
    readonly property bool isOpen: status === Loader.Ready && item !== null
    readonly property var window: item
    readonly property bool windowHasFocus: isOpen && item.active && item.activeFocusItem !== null

    signal closing

    function open() {
        if (!Platform.osSupportsMultiWindow)
            console.info("platform does not support popout windows")
        internal.unloadOnClose = true
        active = true
    }

    function close() {
        internal.unloadOnClose = false
        active = false
    }

    function toggle() {
        if (isOpen)
            close()
        else
            open()
    }

    active: false
    onShowChanged: internal.applyShow()
    Component.onCompleted: internal.applyShow()

    QtObject {
        id: internal

        readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property bool mainWindowVisible: !mainWindow || mainWindow.visible === undefined || mainWindow.visible
        readonly property var targetScreen: mainWindow && mainWindow.screen ? mainWindow.screen : QuintelUtils.primaryScreen
        readonly property real availableWidth: targetScreen && targetScreen.availableGeometry
                                                ? targetScreen.availableGeometry.width : 0
        property bool unloadOnClose: false

        // The declarative state counts only while the main window can be seen.
        function applyShow() {
            if (!mainWindowVisible)
                return
            if (root.show)
                root.open()
            else if (root.isOpen)
                root.close()
        }

        function redrawMainWindow() {
            if (mainWindow && mainWindow.requestUpdate)
                mainWindow.requestUpdate()
        }

        onMainWindowVisibleChanged: {
            if (mainWindowVisible && root.show)
                root.open()
        }
    }

    sourceComponent: QuintelWindowBase {
        id: popout

        objectName: "popoutWindow"
        windowType: QuintelWindow.Popout
        color: root.windowColor
        title: root.windowTitle
        minimumWidth: root.windowMinimumWidth
        minimumHeight: root.windowMinimumHeight
        windowFlagStaysOnTop: root.topmost
        showFPSOverlay: internal.mainWindow && internal.mainWindow.settings
                        && internal.mainWindow.settings.showFPSOverlay
                        ? !!internal.mainWindow.settings.showFPSOverlay.value : false
        showAFIOverlay: internal.mainWindow && internal.mainWindow.settingsDev
                        && internal.mainWindow.settingsDev.showAFIOverlay
                        ? !!internal.mainWindow.settingsDev.showAFIOverlay.value : false

        windowUtils.targetScreen: internal.targetScreen
        windowUtils.windowInitialSize: Qt.size(Math.max(root.windowWidth, root.windowMinimumWidth),
                                               Math.max(root.windowHeight, root.windowMinimumHeight))
        windowUtils.windowGeometrySetting: root.windowGeometrySetting
        windowUtils.windowVisibilitySetting: root.windowVisibilitySetting
        windowUtils.windowInitialVisiblity: Window.Windowed

        onClosing: {
            root.closing()
            if (internal.unloadOnClose)
                Qt.callLater(root.close)
            internal.redrawMainWindow()
        }
        Component.onDestruction: internal.redrawMainWindow()

        QuintelControls.KeyboardControl {
            objectName: "popoutKeyboardControl"
            anchors.fill: parent
            keyboardInteractionEnabled: root.enableKeyboardControl
            keyboardNavigationDirection: QuintelControls.KeyboardControl.KeyboardNavigationDirection.Any
            useQtFocusChainNavigation: true

            Loader {
                objectName: "popoutContentLoader"
                anchors.fill: parent
                sourceComponent: root.content
            }
        }
    }
}
