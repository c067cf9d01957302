pragma Singleton
import QtQuick
import Quintel

// Which operating system and which class of device the interface runs on; both can be forced.
Object {
    id: platform

    enum ForcedPlatform {
        ForcedPlatformOff = 0,
        ForcedPlatformWindows = 1,
        ForcedPlatformMacOS = 2,
        ForcedPlatformLinux = 3,
        ForcedPlatformIOS = 4,
        ForcedPlatformAndroid = 5,
        ForcedPlatformWasm = 6
    }

    enum UIMode {
        UIModeAutomatic = 0,
        UIModeDesktop = 1,
        UIModeTablet = 2,
        UIModePhone = 3
    }

    property int forcedPlatform: Platform.ForcedPlatform.ForcedPlatformOff
    property int forcedUIMode: Platform.UIMode.UIModeAutomatic

    readonly property bool actualOsAndroid: Qt.platform.os === "android"
    readonly property bool actualOsIOS: Qt.platform.os === "ios"
    readonly property bool actualOsLinux: Qt.platform.os === "linux"
    readonly property bool actualOsMacOS: Qt.platform.os === "osx"
    readonly property bool actualOsWasm: Qt.platform.os === "wasm"
    readonly property bool actualOsWindows: Qt.platform.os === "windows"
    readonly property bool actualDeviceDesktop: actualOsWindows || actualOsMacOS || actualOsLinux || actualOsWasm

    readonly property bool osAndroid: internal.os.android
    readonly property bool osIOS: internal.os.ios
    readonly property bool osLinux: internal.os.linux
    readonly property bool osMacOS: internal.os.macOS
    readonly property bool osWasm: internal.os.wasm
    readonly property bool osWindows: internal.os.windows

    readonly property bool deviceDesktop: internal.device.desktop
    readonly property bool deviceTablet: internal.device.tablet
    readonly property bool devicePhone: internal.device.phone
    readonly property bool deviceMobile: internal.device.mobile
    readonly property bool deviceNativeDesktop: deviceDesktop && !osWasm
    readonly property bool primaryInputDeviceMouse: deviceDesktop
    readonly property bool primaryInputDeviceTouch: !deviceDesktop

    readonly property bool appInactive: deviceMobile ? mobileDeviceUtils.mobileAppInactive
                                                     : Qt.application.state !== Qt.ApplicationActive
    readonly property int maxDropShadowBlurRadius: deviceMobile ? 40 : 50
    readonly property MobileDeviceUtils mobileDeviceUtils: MobileDeviceUtils {}
    readonly property bool osSupportsExternalCameras: !deviceMobile
    readonly property bool osSupportsKeyboardNavigation: deviceDesktop || deviceTablet
    readonly property bool osSupportsMultiWindow: deviceDesktop && !osWasm
    readonly property bool osSupportsParallelCameraAccess: !osWasm
    readonly property bool osSupportsScreenReader: !osWasm
    readonly property bool platformFullySupportsDropshadows: true
    readonly property bool wasmOsMacOS: QuintelUtils.isWasmOSMac
    readonly property bool wasmOsWinOS: QuintelUtils.isWasmOSWin

    readonly property Item _states: Item {
        id: internal

        readonly property int tabletWidthBreakpoint: 768
        readonly property int tabletHeightBreakpoint: 600

        readonly property var screenSize: {
            var screen = QuintelUtils.primaryScreen
            return screen ? Qt.size(screen.size.width, screen.size.height) : Qt.size(0, 0)
        }

        // Forced platform.
        property QtObject os: QtObject {
            id: os
            property bool android: platform.actualOsAndroid
            property bool ios: platform.actualOsIOS
            property bool linux: platform.actualOsLinux
            property bool macOS: platform.actualOsMacOS
            property bool wasm: platform.actualOsWasm
            property bool windows: platform.actualOsWindows
        }

        readonly property bool computedDesktop: os.windows || os.macOS || os.linux || os.wasm
        readonly property bool computedTablet: !computedDesktop
                                               && Math.max(screenSize.width, screenSize.height) >= tabletWidthBreakpoint
                                               && Math.min(screenSize.width, screenSize.height) >= tabletHeightBreakpoint

        property QtObject device: QtObject {
            id: device
            property bool desktop: internal.computedDesktop
            property bool tablet: internal.computedTablet
            property bool phone: !internal.computedDesktop && !internal.computedTablet
            property bool mobile: device.tablet || device.phone
        }

        states: [
            State {
                name: "windows"
                when: platform.forcedPlatform === Platform.ForcedPlatform.ForcedPlatformWindows
                PropertyChanges { target: os; windows: true; macOS: false; linux: false; ios: false; android: false }
            },
            State {
                name: "macOS"
                when: platform.forcedPlatform === Platform.ForcedPlatform.ForcedPlatformMacOS
                PropertyChanges { target: os; windows: false; macOS: true; linux: false; ios: false; android: false }
            },
            State {
                name: "linux"
                when: platform.forcedPlatform === Platform.ForcedPlatform.ForcedPlatformLinux
                PropertyChanges { target: os; windows: false; macOS: false; linux: true; ios: false; android: false }
            },
            State {
                name: "iOS"
                when: platform.forcedPlatform === Platform.ForcedPlatform.ForcedPlatformIOS
                PropertyChanges { target: os; windows: false; macOS: false; linux: false; ios: true; android: false }
            },
            State {
                name: "android"
                when: platform.forcedPlatform === Platform.ForcedPlatform.ForcedPlatformAndroid
                PropertyChanges { target: os; windows: false; macOS: false; linux: false; ios: false; android: true }
            },
            State {
                name: "wasm"
                when: platform.forcedPlatform === Platform.ForcedPlatform.ForcedPlatformWasm
                PropertyChanges { target: os; windows: false; macOS: false; linux: false; ios: false; android: false; wasm: true }
            }
        ]
        onStateChanged: console.info("[FORCED UI PLATFORM]", state)

        // Forced user-interface mode; a separate item so that both state sets apply together.
        readonly property Item uiMode: Item {
            states: [
                State {
                    name: "desktop"
                    when: platform.forcedUIMode === Platform.UIMode.UIModeDesktop
                    PropertyChanges { target: device; desktop: true; mobile: false; phone: false; tablet: false }
                },
                State {
                    name: "tablet"
                    when: platform.forcedUIMode === Platform.UIMode.UIModeTablet
                    PropertyChanges { target: device; desktop: false; mobile: true; phone: false; tablet: true }
                },
                State {
                    name: "phone"
                    when: platform.forcedUIMode === Platform.UIMode.UIModePhone
                    PropertyChanges { target: device; desktop: false; mobile: true; phone: true; tablet: false }
                }
            ]
            onStateChanged: console.info("[FORCED UI MODE]", state)
        }
    }
}
