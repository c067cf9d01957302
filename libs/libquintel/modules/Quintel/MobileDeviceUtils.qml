import QtQuick
import Quintel

// Safe-area margins, the simulated devices and the delayed inactive flag of mobile devices.
Object {
    id: utils

    property var appWindow: null
    readonly property bool mobileAppInactive: internal.publishedInactive

    readonly property QtObject deviceNames: QtObject {
        readonly property QtObject ios: QtObject {
            readonly property string tablet810x1080: "tablet810x1080"
            readonly property string tablet834x1112: "tablet834x1112"
            readonly property string tablet834x1194: "tablet834x1194"
            readonly property string tablet1024x1366: "tablet1024x1366"
            readonly property string tablet768x1024: "tablet768x1024"
            readonly property string phone414x896: "phone414x896"
            readonly property string phone375x812: "phone375x812"
            readonly property string phone414x896B: "phone414x896B"
            readonly property string phone375x667: "phone375x667"
            readonly property string phone414x736: "phone414x736"
            readonly property string phone375x667B: "phone375x667B"
        }
        readonly property QtObject android: QtObject {
            readonly property string phone318x680: "phone318x680"
        }
        readonly property string noDevice: ""
    }

    // Portrait logical screen sizes of the simulated devices.
    readonly property var deviceScreenSizes: ({
        "tablet810x1080": Qt.size(810, 1080),
        "tablet834x1112": Qt.size(834, 1112),
        "tablet834x1194": Qt.size(834, 1194),
        "tablet1024x1366": Qt.size(1024, 1366),
        "tablet768x1024": Qt.size(768, 1024),
        "phone414x896": Qt.size(414, 896),
        "phone375x812": Qt.size(375, 812),
        "phone414x896B": Qt.size(414, 896),
        "phone375x667": Qt.size(375, 667),
        "phone414x736": Qt.size(414, 736),
        "phone375x667B": Qt.size(375, 667),
        "phone318x680": Qt.size(1080 / 3.4, 2312 / 3.4)
    })

    readonly property QtObject safeAreaSimulator: QtObject {
        id: simulator
        property string deviceName: ""
        property bool rotate90DegreesClockwise: false
    }

    readonly property QtObject safeArea: QtObject {
        id: safeArea

        // Re-read whenever the margins change.
        readonly property var nativeMargins: QuintelUtils.safeAreaMargins, QuintelUtils.safeAreaMarginValues()
        property int marginTop: nativeMargins.top + internal.extraTopMargin
        property int marginBottom: nativeMargins.bottom
        property int marginLeft: nativeMargins.left
        property int marginRight: nativeMargins.right
        readonly property bool hasMarginTop: marginTop > 0
        readonly property bool hasMarginBottom: marginBottom > 0
        readonly property bool hasMarginLeft: marginLeft > 0
        readonly property bool hasMarginRight: marginRight > 0
        readonly property bool safeAreaSupported: Platform.deviceMobile

        function updateSafeAreaMargins() {
            if (!safeAreaSupported)
                return
            QuintelUtils.updateSafeAreaMargins(utils.appWindow)
        }
    }

    readonly property Item _internal: Item {
        id: internal

        property int extraTopMargin: 0
        property bool publishedInactive: false
        readonly property bool currentInactive: Qt.application.state !== Qt.ApplicationActive

        readonly property var tabletsWithHomeBar: [utils.deviceNames.ios.tablet834x1194, utils.deviceNames.ios.tablet1024x1366]
        readonly property var phonesWithNotch: [utils.deviceNames.ios.phone414x896, utils.deviceNames.ios.phone375x812,
                                                utils.deviceNames.ios.phone414x896B]

        states: [
            State {
                name: "tablet_home_bar"
                when: internal.tabletsWithHomeBar.indexOf(simulator.deviceName) >= 0
                PropertyChanges { target: safeArea; marginTop: 0; marginBottom: 20; marginLeft: 0; marginRight: 0 }
            },
            State {
                name: "phone_notch"
                when: internal.phonesWithNotch.indexOf(simulator.deviceName) >= 0
                PropertyChanges {
                    target: safeArea
                    marginTop: simulator.rotate90DegreesClockwise ? 0 : 44
                    marginBottom: simulator.rotate90DegreesClockwise ? 21 : 34
                    marginLeft: simulator.rotate90DegreesClockwise ? 44 : 0
                    marginRight: simulator.rotate90DegreesClockwise ? 44 : 0
                }
            },
            State {
                name: "default"
                when: simulator.deviceName !== ""
                PropertyChanges { target: safeArea; marginTop: 0; marginBottom: 0; marginLeft: 0; marginRight: 0 }
            }
        ]

        // The tablet state of the newer mobile system keeps top-centred controls clear of its
        // multitasking button.
        readonly property Item osVersionStates: Item {
            states: State {
                name: "tablet_ios15_or_newer"
                when: Platform.deviceTablet && Platform.osIOS && QuintelUtils.isOSVersionOrNewer(15, 0)
                PropertyChanges { target: internal; extraTopMargin: 24 }
            }
        }

        // Published only after the state held for 500 ms.
        readonly property Loader inactiveTimerLoader: Loader {
            active: Platform.deviceMobile
            sourceComponent: Timer {
                interval: 500
                repeat: true
                running: internal.currentInactive !== internal.publishedInactive
                onTriggered: internal.publishedInactive = internal.currentInactive
            }
        }
    }

    readonly property Connections _windowSizeConnections: Connections {
        target: safeArea.safeAreaSupported ? utils.appWindow : null
        ignoreUnknownSignals: true
        function onWidthChanged() { safeArea.updateSafeAreaMargins() }
        function onHeightChanged() { safeArea.updateSafeAreaMargins() }
    }
    onAppWindowChanged: safeArea.updateSafeAreaMargins()
}
