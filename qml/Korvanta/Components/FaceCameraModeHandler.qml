import QtQuick
import qtvexo
import Quintel
import Korvanta.UIKit

// The user's camera mode (on, VIPs only, off) and the bandwidth saving mode it stands for. The
// room, the user's rights, the camera's presence and the platform can force the mode; a forced
// "off" stays chosen when the condition ends, so the camera never starts by surprise.
Object {
    id: root

    // The video controller that owns the handler; the other inputs are the application's own
    // objects and may be absent (the handler then keeps to the safe side).
    property QtObject video: null
    property var mainWindow: typeof app !== "undefined" ? app : null
    property QtObject clientService: App.clientService
    property QtObject appState: App.appState
    property QtObject bandwidthManager: App.bandwidthManager
    property bool mobileAppInactive: Platform.mobileDeviceUtils ? Platform.mobileDeviceUtils.mobileAppInactive : false

    readonly property int selectedFaceCameraMode: internal.chosenMode
    readonly property bool selectedFaceCameraModeOff: internal.chosenMode === FaceCameraMode.FaceCameraModeEnum.CameraOff
    readonly property bool canTurnOnCamera: internal.computeCanTurnOnCamera()
    // The first state of the mode table that holds: "inactive", "spectator", "denied",
    // "noVideo", "vip", "on" or "off".
    readonly property string modeState: internal.computeModeState()
    readonly property int bandwidthSavingMode: internal.bandwidthModeFor(modeState)

    function turnCameraOff() {
        internal.chosenMode = FaceCameraMode.FaceCameraModeEnum.CameraOff
    }

    function turnCameraOn() {
        if (internal.computeCanTurnOnCamera())
            internal.chosenMode = FaceCameraMode.FaceCameraModeEnum.CameraOn
    }

    function turnCameraToVIPOnly() {
        if (internal.computeCanTurnOnCamera())
            internal.chosenMode = FaceCameraMode.FaceCameraModeEnum.CameraToVIPOnly
    }

    // The video controller passes each removed device here before it changes its own selection,
    // so that the comparison still sees the camera that was in use.
    function videoDeviceRemoved(device) {
        if (device && video && device === video.selectedFaceVideoCameraCaptureDevice && internal.autoTurnOffAllowed)
            turnCameraOff()
    }

    onModeStateChanged: internal.applyForcedOff()
    Component.onCompleted: {
        internal.applyForcedOff()
        internal.enterOutsideRoom()
    }

    Binding {
        target: root.bandwidthManager
        property: "bandwidthSavingMode"
        value: root.bandwidthSavingMode
        when: root.bandwidthManager !== null
        restoreMode: Binding.RestoreNone
    }

    Connections {
        target: root.clientService
        ignoreUnknownSignals: true

        function onConnectedChanged() {
            if (root.clientService.connected && root.video && !root.video.selectedFaceVideoCameraCaptureDevice)
                root.turnCameraOff()
        }
    }

    QtObject {
        id: internal

        property int chosenMode: FaceCameraMode.FaceCameraModeEnum.CameraOn
        // Whether the client has been outside a room (or in quick setup) since it started.
        property bool outsideRoomEntered: false

        readonly property bool connected: root.clientService ? root.clientService.connected === true : false
        readonly property bool coffeeBreak: root.clientService ? root.clientService.coffeeBreak === true : false
        readonly property bool outsideRoom: (connected && root.clientService.roomId === "")
                                            || (root.appState !== null && root.appState.viewState === AppState.QuickSetup)
        readonly property bool camerasPresent: root.video ? root.video.hasVideoInputDevices === true : false
        readonly property bool accessDenied: root.video && root.video.cameraAccessChecker
                                             ? root.video.cameraAccessChecker.isDenied === true : false
        readonly property QtObject selfUser: root.mainWindow ? root.mainWindow.selfUser : null
        readonly property QtObject room: root.mainWindow ? root.mainWindow.currentRoom : null
        readonly property bool videoAllowed: selfUser ? selfUser.videoAllowed === true : false
        readonly property bool spectator: !!room && room.allowSpectators === true && !!selfUser
                                          && selfUser.spectator === true
        readonly property bool autoTurnOffAllowed: !Platform.osWasm && root.appState !== null
                                                   && (root.appState.state === AppState.StateConnectingRoom
                                                       || root.appState.state === AppState.StateInRoom)
        readonly property bool outsideRoomRule: camerasPresent && !coffeeBreak && !accessDenied

        function computeCanTurnOnCamera() {
            if (outsideRoom)
                return outsideRoomRule
            if (videoAllowed && camerasPresent && !coffeeBreak && !accessDenied && !root.mobileAppInactive)
                return true
            if (!videoAllowed && connected)
                return false
            return outsideRoomEntered ? outsideRoomRule : false
        }

        function computeModeState() {
            if (root.mobileAppInactive)
                return "inactive"
            if (spectator)
                return "spectator"
            if (accessDenied && connected)
                return "denied"
            if (selfUser && !videoAllowed)
                return "noVideo"
            if (chosenMode === FaceCameraMode.FaceCameraModeEnum.CameraToVIPOnly)
                return "vip"
            if (chosenMode === FaceCameraMode.FaceCameraModeEnum.CameraOn)
                return "on"
            return "off"
        }

        function bandwidthModeFor(state) {
            switch (state) {
            case "spectator":
            case "on":
                return BandwidthManager.Normal
            case "vip":
                return BandwidthManager.Reduced
            default:
                return BandwidthManager.Minimum
            }
        }

        function applyForcedOff() {
            const state = root.modeState
            if (state === "spectator" || state === "denied" || state === "noVideo")
                chosenMode = FaceCameraMode.FaceCameraModeEnum.CameraOff
        }

        function enterOutsideRoom() {
            if (!outsideRoom)
                return
            outsideRoomEntered = true
            root.turnCameraOn()
        }

        onOutsideRoomChanged: enterOutsideRoom()
        onCamerasPresentChanged: {
            if (!camerasPresent && autoTurnOffAllowed)
                root.turnCameraOff()
        }
    }
}
