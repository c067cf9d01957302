import QtQuick
import QtQuick.Window
import QtTest
import qtvexo
import Quintel
import Korvanta.Style
import Korvanta.Util

// The device simulator on a stand-in of the main window: nothing outside the developer mode, the
// seven devices in order with their sizes, platforms and interface modes and back to the desktop
// on the eighth step, rotation about the window's centre, and the gallery's selection.
TestCase {
    id: testCase
    name: "DeviceCentral"

    // The window's geometry, its button flags and the utilities' re-initialisation.
    QtObject {
        id: windowStandIn

        property int x: 1000
        property int y: 800
        property int width: 1200
        property int height: 900
        property int minimumWidth: Style.appMinimumWidth
        property int minimumHeight: Style.appMinimumHeight
        property int visibility: Window.Maximized
        property bool windowFlagStaysOnTop: false
        property bool windowFlagEnableFullscreenButton: true
        property bool windowFlagEnableMinMaxButtons: true
        readonly property QtObject windowUtils: QtObject {
            property int initCount: 0
            function init() { initCount += 1 }
        }

        function centre() { return Qt.point(x + width / 2, y + height / 2) }
    }

    DeviceCentral {
        id: deviceCentral
        window: windowStandIn
    }

    readonly property QtObject simulator: Platform.mobileDeviceUtils.safeAreaSimulator
    property bool savedDevMode: false

    function initTestCase() {
        savedDevMode = App.devMode === true
    }

    function init() {
        App.devMode = true
        windowStandIn.x = 1000
        windowStandIn.y = 800
        windowStandIn.width = 1200
        windowStandIn.height = 900
        windowStandIn.visibility = Window.Maximized
        windowStandIn.windowUtils.initCount = 0
    }

    function cleanup() {
        deviceCentral.load = false
        deviceCentral.showDeviceGalleryWindow = false
        App.devMode = savedDevMode
    }

    function expectDesktop() {
        compare(deviceCentral.isPretendingDevice, false)
        compare(Platform.forcedPlatform, Platform.ForcedPlatform.ForcedPlatformOff)
        compare(Platform.forcedUIMode, Platform.UIMode.UIModeAutomatic)
        compare(simulator.deviceName, "")
        compare(simulator.rotate90DegreesClockwise, false)
        compare(windowStandIn.windowFlagStaysOnTop, false)
        compare(windowStandIn.windowFlagEnableFullscreenButton, true)
        compare(windowStandIn.windowFlagEnableMinMaxButtons, true)
        compare(windowStandIn.minimumWidth, Style.appMinimumWidth)
        compare(windowStandIn.minimumHeight, Style.appMinimumHeight)
    }

    function compareCentre(centre) {
        fuzzyCompare(windowStandIn.centre().x, centre.x, 1)
        fuzzyCompare(windowStandIn.centre().y, centre.y, 1)
    }

    function test_nothingOutsideDeveloperMode() {
        App.devMode = false
        deviceCentral.load = true
        compare(deviceCentral.active, false)
        deviceCentral.nextDevice()
        compare(deviceCentral.item, null)
        compare(deviceCentral.isPretendingDevice, false)
        compare(windowStandIn.width, 1200)
        compare(windowStandIn.height, 900)
        compare(Platform.forcedPlatform, Platform.ForcedPlatform.ForcedPlatformOff)
    }

    function test_cycle_data() {
        const ios = Platform.ForcedPlatform.ForcedPlatformIOS
        const phone = Platform.UIMode.UIModePhone
        return [
            { tag: "Phone A", name: "phone414x896", size: [414, 896], platform: ios, mode: phone },
            { tag: "Phone B", name: "phone375x812", size: [375, 812], platform: ios, mode: phone },
            { tag: "Phone C", name: "phone318x680", size: [318, 680],
              platform: Platform.ForcedPlatform.ForcedPlatformAndroid, mode: phone },
            { tag: "Phone D", name: "phone375x667", size: [375, 667], platform: ios, mode: phone },
            { tag: "Phone E", name: "phone414x736", size: [414, 736], platform: ios, mode: phone },
            { tag: "Tablet A", name: "tablet834x1194", size: [834, 1194], platform: ios,
              mode: Platform.UIMode.UIModeTablet },
            { tag: "Wasm", name: "wasm", size: [800, 600], platform: Platform.ForcedPlatform.ForcedPlatformWasm,
              mode: Platform.UIMode.UIModeDesktop, desktop: true }
        ]
    }

    // Each step selects the device of the row; its window keeps the centre of the last one.
    function test_cycle(data) {
        const index = test_cycle_data().findIndex(row => row.tag === data.tag)
        for (let step = 0; step <= index; ++step)
            deviceCentral.nextDevice()
        verify(deviceCentral.item)
        const device = deviceCentral.item.selectedDevice
        verify(device)
        compare(deviceCentral.item.deviceIndex, index)
        compare(device.displayName, data.tag)
        compare(device.name, data.name)
        compare(deviceCentral.isPretendingDevice, true)
        compare(windowStandIn.width, data.size[0])
        compare(windowStandIn.height, data.size[1])
        compare(windowStandIn.windowFlagStaysOnTop, true)
        compare(windowStandIn.windowFlagEnableFullscreenButton, data.desktop === true)
        compare(windowStandIn.windowFlagEnableMinMaxButtons, data.desktop === true)
        compare(Platform.forcedPlatform, data.platform)
        compare(Platform.forcedUIMode, data.mode)
        compare(simulator.deviceName, data.desktop === true ? "" : data.name)
        if (data.desktop !== true) {
            compare(windowStandIn.minimumWidth, 1)
            compare(windowStandIn.minimumHeight, 1)
            compare(windowStandIn.visibility, Window.Windowed)
        }
        // Rounded to whole pixels, the centre stays where the desktop window had it.
        compareCentre(Qt.point(1600, 1250))
    }

    // Also from the open gallery, which closes with the rest.
    function test_eighthStepReturnsToTheDesktop() {
        deviceCentral.toggleGallery()
        for (let step = 0; step < 7; ++step)
            deviceCentral.nextDevice()
        compare(deviceCentral.item.selectedDevice.displayName, "Wasm")
        compare(windowStandIn.windowUtils.initCount, 0)
        deviceCentral.nextDevice()
        compare(deviceCentral.load, false)
        compare(deviceCentral.showDeviceGalleryWindow, false)
        compare(deviceCentral.item, null)
        expectDesktop()
        compare(windowStandIn.windowUtils.initCount, 1)
        // And round again from the first device.
        deviceCentral.nextDevice()
        compare(deviceCentral.item.selectedDevice.displayName, "Phone A")
    }

    function test_rotation() {
        // Without a device there is nothing to rotate.
        deviceCentral.toggleGallery()
        deviceCentral.toggleRotation()
        compare(deviceCentral.item.rotate90DegreesClockwise, false)
        compare(windowStandIn.width, 1200)

        deviceCentral.nextDevice()
        compare(windowStandIn.width, 414)
        compare(Platform.mobileDeviceUtils.safeArea.marginTop, 44)
        const centre = windowStandIn.centre()
        deviceCentral.toggleRotation()
        compare(deviceCentral.item.rotate90DegreesClockwise, true)
        compare(simulator.rotate90DegreesClockwise, true)
        compare(windowStandIn.width, 896)
        compare(windowStandIn.height, 414)
        compareCentre(centre)
        compare(Platform.mobileDeviceUtils.safeArea.marginTop, 0)
        compare(Platform.mobileDeviceUtils.safeArea.marginLeft, 44)
        // The next device keeps the rotation.
        deviceCentral.nextDevice()
        compare(windowStandIn.width, 812)
        compare(windowStandIn.height, 375)
        compareCentre(centre)
        deviceCentral.toggleRotation()
        compare(windowStandIn.width, 375)
        compare(windowStandIn.height, 812)
        compareCentre(centre)
        compare(simulator.rotate90DegreesClockwise, false)
    }

    function test_gallery() {
        deviceCentral.toggleGallery()
        compare(deviceCentral.showDeviceGalleryWindow, true)
        verify(deviceCentral.item)
        compare(deviceCentral.isPretendingDevice, false)
        compare(windowStandIn.width, 1200)

        deviceCentral.item.selectFromGallery(5)
        compare(deviceCentral.item.selectedDevice.displayName, "Tablet A")
        compare(windowStandIn.width, 834)
        compare(Platform.forcedUIMode, Platform.UIMode.UIModeTablet)
        deviceCentral.toggleRotation()
        // The selected card again: back to the desktop, still loaded.
        deviceCentral.item.selectFromGallery(5)
        verify(deviceCentral.item)
        compare(deviceCentral.item.selectedDevice, null)
        compare(deviceCentral.item.rotate90DegreesClockwise, false)
        expectDesktop()
        compare(windowStandIn.windowUtils.initCount, 1)

        deviceCentral.item.selectFromGallery(2)
        compare(Platform.forcedPlatform, Platform.ForcedPlatform.ForcedPlatformAndroid)
        deviceCentral.toggleGallery()
        compare(deviceCentral.showDeviceGalleryWindow, false)
        compare(deviceCentral.item, null)
        expectDesktop()
    }
}
