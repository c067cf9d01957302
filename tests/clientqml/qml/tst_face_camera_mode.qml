import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components

// The camera mode and the bandwidth saving mode it stands for: the modes the room, the rights,
// the camera and the platform force, the mode that stays chosen when they end, when the camera
// can be turned on, and the automatic turn-off. The handler writes the application's real
// bandwidth manager; the room, the user and the devices are stand-ins it reads.
TestCase {
    id: testCase
    name: "FaceCameraMode"
    when: windowShown

    QtObject {
        id: cameraA
        objectName: "camera A"
    }

    QtObject {
        id: cameraB
        objectName: "camera B"
    }

    QtObject {
        id: fakeClient
        property bool connected: true
        property string roomId: "room-1"
        property bool coffeeBreak: false
    }

    QtObject {
        id: fakeAppState
        property int state: AppState.StateInRoom
        property int viewState: AppState.Stage
    }

    QtObject {
        id: fakeVideo
        property bool hasVideoInputDevices: true
        property QtObject cameraAccessChecker: QtObject {
            id: accessChecker
            property bool isDenied: false
        }
        property QtObject selectedFaceVideoCameraCaptureDevice: cameraA
    }

    QtObject {
        id: selfUser
        property bool videoAllowed: true
        property bool spectator: false
    }

    QtObject {
        id: room
        property bool allowSpectators: false
        property bool hideCameraOffOption: false
    }

    QtObject {
        id: fakeApp
        property QtObject selfUser: selfUser
        property QtObject currentRoom: room
    }

    Component {
        id: handlerComponent
        FaceCameraModeHandler {}
    }

    property int savedMode: BandwidthManager.Normal

    function initTestCase() {
        verify(App.bandwidthManager)
        savedMode = App.bandwidthManager.bandwidthSavingMode
    }

    function cleanupTestCase() {
        App.bandwidthManager.bandwidthSavingMode = savedMode
    }

    // In a room, allowed to send video, one camera, nothing denied.
    function init() {
        fakeClient.connected = true
        fakeClient.roomId = "room-1"
        fakeClient.coffeeBreak = false
        fakeAppState.state = AppState.StateInRoom
        fakeAppState.viewState = AppState.Stage
        fakeVideo.hasVideoInputDevices = true
        fakeVideo.selectedFaceVideoCameraCaptureDevice = cameraA
        accessChecker.isDenied = false
        selfUser.videoAllowed = true
        selfUser.spectator = false
        room.allowSpectators = false
        fakeApp.selfUser = selfUser
        fakeApp.currentRoom = room
        App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Normal
    }

    function makeHandler(extra) {
        const properties = { video: fakeVideo, mainWindow: fakeApp, clientService: fakeClient, appState: fakeAppState,
                             mobileAppInactive: false }
        for (const key in extra)
            properties[key] = extra[key]
        const handler = createTemporaryObject(handlerComponent, testCase, properties)
        verify(handler)
        return handler
    }

    function goHome() {
        fakeAppState.state = AppState.StatePostLogin
        fakeAppState.viewState = AppState.Home
        fakeClient.roomId = ""
        fakeApp.selfUser = null
        fakeApp.currentRoom = null
    }

    function step(handler, action) {
        switch (action[0]) {
        case "on": handler.turnCameraOn(); break
        case "vip": handler.turnCameraToVIPOnly(); break
        case "off": handler.turnCameraOff(); break
        case "videoAllowed": selfUser.videoAllowed = action[1]; break
        case "spectator": room.allowSpectators = action[1]; selfUser.spectator = action[1]; break
        case "spectatorFlagOnly": selfUser.spectator = action[1]; break
        case "denied": accessChecker.isDenied = action[1]; break
        case "connected": fakeClient.connected = action[1]; break
        case "cameras": fakeVideo.hasVideoInputDevices = action[1]; break
        case "coffeeBreak": fakeClient.coffeeBreak = action[1]; break
        case "inactive": handler.mobileAppInactive = action[1]; break
        case "home": goHome(); break
        case "quickSetup": fakeAppState.viewState = AppState.QuickSetup; fakeAppState.state = AppState.StateRoomEnter; break
        case "connectingRoom": fakeAppState.state = AppState.StateConnectingRoom; break
        case "removed": handler.videoDeviceRemoved(action[1] === "A" ? cameraA : cameraB); break
        case "noSelection": fakeVideo.selectedFaceVideoCameraCaptureDevice = null; break
        default: fail("unknown step " + action[0])
        }
    }

    function test_modes_data() {
        const Normal = BandwidthManager.Normal
        const Reduced = BandwidthManager.Reduced
        const Minimum = BandwidthManager.Minimum
        return [
            { tag: "camera on", steps: [], mode: Normal, off: false },
            { tag: "VIPs only", steps: [["vip"]], mode: Reduced, off: false },
            { tag: "off", steps: [["off"]], mode: Minimum, off: true },
            { tag: "VIPs only, then video denied", steps: [["vip"], ["videoAllowed", false]], mode: Minimum, off: true },
            { tag: "VIPs only, denied, allowed again: stays off",
              steps: [["vip"], ["videoAllowed", false], ["videoAllowed", true]], mode: Minimum, off: true },
            { tag: "spectator receives every video with the camera off", steps: [["spectator", true]],
              mode: Normal, off: true },
            { tag: "spectator no more: stays off", steps: [["spectator", true], ["spectator", false]],
              mode: Minimum, off: true },
            { tag: "spectator flag in a room without spectators", steps: [["vip"], ["spectatorFlagOnly", true]],
              mode: Reduced, off: false },
            { tag: "camera access denied", steps: [["denied", true]], mode: Minimum, off: true },
            { tag: "access granted later: the camera does not start", steps: [["denied", true], ["denied", false]],
              mode: Minimum, off: true },
            { tag: "access denied while disconnected is not forced", steps: [["connected", false], ["denied", true]],
              mode: Normal, off: false },
            { tag: "inactive app sends nothing and keeps the mode", steps: [["vip"], ["inactive", true]],
              mode: Minimum, off: false },
            { tag: "the app comes back: the camera returns", steps: [["vip"], ["inactive", true], ["inactive", false]],
              mode: Reduced, off: false },
            { tag: "the only camera unplugged in a room", steps: [["cameras", false]], mode: Minimum, off: true },
            { tag: "plugged in again: stays off", steps: [["cameras", false], ["cameras", true]], mode: Minimum, off: true },
            { tag: "unplugged while connecting to a room", steps: [["connectingRoom"], ["cameras", false]],
              mode: Minimum, off: true },
            { tag: "unplugged at home: the mode stays", steps: [["home"], ["cameras", false]], mode: Normal, off: false },
            { tag: "quick setup after a room with the camera off", steps: [["off"], ["quickSetup"]],
              mode: Normal, off: false },
            { tag: "quick setup during a coffee break: stays off", steps: [["off"], ["coffeeBreak", true], ["quickSetup"]],
              mode: Minimum, off: true },
            { tag: "home after a room with VIPs only: on again", steps: [["vip"], ["home"]], mode: Normal, off: false },
            { tag: "coffee break: turning on does nothing", steps: [["off"], ["coffeeBreak", true], ["on"], ["vip"]],
              mode: Minimum, off: true },
            { tag: "video not allowed: turning on does nothing",
              steps: [["videoAllowed", false], ["videoAllowed", true], ["connected", true]],
              mode: Minimum, off: true },
            { tag: "the camera in use removed in a room", steps: [["removed", "A"]], mode: Minimum, off: true },
            { tag: "another camera removed", steps: [["removed", "B"]], mode: Normal, off: false },
            { tag: "the camera in use removed at home", steps: [["home"], ["removed", "A"]], mode: Normal, off: false },
            { tag: "connected without a camera selected",
              steps: [["connected", false], ["noSelection"], ["connected", true]], mode: Minimum, off: true },
            { tag: "connected with a camera selected", steps: [["connected", false], ["connected", true]],
              mode: Normal, off: false },
        ]
    }

    function test_modes(data) {
        const handler = makeHandler({})
        for (let i = 0; i < data.steps.length; ++i)
            step(handler, data.steps[i])
        compare(App.bandwidthManager.bandwidthSavingMode, data.mode)
        compare(handler.bandwidthSavingMode, data.mode)
        compare(handler.selectedFaceCameraModeOff, data.off)
    }

    function test_canTurnOnCamera_data() {
        return [
            { tag: "in a room, allowed", steps: [], can: true },
            { tag: "in a room, video not allowed", steps: [["videoAllowed", false]], can: false },
            { tag: "in a room, no camera", steps: [["cameras", false]], can: false },
            { tag: "in a room, coffee break", steps: [["coffeeBreak", true]], can: false },
            { tag: "in a room, access denied", steps: [["denied", true]], can: false },
            { tag: "in a room, app inactive, never outside a room", steps: [["inactive", true]], can: false },
            { tag: "home with a camera", steps: [["home"]], can: true },
            { tag: "home without a camera", steps: [["home"], ["cameras", false]], can: false },
            { tag: "home during a coffee break", steps: [["home"], ["coffeeBreak", true]], can: false },
            { tag: "quick setup, video not yet allowed", steps: [["quickSetup"], ["videoAllowed", false]], can: true },
            { tag: "back in a room after home, app inactive: the outside rule",
              steps: [["home"], ["inactive", true]], room: true, can: true },
            { tag: "disconnected without a self user", steps: [["connected", false]], noSelf: true, can: false },
        ]
    }

    function test_canTurnOnCamera(data) {
        const handler = makeHandler({})
        for (let i = 0; i < data.steps.length; ++i)
            step(handler, data.steps[i])
        if (data.room) {
            fakeAppState.state = AppState.StateInRoom
            fakeAppState.viewState = AppState.Stage
            fakeClient.roomId = "room-2"
            fakeApp.selfUser = selfUser
        }
        if (data.noSelf)
            fakeApp.selfUser = null
        compare(handler.canTurnOnCamera, data.can)
    }

    // Without any of its inputs the handler offers nothing and sends nothing.
    function test_withoutInputs() {
        const handler = makeHandler({ video: null, mainWindow: null, clientService: null, appState: null })
        verify(!handler.canTurnOnCamera)
        handler.turnCameraToVIPOnly()
        compare(handler.bandwidthSavingMode, BandwidthManager.Normal)
        handler.videoDeviceRemoved(cameraA)
        verify(!handler.selectedFaceCameraModeOff)
    }
}
