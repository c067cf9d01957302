import QtQuick
import QtQuick.Window
import QtTest
import Quintel
import Quintel.Utils
import qtvexo 1.0

// Window geometry and visibility kept across starts, on two screens: "left" 1000 x 800 at 0,
// "right" 800 x 600 at 1000 (the runner's screen configuration).
Item {
    id: root
    width: 100
    height: 100

    Component {
        id: settingsComponent
        DynSettings {
            property alias geometry: geometry
            property alias visibility: visibility
            Setting { id: geometry; key: "MainWindowGeometry"; type: Setting.RectF }
            Setting { id: visibility; key: "Visibility"; type: Setting.Int; defaultValue: Window.Windowed }
        }
    }

    Component {
        id: windowComponent
        QuintelWindow {
            id: window
            property alias utils: utils
            property var settings: null
            property bool withVisibilitySetting: true
            WindowUtils {
                id: utils
                windowGeometrySetting: window.settings ? window.settings.geometry : null
                windowVisibilitySetting: window.settings && window.withVisibilitySetting ? window.settings.visibility : null
                window: window.settings ? window : null
            }
        }
    }

    TestCase {
        name: "WindowUtils"
        when: windowShown

        function cleanup() {
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        }

        function openSettings(name) {
            var settings = createTemporaryObject(settingsComponent, root, { filename: name })
            settings.resetSettings()
            return settings
        }

        function openWindow(settings, extra) {
            var properties = { settings: settings }
            for (var key in extra)
                properties[key] = extra[key]
            var window = createTemporaryObject(windowComponent, root, properties)
            tryVerify(function () { return window.utils.windowSettingsRestored })
            return window
        }

        function geometryOf(window) {
            return Qt.rect(window.x, window.y, window.width, window.height)
        }

        function test_firstStartIsHalfTheScreenCentred() {
            var settings = openSettings("wu_first.ini")
            var window = openWindow(settings, { withVisibilitySetting: false })
            compare(geometryOf(window), Qt.rect(250, 200, 500, 400))
            verify(window.visible)
        }

        function test_storedGeometryWithinTheOverhang_data() {
            return [
                { tag: "20 over the left edge", stored: Qt.rect(-20, 100, 400, 300), used: true },
                { tag: "21 over the left edge", stored: Qt.rect(-21, 100, 400, 300), used: false },
                { tag: "20 into the right screen", stored: Qt.rect(620, 100, 400, 300), used: true },
                { tag: "21 into the right screen", stored: Qt.rect(621, 100, 400, 300), used: false }
            ]
        }

        function test_storedGeometryWithinTheOverhang(data) {
            var settings = openSettings("wu_overhang.ini")
            settings.geometry.value = data.stored
            var window = openWindow(settings)
            compare(geometryOf(window), data.used ? data.stored : Qt.rect(250, 200, 500, 400))
        }

        function test_maximiseRestartUnmaximise() {
            var settings = openSettings("wu_maximise.ini")
            settings.geometry.value = Qt.rect(100, 100, 400, 300)
            var window = openWindow(settings)
            window.visibility = Window.Maximized
            tryCompare(settings.visibility, "value", Window.Maximized)
            compare(settings.geometry.value, Qt.rect(100, 100, 400, 300))
            window.destroy()

            var restarted = openWindow(settings)
            compare(restarted.visibility, Window.Maximized)
            restarted.visibility = Window.Windowed
            tryCompare(settings.visibility, "value", Window.Windowed)
            compare(geometryOf(restarted), Qt.rect(100, 100, 400, 300))
        }

        function test_minimisedIsNeverStored() {
            var settings = openSettings("wu_minimised.ini")
            var window = openWindow(settings)
            window.visibility = Window.FullScreen
            tryCompare(settings.visibility, "value", Window.FullScreen)
            window.visibility = Window.Minimized
            verify(window.isMinimized())
            // The debounced write has happened once the window's pending visibility work is done.
            tryVerify(function () { return !window.utils._visibilityDebounce.running })
            compare(settings.visibility.value, Window.FullScreen)

            // Back from minimised through windowed, then fullscreen after the delay.
            var seen = []
            window.visibilityChanged.connect(function () { seen.push(window.visibility) })
            window.utils.restoreFromMinimized()
            compare(seen[0], Window.Windowed)
            tryCompare(window, "visibility", Window.FullScreen)
        }

        function test_toggleFullscreenTwiceReturns() {
            var settings = openSettings("wu_toggle.ini")
            var window = openWindow(settings)
            compare(window.visibility, Window.Windowed)
            window.utils.toggleFullscreen()
            compare(window.visibility, Window.FullScreen)
            window.utils.toggleFullscreen()
            compare(window.visibility, Window.Windowed)
        }

        function test_settingUpdatesOff() {
            var settings = openSettings("wu_off.ini")
            var window = openWindow(settings)
            window.utils.enableSettingUpdates = false
            var stored = settings.geometry.value
            window.x = 300
            window.visibility = Window.Maximized
            tryVerify(function () { return !window.utils._visibilityDebounce.running })
            compare(settings.visibility.value, Window.Windowed)
            compare(settings.geometry.value, stored)
        }

        function test_forcedAndroidUsesNoSettings() {
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformAndroid
            var settings = openSettings("wu_android.ini")
            settings.geometry.value = Qt.rect(100, 100, 400, 300)
            settings.visibility.value = Window.Windowed
            var window = createTemporaryObject(windowComponent, root, { settings: settings })
            tryCompare(window, "visibility", Window.Maximized)
            verify(!window.utils.windowSettingsRestored)
            window.visibility = Window.Windowed
            wait(0)
            compare(settings.visibility.value, Window.Windowed)
            compare(settings.geometry.value, Qt.rect(100, 100, 400, 300))
        }
    }
}
