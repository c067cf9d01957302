import QtQuick
import QtQuick as QQ
import QtQuick.Window
import qtvexo
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The developer's device simulator: it lets the desktop client pretend to be a phone, a tablet or
// the web client. Selecting a device resizes the main window (`window`) to the device's screen,
// keeping its centre, forces the component library's platform and interface mode and names the
// device to the safe-area simulator; the device can be rotated by 90 degrees. Nothing loads
// outside the developer mode; unloading, or clicking the selected card in the gallery, puts the
// window and the library back as they were.
Loader {
    id: root

    objectName: "deviceCentral"

    // The main window whose size, flags and platform the simulated device takes over.
    property QtObject window: null
    // Loaded only while this and the developer mode are on.
    property bool load: false
    property bool showDeviceGalleryWindow: false
    readonly property bool isPretendingDevice: active && internal.pretending
    // The devices in gallery and cycling order.
    readonly property list<DeviceCentralDevice> devices: [
        DeviceCentralDevice {
            displayName: "Phone A"
            name: internal.names.ios.phone414x896
            platform: DeviceCentralDevice.DevicePlatform.DevicePlatformIOS
            type: DeviceCentralDevice.DeviceType.DeviceTypePhone
            screenSize: internal.sizes[name]
        },
        DeviceCentralDevice {
            displayName: "Phone B"
            name: internal.names.ios.phone375x812
            platform: DeviceCentralDevice.DevicePlatform.DevicePlatformIOS
            type: DeviceCentralDevice.DeviceType.DeviceTypePhone
            screenSize: internal.sizes[name]
        },
        DeviceCentralDevice {
            displayName: "Phone C"
            name: internal.names.android.phone318x680
            platform: DeviceCentralDevice.DevicePlatform.DevicePlatformAndroid
            type: DeviceCentralDevice.DeviceType.DeviceTypePhone
            screenSize: internal.sizes[name]
        },
        DeviceCentralDevice {
            displayName: "Phone D"
            name: internal.names.ios.phone375x667
            platform: DeviceCentralDevice.DevicePlatform.DevicePlatformIOS
            type: DeviceCentralDevice.DeviceType.DeviceTypePhone
            screenSize: internal.sizes[name]
        },
        DeviceCentralDevice {
            displayName: "Phone E"
            name: internal.names.ios.phone414x736
            platform: DeviceCentralDevice.DevicePlatform.DevicePlatformIOS
            type: DeviceCentralDevice.DeviceType.DeviceTypePhone
            screenSize: internal.sizes[name]
        },
        DeviceCentralDevice {
            displayName: "Tablet A"
            name: internal.names.ios.tablet834x1194
            platform: DeviceCentralDevice.DevicePlatform.DevicePlatformIOS
            type: DeviceCentralDevice.DeviceType.DeviceTypeTablet
            screenSize: internal.sizes[name]
        },
        DeviceCentralDevice {
            displayName: "Wasm"
            name: "wasm"
            platform: DeviceCentralDevice.DevicePlatform.DevicePlatformWasm
            type: DeviceCentralDevice.DeviceType.DeviceTypeDesktop
            screenSize: Qt.size(800, 600)
        }
    ]

    // Selects the next device of the list; after the last one none, which unloads, so that
    // repeated calls cycle through every device and back to the normal desktop.
    function nextDevice() {
        if (App.devMode !== true) {
            console.info("[DeviceCentral] not in developer mode, no device selected")
            return
        }
        load = true
        if (!item)
            return
        const next = item.deviceIndex + 1
        if (next >= devices.length) {
            // The gallery goes with the unloaded part.
            showDeviceGalleryWindow = false
            load = false
            return
        }
        item.deviceIndex = next
    }

    function toggleGallery() {
        showDeviceGalleryWindow = !showDeviceGalleryWindow
        load = showDeviceGalleryWindow
    }

    function toggleRotation() {
        if (item)
            item.toggleRotation()
    }

    active: App.devMode === true && load
    visible: active

    sourceComponent: Item {
        id: part

        property int deviceIndex: -1
        property bool rotate90DegreesClockwise: false
        property bool showSafeArea: false
        readonly property DeviceCentralDevice selectedDevice: deviceIndex >= 0 && deviceIndex < root.devices.length
                                                              ? root.devices[deviceIndex] : null
        // The device's screen, width and height swapped while rotated; 0 x 0 without a device.
        readonly property size screenSize: !selectedDevice ? Qt.size(0, 0)
                                           : rotate90DegreesClockwise
                                             ? Qt.size(selectedDevice.screenSize.height, selectedDevice.screenSize.width)
                                             : selectedDevice.screenSize
        readonly property url frameImage: !selectedDevice ? ""
                                          : rotate90DegreesClockwise ? selectedDevice.frameImage90
                                                                     : selectedDevice.frameImage0

        function toggleRotation() {
            if (!selectedDevice)
                return
            rotate90DegreesClockwise = !rotate90DegreesClockwise
        }

        // A card of the gallery was clicked: its device, or back to none for the selected one.
        function selectFromGallery(index) {
            if (index === deviceIndex) {
                internal.reset(part)
                return
            }
            deviceIndex = index
        }

        onSelectedDeviceChanged: {
            if (selectedDevice)
                internal.applyDevice(selectedDevice, rotate90DegreesClockwise)
        }
        onScreenSizeChanged: {
            if (!selectedDevice)
                return
            console.info("[DeviceCentral] device screen size changed. Size:", JSON.stringify(screenSize))
            internal.resizeWindow(screenSize)
        }
        onRotate90DegreesClockwiseChanged: Platform.mobileDeviceUtils.safeAreaSimulator.rotate90DegreesClockwise
                                           = rotate90DegreesClockwise
        // Also when the whole window goes at the end of the run.
        Component.onDestruction: {
            if (internal)
                internal.reset(null)
        }

        Image {
            anchors.fill: parent
            source: part.frameImage
            visible: part.frameImage.toString() !== ""
            fillMode: Image.Stretch
        }

        Rectangle {
            objectName: "deviceCentralSafeArea"
            readonly property QtObject safeArea: Platform.mobileDeviceUtils.safeArea
            anchors.fill: parent
            anchors.topMargin: safeArea.marginTop
            anchors.bottomMargin: safeArea.marginBottom
            anchors.leftMargin: safeArea.marginLeft
            anchors.rightMargin: safeArea.marginRight
            color: "#d7ffd9"
            opacity: 0.2
            visible: part.selectedDevice !== null && part.showSafeArea
        }

        Rectangle {
            objectName: "deviceCentralDeviceLabel"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: deviceLabel.implicitWidth
            height: deviceLabel.implicitHeight
            color: "#2ec4b6"
            visible: part.selectedDevice !== null

            QQ.Text {
                id: deviceLabel
                padding: 2
                text: part.selectedDevice ? part.selectedDevice.displayName : ""
                color: "black"
                font.bold: true
                font.pixelSize: 10
            }
        }

        Shortcut {
            objectName: "shortcutRotateDeviceCentralDevice"
            shortcut: [ShortcutGlobals.devModifier + "U"]
            autoRepeat: false
            onActivated: part.toggleRotation()
        }

        DevWindow {
            id: gallery

            title: "Device Central"
            staysOnTop: true
            width: root.devices.length * (internal.cardWidth + internal.spacing) + internal.spacing
                   + 2 * DesignTokens.sizeSpacingSmall
            height: 310
            show: root.showDeviceGalleryWindow
            // Closing the window unloads the whole part, which resets everything.
            onShowChanged: {
                if (show || !root.showDeviceGalleryWindow)
                    return
                root.showDeviceGalleryWindow = false
                root.load = false
            }
            component: Item {
                // The gallery's own window, named for the tests.
                readonly property QtObject galleryWindow: Window.window
                onGalleryWindowChanged: {
                    if (galleryWindow)
                        galleryWindow.objectName = "deviceCentralGallery"
                }

                Flow {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: toolBar.top
                    spacing: internal.spacing

                    Repeater {
                        model: root.devices.length
                        delegate: Item {
                            id: card

                            required property int index
                            readonly property DeviceCentralDevice device: root.devices[index]
                            readonly property bool selected: part.deviceIndex === index

                            objectName: "deviceCentralCard" + index
                            width: internal.cardWidth
                            height: internal.cardHeight + cardName.implicitHeight + internal.spacing

                            Panel {
                                id: cardPanel
                                width: internal.cardWidth
                                height: internal.cardHeight
                                elevation: card.selected ? 2 : 1
                                borderWidth: card.selected || cardMouse.containsMouse ? 3 : DesignTokens.sizeBorderPanelBase
                                borderColor: card.selected || cardMouse.containsMouse
                                             ? DesignTokens.colorBorderControlVisualfocus : DesignTokens.colorBorderPanelBase
                            }

                            Image {
                                anchors.centerIn: cardPanel
                                width: cardPanel.width / 2
                                height: cardPanel.height / 2
                                source: card.device.previewImage
                                fillMode: Image.PreserveAspectFit
                            }

                            Text {
                                id: cardName
                                anchors.top: cardPanel.bottom
                                anchors.topMargin: internal.spacing
                                anchors.horizontalCenter: cardPanel.horizontalCenter
                                text: card.device.displayName
                                weight: card.selected ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
                            }

                            MouseArea {
                                id: cardMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                Accessible.role: Accessible.Button
                                Accessible.name: card.device.displayName
                                Accessible.onPressAction: part.selectFromGallery(card.index)
                                onClicked: part.selectFromGallery(card.index)
                            }
                        }
                    }
                }

                Row {
                    id: toolBar
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    spacing: internal.spacing

                    Switch {
                        objectName: "deviceCentralShowSafeArea"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Show safe area"
                        checked: part.showSafeArea
                        onToggled: part.showSafeArea = checked
                    }

                    ButtonRound {
                        objectName: "deviceCentralRotate"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Rotate device"
                        enabled: part.selectedDevice !== null
                        icon.source: part.rotate90DegreesClockwise ? Icons.iconStayCurrentPortrait
                                                                   : Icons.iconStayCurrentLandscape
                        onClicked: part.toggleRotation()
                    }
                }
            }
        }
    }

    QtObject {
        id: internal

        readonly property QtObject names: Platform.mobileDeviceUtils.deviceNames
        readonly property var sizes: Platform.mobileDeviceUtils.deviceScreenSizes
        readonly property real cardWidth: 120
        readonly property real cardHeight: 156
        readonly property real spacing: DesignTokens.sizeSpacingXSmall
        property bool pretending: false
        property point lastCentre: Qt.point(NaN, NaN)

        function applyDevice(device, rotated) {
            pretending = true
            const window = root.window
            if (window) {
                window.windowFlagStaysOnTop = true
                const handheld = device.type !== DeviceCentralDevice.DeviceType.DeviceTypeDesktop
                window.windowFlagEnableFullscreenButton = !handheld
                window.windowFlagEnableMinMaxButtons = !handheld
                if (handheld) {
                    window.minimumWidth = 1
                    window.minimumHeight = 1
                    window.visibility = Window.Windowed
                }
            }
            Platform.mobileDeviceUtils.safeAreaSimulator.deviceName
                    = device.type === DeviceCentralDevice.DeviceType.DeviceTypeDesktop ? "" : device.name
            if (device.type === DeviceCentralDevice.DeviceType.DeviceTypeTablet)
                Platform.forcedUIMode = Platform.UIMode.UIModeTablet
            else if (device.type === DeviceCentralDevice.DeviceType.DeviceTypePhone)
                Platform.forcedUIMode = Platform.UIMode.UIModePhone
            else
                Platform.forcedUIMode = Platform.UIMode.UIModeDesktop
            if (device.platform === DeviceCentralDevice.DevicePlatform.DevicePlatformAndroid)
                Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformAndroid
            else if (device.platform === DeviceCentralDevice.DevicePlatform.DevicePlatformWasm)
                Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformWasm
            else
                Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformIOS
            // The minimum size may have held the window back before.
            resizeWindow(rotated ? Qt.size(device.screenSize.height, device.screenSize.width) : device.screenSize)
        }

        // The window takes `size` around its current centre.
        function resizeWindow(size) {
            const window = root.window
            if (!window || size.width <= 0 || size.height <= 0)
                return
            const width = Math.round(size.width)
            const height = Math.round(size.height)
            // Whole pixels shift the centre by up to half a pixel: a window that has not moved
            // since the last change keeps that change's exact centre, so steps never add up.
            let centreX = window.x + window.width / 2
            let centreY = window.y + window.height / 2
            if (Math.abs(centreX - lastCentre.x) <= 1 && Math.abs(centreY - lastCentre.y) <= 1) {
                centreX = lastCentre.x
                centreY = lastCentre.y
            }
            window.x = Math.round(centreX - width / 2)
            window.y = Math.round(centreY - height / 2)
            window.width = width
            window.height = height
            lastCentre = Qt.point(centreX, centreY)
        }

        // Back to the normal desktop; `part` is the loaded part when it stays loaded.
        function reset(part) {
            Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
            Platform.mobileDeviceUtils.safeAreaSimulator.deviceName = names.noDevice
            Platform.mobileDeviceUtils.safeAreaSimulator.rotate90DegreesClockwise = false
            if (part) {
                part.deviceIndex = -1
                part.rotate90DegreesClockwise = false
            }
            pretending = false
            lastCentre = Qt.point(NaN, NaN)
            const window = root.window
            if (!window)
                return
            window.windowFlagEnableFullscreenButton = true
            window.windowFlagEnableMinMaxButtons = true
            window.windowFlagStaysOnTop = false
            window.minimumWidth = Qt.binding(() => Style.appMinimumWidth)
            window.minimumHeight = Qt.binding(() => Style.appMinimumHeight)
            if (window.windowUtils)
                window.windowUtils.init()
        }
    }
}
