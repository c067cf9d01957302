import QtQuick
import QtQuick.Window
import Quintel
import qtvexo

// Gives a window its first geometry and visibility, keeps both in settings for the next start,
// and offers fullscreen toggling and restoring from the minimised state.
Object {
    id: utils

    property QuintelWindow window: null
    property var targetScreen: QuintelUtils.primaryScreen
    property Setting windowGeometrySetting: null
    property Setting windowVisibilitySetting: null
    property bool enableSettingUpdates: true
    property int safeScreenOffset: 20
    property size windowInitialSize: Qt.size(-1, -1)
    property size windowInitialSizeFactor: Qt.size(0.5, 0.5)
    property real windowInitialAspectRatio: -1
    property point windowInitialPosition: Qt.point(Number.NEGATIVE_INFINITY, Number.NEGATIVE_INFINITY)
    property int windowInitialVisiblity: Window.AutomaticVisibility
    readonly property bool windowSettingsRestored: internal.geometryRestored && internal.visibilityRestored

    function init() {
        if (internal.completed && window)
            restoreWindowSettings()
    }

    function restoreWindowSettings() {
        internal.debug("restore window settings")
        if (Platform.osWasm || Platform.osIOS) {
            window.visibility = Window.FullScreen
            window.visible = true
            return
        }
        if (Platform.osAndroid) {
            window.visibility = Window.Maximized
            window.visible = true
            return
        }
        internal.restoreGeometry()
        restoreWindowVisibility()
    }

    function restoreWindowVisibility() {
        if (!window) {
            console.assert(false, "cannot restore visbility on null window!")
            return
        }
        var visibility = windowVisibilitySetting ? windowVisibilitySetting.value : windowInitialVisiblity
        // A window created straight into the maximised or fullscreen state has no normal geometry
        // to return to on some platforms: it is shown at its restored geometry first.
        if (!window.visible && (visibility === Window.Maximized || visibility === Window.FullScreen))
            window.visibility = Window.Windowed
        window.visibility = visibility
        internal.visibilityRestored = true
        internal.debug("finalized visiblity restore")
        if (Platform.deviceNativeDesktop && window.isFullscreen()) {
            window.raiseAndActivateWindow()
            internal.debug("raised and activated window")
        }
    }

    function toggleFullscreen() {
        if (!window) {
            console.assert(false, "cannot toggle fullscreen on null window!")
            return
        }
        if (window.isFullscreen()) {
            exitFullscreen()
            return
        }
        internal.visibilityBeforeFullscreen = window.visibility
        window.visibility = Window.FullScreen
        internal.debug("changed to fullscreen")
    }

    function exitFullscreen() {
        if (!window) {
            console.assert(false, "cannot exit fullscreen on null window!")
            return
        }
        if (window.visibility === internal.visibilityBeforeFullscreen)
            return
        window.visibility = internal.visibilityBeforeFullscreen
        internal.debug("exited from fullscreen", ["newVisibility:", window.visibility])
    }

    function restoreFromMinimized() {
        if (!window) {
            console.assert(false, "cannot restore from minimized on null window!")
            return
        }
        if (!window.isMinimized())
            return
        if (internal.visibilityBeforeMinimize === Window.FullScreen) {
            // Straight from minimised to fullscreen leaves some window managers broken.
            internal.debug("transition from minimized to fullscreen")
            internal.cachedVisibility = internal.visibilityBeforeMinimize
            window.visibility = Window.Windowed
            minimizedToFullscreenTimer.restart()
            return
        }
        window.visibility = internal.visibilityBeforeMinimize
        internal.debug("restored from minimized")
    }

    onWindowChanged: init()
    Component.onCompleted: {
        internal.completed = true
        init()
    }

    property QtObject _internal: QtObject {
        id: internal

        property bool completed: false
        property int visibilityBeforeFullscreen: Window.Windowed
        property int visibilityBeforeMinimize: Window.Windowed
        property rect previousGeometry: Qt.rect(0, 0, 0, 0)
        property bool geometryRestored: false
        property bool visibilityRestored: false
        readonly property rect windowGeometry: utils.window ? Qt.rect(utils.window.x, utils.window.y, utils.window.width,
                                                                      utils.window.height)
                                                            : Qt.rect(0, 0, 0, 0)
        readonly property int windowVisibility: utils.window ? utils.window.visibility : Window.Windowed
        readonly property bool windowVisible: utils.window !== null && utils.window.visible
        property int cachedVisibility: Window.Windowed

        onWindowGeometryChanged: trackGeometry()
        onWindowVisibilityChanged: {
            debug("window visibility has changed", [windowVisibility, "windowVisibilityRestored:", visibilityRestored])
            if (visibilityRestored)
                visibilityDebounce.restart()
        }
        onWindowVisibleChanged: {
            if (!windowVisible)
                reset()
        }

        // Developer-mode console lines, only while the client asks for them.
        function debug(message, values) {
            var enabled = false
            try {
                enabled = typeof App !== "undefined" && App.devMode === true && typeof app !== "undefined"
                          && app.settings !== undefined && app.settings.enableWindowUtilsDebugging === true
            } catch (error) {
                enabled = false
            }
            if (!enabled)
                return
            var text = values && values.length > 0 ? message + " | " + values.join(" ") : message
            console.info("[Window Utils Debug] (" + utils.window + ") ->", text)
        }

        function reset() {
            if (!geometryRestored && !visibilityRestored)
                return
            geometryRestored = false
            visibilityRestored = false
            debug("geometry and visibility restore was reset because window is not visible")
        }

        function storedGeometry() {
            var setting = utils.windowGeometrySetting
            if (!setting)
                return null
            var value = setting.value
            if (value === undefined || value === null || value.width === undefined)
                return null
            // The unset value (all zero) is no stored geometry.
            if (value.x === 0 && value.y === 0 && value.width === 0 && value.height === 0)
                return null
            var usable = isFinite(value.x) && isFinite(value.y) && isFinite(value.width) && isFinite(value.height)
                    && value.width > 0 && value.height > 0
            var rect = usable ? Qt.rect(value.x, value.y, value.width, value.height) : null
            if (!rect || !QuintelUtils.virtualScreenContainsGeometry(rect, utils.safeScreenOffset)) {
                // Damaged, empty or off every screen: the window takes its default place.
                console.warn("stored window geometry is not usable, using the default", "geometry:", value,
                             "setting:", setting.key)
                return null
            }
            return rect
        }

        function restoreGeometry() {
            var screen = utils.targetScreen
            var area = screen ? Qt.rect(screen.availableGeometry.x, screen.availableGeometry.y,
                                        screen.availableGeometry.width, screen.availableGeometry.height)
                              : Qt.rect(0, 0, 0, 0)
            var width
            var height
            if (utils.windowInitialSize.width > 0 && utils.windowInitialSize.height > 0) {
                width = utils.windowInitialSize.width
                height = utils.windowInitialSize.height
            } else {
                width = utils.windowInitialSizeFactor.width * area.width
                height = utils.windowInitialSizeFactor.height * area.height
                if (utils.windowInitialAspectRatio > 0)
                    height = width / utils.windowInitialAspectRatio
            }
            var geometry = storedGeometry()
            if (!geometry) {
                if (utils.windowInitialPosition.x !== Number.NEGATIVE_INFINITY
                        && utils.windowInitialPosition.y !== Number.NEGATIVE_INFINITY) {
                    geometry = Qt.rect(Math.round(utils.windowInitialPosition.x), Math.round(utils.windowInitialPosition.y),
                                       width, height)
                } else {
                    geometry = Qt.rect(Math.round(area.x + (area.width - width) / 2),
                                       Math.round(area.y + (area.height - height) / 2), width, height)
                }
            }
            if (!applyGeometry(geometry)) {
                console.warn("window geometry could not be applied", "geometry:", geometry)
                return
            }
            if (Platform.osMacOS && utils.windowVisibilitySetting
                    && utils.windowVisibilitySetting.value === Window.Windowed) {
                macRedrawTimer.restart()
                return
            }
            geometryRestored = true
            debug("finalized window geometry restore")
        }

        function applyGeometry(geometry) {
            if (!utils.window) {
                console.assert(false, "cannot apply geometry on null window!")
                return false
            }
            if (Platform.osWindows) {
                geometry = utils.window.setGeometryAndScreen(geometry)
                utils.window.visible = true
            }
            utils.window.x = geometry.x
            utils.window.y = geometry.y
            utils.window.width = geometry.width
            utils.window.height = geometry.height
            previousGeometry = Qt.rect(utils.window.x, utils.window.y, utils.window.width, utils.window.height)
            debug("applied window geometry", ["geometry:", geometry])
            return true
        }

        function savable() {
            var window = utils.window
            if (window.isWindowed())
                return true
            return Platform.osMacOS && window.isMaximized() && window.width === window.maximumWidth
                    && window.height === window.maximumHeight
        }

        function trackGeometry() {
            debug("window geometry has changed", [windowGeometry, "windowGeometryRestored:", geometryRestored])
            if (!geometryRestored || !utils.windowGeometrySetting)
                return
            var value = utils.windowGeometrySetting.value
            if (value !== undefined && value !== null && value.width !== undefined)
                previousGeometry = Qt.rect(value.x, value.y, value.width, value.height)
            if (savable())
                writeGeometry(windowGeometry)
        }

        function writeGeometry(rect) {
            if (!utils.enableSettingUpdates || !geometryRestored || !utils.windowGeometrySetting)
                return
            utils.windowGeometrySetting.value = rect
            debug("updated window geometry setting value", ["newGeometry:", rect])
        }

        function writeVisibility(visibility) {
            if (!utils.enableSettingUpdates || !visibilityRestored || !utils.windowVisibilitySetting)
                return
            if (visibility === Window.Minimized)
                return
            if (Platform.osMacOS && visibility === Window.Maximized) {
                debug("storing macOS maximized as windowed to prevent window state management issues")
                visibility = Window.Windowed
            }
            utils.windowVisibilitySetting.value = visibility
            debug("updated window visibility setting value", ["newVisibility:", visibility])
        }

        function visibilitySettled() {
            if (geometryRestored) {
                if (!utils.window.isMinimized())
                    visibilityBeforeMinimize = windowVisibility
                if (utils.windowGeometrySetting) {
                    if (!utils.window.isWindowed() && previousGeometry.width > 0)
                        writeGeometry(previousGeometry)
                    else if (utils.window.isWindowed())
                        writeGeometry(windowGeometry)
                }
            }
            writeVisibility(windowVisibility)
        }
    }

    property Timer _visibilityDebounce: Timer {
        id: visibilityDebounce
        interval: 200
        onTriggered: {
            if (utils.window)
                internal.visibilitySettled()
        }
    }

    property Timer _minimizedToFullscreen: Timer {
        id: minimizedToFullscreenTimer
        interval: 500
        onTriggered: {
            if (!utils.window)
                return
            utils.window.visibility = internal.cachedVisibility
            internal.debug("transition from minimized to fullscreen complete")
        }
    }

    property Timer _macRedraw: Timer {
        id: macRedrawTimer
        interval: 50
        onTriggered: {
            if (!utils.window)
                return
            utils.window.width -= 1
            utils.window.width += 1
            internal.geometryRestored = true
            internal.debug("apply macOS window redraw workaround")
        }
    }
}
