import QtQuick
import QtQuick.Window
import qtvexo
import Quintel
import Korvanta.Style
import Korvanta.UIKit

// The shared content in a window of its own. Its place and state are kept for the next time; it
// shows as soon as it is created, draws attention when someone else starts sharing, and closing
// it puts the content back on the stage.
QuintelWindowBase {
    id: window

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject selectedUser: mainWindow && mainWindow.userMediaSelector
                                             ? mainWindow.userMediaSelector.selectedUser : null
    readonly property bool multiWindow: Platform.osSupportsMultiWindow

    // The title for a sharer's name, or the notice that nothing is shared.
    function titleFor(user) {
        if (!user)
            return I18n.dTr("popout", "tr_no_media_active")
        return I18n.dTr("popout", "tr_popout_window_title") + " \u2013 " + user.name
    }

    objectName: "mediaPopoutWindow"
    windowType: QuintelWindow.Popout
    color: mainWindow ? mainWindow.color : "white"
    minimumWidth: Style.mediaWindowMinimumWidth
    minimumHeight: Style.mediaWindowMinimumHeight
    windowFlagStaysOnTop: Platform.deviceMobile
    title: titleFor(selectedUser)
    showFPSOverlay: mainWindow && mainWindow.settings ? !!mainWindow.settings.showFPSOverlay.value : false

    windowUtils.targetScreen: mainWindow && mainWindow.screen ? mainWindow.screen : QuintelUtils.primaryScreen
    windowUtils.windowGeometrySetting: mainWindow && mainWindow.settings ? mainWindow.settings.mediaWindowRect : null
    windowUtils.windowVisibilitySetting: mainWindow && mainWindow.settings ? mainWindow.settings.mediaWindowVisibility : null
    windowUtils.windowInitialVisiblity: Window.Windowed
    // Half the screen, never below the window's minimum.
    windowUtils.windowInitialSize: {
        const screen = windowUtils.targetScreen
        const area = screen && screen.availableGeometry ? screen.availableGeometry : Qt.rect(0, 0, 0, 0)
        return Qt.size(Math.max(0.5 * area.width, minimumWidth), Math.max(0.5 * area.height, minimumHeight))
    }

    onClosing: {
        if (mainWindow && mainWindow.settings)
            mainWindow.settings.mediaWindowPoppedOut.value = false
    }
    onMultiWindowChanged: {
        if (!multiWindow)
            window.close()
    }
    Component.onCompleted: {
        if (!visible)
            visible = true
    }

    Connections {
        target: window.mainWindow
        ignoreUnknownSignals: true
        function onHidePopoutMediaView() {
            window.close()
        }
        function onRestoreAndRaiseMediaViewPopout() {
            window.windowUtils.restoreFromMinimized()
            window.raiseAndActivateWindow()
        }
    }

    // Someone else starting to share asks for the user's attention.
    Connections {
        target: window.mainWindow && window.mainWindow.userMediaSelectorProxyModel
                ? window.mainWindow.userMediaSelectorProxyModel : null
        ignoreUnknownSignals: true
        function onUserAdded(user) {
            if (user && !user.self)
                window.alert(4000)
        }
    }

    Connections {
        target: App.systemUtilities
        ignoreUnknownSignals: true
        function onSystemLockedChanged() {
            window.requestUpdate()
        }
    }

    // The media view in its windowed form. It lives in the stage views' module, which builds on
    // this one, so it is loaded by its path.
    Loader {
        objectName: "mediaPopoutWindowMediaView"
        anchors.fill: parent
        source: "qrc:/qt/qml/Korvanta/Views/Stage/MediaView.qml"
        onLoaded: item.windowedMode = true
    }
}
