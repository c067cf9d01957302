import QtQuick
import QtTest
import Quintel
import Quintel.States

// Platform classification with forced systems and modes, the simulated safe areas, breakpoints
// and the device states.
Item {
    id: root
    width: 400
    height: 300

    Item {
        id: stateHolder
        states: [ StateDevicePhone {}, StateDeviceTablet {}, StateDeviceMobile {}, StateOsMacOS {}, StateOsWasm {} ]
    }

    TestCase {
        name: "Platform"
        when: windowShown

        function cleanup() {
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
            Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
            Platform.mobileDeviceUtils.safeAreaSimulator.deviceName = ""
            Platform.mobileDeviceUtils.safeAreaSimulator.rotate90DegreesClockwise = false
        }

        function test_linuxDesktop() {
            verify(Platform.actualOsLinux)
            verify(Platform.osLinux)
            verify(Platform.deviceDesktop && Platform.deviceNativeDesktop && Platform.primaryInputDeviceMouse)
            verify(!Platform.deviceMobile && !Platform.devicePhone && !Platform.deviceTablet)
            compare(stateHolder.state, "")
            compare(Platform.mobileDeviceUtils.safeArea.marginTop, 0)
        }

        // The offscreen screen is 800 x 600: a tablet once the desktop class is off.
        function test_forcedPlatforms_data() {
            return [
                { tag: "windows", forced: Platform.ForcedPlatform.ForcedPlatformWindows, os: "osWindows", desktop: true, tablet: false, state: "" },
                { tag: "macOS", forced: Platform.ForcedPlatform.ForcedPlatformMacOS, os: "osMacOS", desktop: true, tablet: false, state: "os_state_macos" },
                { tag: "iOS", forced: Platform.ForcedPlatform.ForcedPlatformIOS, os: "osIOS", desktop: false, tablet: true, state: "device_state_tablet" },
                { tag: "android", forced: Platform.ForcedPlatform.ForcedPlatformAndroid, os: "osAndroid", desktop: false, tablet: true, state: "device_state_tablet" },
                { tag: "wasm", forced: Platform.ForcedPlatform.ForcedPlatformWasm, os: "osWasm", desktop: true, tablet: false, state: "os_state_wasm" }
            ]
        }

        function test_forcedPlatforms(data) {
            Platform.forcedPlatform = data.forced
            var flags = ["osWindows", "osMacOS", "osLinux", "osIOS", "osAndroid", "osWasm"]
            for (var i = 0; i < flags.length; ++i)
                compare(Platform[flags[i]], flags[i] === data.os, flags[i])
            compare(Platform.deviceDesktop, data.desktop)
            compare(Platform.deviceTablet, data.tablet)
            compare(Platform.primaryInputDeviceTouch, !data.desktop)
            compare(Platform.osSupportsMultiWindow, data.desktop && data.os !== "osWasm")
            verify(Platform.actualOsLinux)
            compare(stateHolder.state, data.state)
        }

        function test_forcedUIModes_data() {
            return [
                { tag: "phone", mode: Platform.UIMode.UIModePhone, desktop: false, tablet: false, phone: true, state: "device_state_phone" },
                { tag: "tablet", mode: Platform.UIMode.UIModeTablet, desktop: false, tablet: true, phone: false, state: "device_state_tablet" },
                { tag: "desktop", mode: Platform.UIMode.UIModeDesktop, desktop: true, tablet: false, phone: false, state: "" }
            ]
        }

        function test_forcedUIModes(data) {
            Platform.forcedUIMode = data.mode
            compare(Platform.deviceDesktop, data.desktop)
            compare(Platform.deviceTablet, data.tablet)
            compare(Platform.devicePhone, data.phone)
            compare(Platform.deviceMobile, data.tablet || data.phone)
            compare(Platform.primaryInputDeviceMouse, data.desktop)
            compare(Platform.maxDropShadowBlurRadius, data.desktop ? 50 : 40)
            compare(stateHolder.state, data.state)
            Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
            verify(Platform.deviceDesktop)
        }

        function test_safeAreaSimulator_data() {
            var names = Platform.mobileDeviceUtils.deviceNames
            return [
                { tag: "notched phone", name: names.ios.phone414x896, rotated: false, margins: [44, 34, 0, 0] },
                { tag: "notched phone rotated", name: names.ios.phone414x896, rotated: true, margins: [0, 21, 44, 44] },
                { tag: "tablet with home bar", name: names.ios.tablet834x1194, rotated: false, margins: [0, 20, 0, 0] },
                { tag: "other device", name: names.ios.phone375x667, rotated: false, margins: [0, 0, 0, 0] },
                { tag: "android phone", name: names.android.phone318x680, rotated: true, margins: [0, 0, 0, 0] }
            ]
        }

        function test_safeAreaSimulator(data) {
            var utils = Platform.mobileDeviceUtils
            utils.safeAreaSimulator.rotate90DegreesClockwise = data.rotated
            utils.safeAreaSimulator.deviceName = data.name
            compare([utils.safeArea.marginTop, utils.safeArea.marginBottom, utils.safeArea.marginLeft,
                     utils.safeArea.marginRight], data.margins)
            compare(utils.safeArea.hasMarginBottom, data.margins[1] > 0)
        }

        function test_deviceNamesAreTheirValues() {
            var names = Platform.mobileDeviceUtils.deviceNames
            compare(names.ios.tablet810x1080, "tablet810x1080")
            compare(names.ios.phone414x896B, "phone414x896B")
            compare(names.android.phone318x680, "phone318x680")
            compare(names.noDevice, "")
            var size = Platform.mobileDeviceUtils.deviceScreenSizes[names.android.phone318x680]
            fuzzyCompare(size.height, 680, 0.01)
        }

        function test_layoutToggle() {
            compare(LayoutTypes.toggle(LayoutTypes.Tree, LayoutTypes.List, LayoutTypes.Tree), LayoutTypes.List)
            compare(LayoutTypes.toggle(LayoutTypes.List, LayoutTypes.List, LayoutTypes.Tree), LayoutTypes.Tree)
            compare(LayoutTypes.toggle(LayoutTypes.Grid, LayoutTypes.List, LayoutTypes.Tree), LayoutTypes.List)
        }

        Component {
            id: breakpointComponent
            ScreenBreakpointHelper {}
        }

        function test_breakpointsOfTheWindow() {
            var helper = createTemporaryObject(breakpointComponent, root)
            // The test window is 400 wide and 300 high.
            verify(!helper.widthBelowXS && helper.widthBelowSM)
            verify(helper.heightBelowXXS)
            verify(helper.isSmallScreen)
            var detached = createTemporaryObject(breakpointComponent, null)
            verify(!detached.widthBelowXXL && !detached.heightBelowXXS && !detached.isSmallScreen)
        }

        function test_debugHelpers() {
            compare(QuintelDebug.getProgressIndicatorString(0.35), "[|||\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7\u00b7]")
            compare(QuintelDebug.colorString("m", "red", "green"), "\u001b[42;31;mm\u001b[m")
            compare(QuintelDebug.colorString("m"), "\u001b[40;37;mm\u001b[m")
        }
    }
}
