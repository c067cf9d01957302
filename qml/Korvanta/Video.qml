import QtQuick
import qtvexo
import Quintel
import Korvanta.Util
import Korvanta.UIKit
import Korvanta.Components

// The one video controller of the interface (`app.video`): the device lists, the camera capture
// that feeds the face upstream, a second camera capture for the local preview, the one capture
// that carries every media share, the two encoders and their wiring to the stream manager. Other
// documents may run captures of their own for previews; only this one feeds the upstreams.
Object {
    id: root

    // --- Device lists ---
    readonly property alias cameraDeviceProxyModel: cameraDeviceProxyModel
    readonly property alias screenCaptureDeviceProxyModel: screenCaptureDeviceProxyModel
    readonly property alias regionShareCaptureDeviceProxyModel: regionShareCaptureDeviceProxyModel
    readonly property alias applicationCaptureDeviceProxyModel: applicationCaptureDeviceProxyModel

    readonly property int cameraCaptureDeviceCount: cameraDeviceProxyModel.size
    readonly property int screenCaptureDeviceCount: screenCaptureDeviceProxyModel.size
    readonly property int regionCaptureDeviceCount: regionShareCaptureDeviceProxyModel.size
    readonly property int applicationCaptureDeviceCount: applicationCaptureDeviceProxyModel.size
    readonly property int secondCameraCaptureDeviceCount: secondCameraCaptureSupported ? cameraCaptureDeviceCount : 0
    readonly property bool hasVideoInputDevices: cameraCaptureDeviceCount > 0

    // --- Shares ---
    property bool enableScreenInput: false
    property bool enableApplicationInput: false
    property bool enableSecondCamInput: false
    property VideoDeviceInfo selectedScreenCaptureDevice: null
    property VideoDeviceInfo selectedApplicationCaptureDevice: null
    property VideoDeviceInfo selectedSecondCamCaptureDevice: null
    readonly property int selectedScreenCaptureDeviceType: typeOf(selectedScreenCaptureDevice)
    readonly property int selectedApplicationCaptureDeviceType: typeOf(selectedApplicationCaptureDevice)
    readonly property int selectedSecondCamCaptureDeviceType: typeOf(selectedSecondCamCaptureDevice)
    readonly property VideoDeviceInfo selectedFaceVideoCameraCaptureDevice: internal.faceCamera
    readonly property bool mediaShareInputEnabled: (enableScreenInput && internal.shareCaptureActive)
                                                   || enableSecondCamInput || enableApplicationInput

    // --- Rights and possibilities ---
    readonly property bool faceCamerasAvailable: hasVideoInputDevices && cameraAccessChecker.isAuthorized
    readonly property bool faceCameraAccessIsAuthorized: cameraAccessChecker.isAuthorized
    readonly property bool selfUserIsAllowedToUpstream: internal.self ? internal.self.videoAllowed : false
    readonly property bool selfUserEnabledUpstream: App.bandwidthManager
                                                    ? App.bandwidthManager.bandwidthSavingMode !== BandwidthManager.Minimum
                                                    : false
    readonly property bool faceCameraUpstreamAllowed: internal.connected && !internal.coffeeBreak
                                                      && selfUserEnabledUpstream && selfUserIsAllowedToUpstream
    readonly property bool faceCameraVideoUpstreamPossible: faceCameraUpstreamAllowed && faceCamerasAvailable
    readonly property bool screenInputPossible: internal.connected && !internal.coffeeBreak
                                                && !!internal.self && internal.self.canScreenshare
                                                && internal.featureMediaShareAvailable
    readonly property bool actionCamInputPossible: screenInputPossible && hasVideoInputDevices
                                                   && cameraAccessChecker.isAuthorized
    readonly property bool videoCapturingCorrectly: upstreamFaceVideoCapture.status === CaptureDeviceBase.Capturing
                                                    && !upstreamFaceVideoCapture.captureTimedOut
    readonly property bool screenCapturingCorrectly: !!screenCapture.device
                                                     && screenCapture.status === CaptureDeviceBase.Capturing
                                                     && !screenCapture.captureTimedOut
    readonly property bool audioSharingIsRunning: screenCapture.isAudioCaptureAvailable && screenCapture.captureAudio
                                                  && (enableScreenInput || enableApplicationInput)

    // --- Platform capabilities ---
    readonly property bool applicationCaptureSupported: App.videoDeviceManager
                                                        ? App.videoDeviceManager.applicationCaptureSupported : false
    readonly property bool regionCaptureSupported: Platform.deviceDesktop && Platform.osSupportsMultiWindow
    readonly property bool multiScreenCaptureSupported: Platform.deviceNativeDesktop
    readonly property bool flatScreenCaptureSupported: Platform.osAndroid || Platform.osWasm
    readonly property bool secondCameraCaptureSupported: Platform.deviceNativeDesktop
                                                         || (Platform.deviceMobile && !!App.appInfo
                                                             && !App.appInfo.isProductionBuild)

    // --- Room options ---
    readonly property bool currentRoomUsesSixteenByNine: internal.room ? internal.room.sixteenByNineVideos : false
    // The room's 16:9 flag a second after its last change: a flag that flips back and forth while
    // the room loads must not restart the camera twice.
    readonly property bool currentRoomUsesSixteenByNineWithHysteresis: internal.sixteenByNineSettled
    readonly property bool useHDVideo: currentRoomUsesSixteenByNineWithHysteresis
    property real faceVideoAspectRatio: 4 / 3
    readonly property bool forceVP8: internal.room ? internal.room.allowWebviewer : false
    property bool maxProGrid: false
    property real maxProInitialRatio: 0.6
    readonly property int vipFactor: vipFactorFor(__devVipFactor, maxProGrid, internal.stageVideoUserCount)
    property int __devVipFactor: 0

    // --- Captures and encoders ---
    readonly property alias upstreamFaceVideoCapture: upstreamFaceVideoCapture
    readonly property alias localFaceVideoCapture: localFaceVideoCapture
    readonly property alias screenCapture: screenCapture
    readonly property alias faceVideoCaptureEncoder: faceVideoCaptureEncoder
    readonly property alias screenCaptureEncoder: screenCaptureEncoder
    readonly property alias cameraAccessChecker: cameraAccessChecker
    readonly property alias faceVideoCaptureDeviceAccessController: faceVideoCaptureDeviceAccessController
    // The camera mode the user chose (on, VIPs only, off), as the bandwidth saving mode.
    readonly property FaceCameraModeHandler faceCameraModeHandler: FaceCameraModeHandler {
        video: root
    }

    // The face quality whose saturation is reported; analytics read its bitrate and selectors.
    property QtObject videoQuality: VideoQuality {
        useHDVideo: root.useHDVideo
        forceVP8: root.forceVP8
    }
    readonly property ScreenQuality screenQuality: ScreenQuality {
        quality: App.screenshareQualityOverride !== "" ? App.screenshareQualityOverride
                 : internal.settings ? internal.settings.screenShareQuality.value : "medium"
    }
    readonly property ActionCamQuality actionCamQuality: ActionCamQuality {}
    readonly property VideoVirtualBackground faceVideoVirtualBackground: VideoVirtualBackground {}
    // At most one "FaceVideoSaturated" event per this many milliseconds.
    property int saturationEventMinIntervalMs: 60000
    // How long after the initial device selection a camera change is news to the user.
    property int deviceNotificationDelayMs: 5000
    // How long the face upstream survives a capture that stops capturing correctly.
    property int upstreamKeepAliveMs: 5000
    // How long the room's 16:9 flag must stay unchanged before the camera follows it.
    property int aspectRatioHysteresisMs: 1000

    function typeOf(device) {
        return device ? device.type : VideoDeviceInfo.Invalid
    }

    function vipFactorFor(devOverride, maxPro, stageUsers) {
        if (devOverride > 0)
            return devOverride
        if (maxPro)
            return 1
        if (stageUsers > 40)
            return 3
        if (stageUsers > 12)
            return 2
        return 1
    }

    function setFaceCameraDevice(videoDeviceInfo) {
        if (internal.settings && videoDeviceInfo)
            internal.settings.lastSelectedVideoDevice.value = videoDeviceInfo.uniqueName
        internal.faceCamera = videoDeviceInfo
    }

    function shouldMirrorLocalVideo(device) {
        const mirror = internal.settings ? internal.settings.mirrorLocalVideo.value : false
        return !!mirror && (!device || device.position !== CameraPosition.BackFace)
    }

    function isShareDevice(device) {
        return !!device && (device === selectedScreenCaptureDevice || device === selectedApplicationCaptureDevice
                            || device === selectedSecondCamCaptureDevice)
    }

    // Stops and resets whatever is shared, then shares `videoDeviceInfo` unless it is the device
    // already shared (or none): false for such a stop request, true when a share was started.
    function toggleMediaDeviceInput(videoDeviceInfo) {
        const stopRequest = !videoDeviceInfo || (mediaShareRunning() && isShareDevice(videoDeviceInfo))
        stopAndResetMediaInput()
        if (stopRequest)
            return false
        switch (videoDeviceInfo.type) {
        case VideoDeviceInfo.Screen:
        case VideoDeviceInfo.Region:
            selectedScreenCaptureDevice = videoDeviceInfo
            if (videoDeviceInfo.type === VideoDeviceInfo.Screen && internal.settings
                    && internal.settings.showFullScreenShareInfo.value && !Platform.osAndroid) {
                internal.askForScreenShareConsent()
            } else {
                startScreenInput()
            }
            return true
        case VideoDeviceInfo.Camera:
        case VideoDeviceInfo.BrokenDummy:
        case VideoDeviceInfo.FileSource:
            selectedSecondCamCaptureDevice = videoDeviceInfo
            startSecondCamInput()
            return true
        case VideoDeviceInfo.Application:
            selectedApplicationCaptureDevice = videoDeviceInfo
            startApplicationInput()
            return true
        }
        console.warn("cannot share a device of type", videoDeviceInfo.type)
        return false
    }

    function mediaShareRunning() {
        return enableScreenInput || enableApplicationInput || enableSecondCamInput
               || (internal.mainWindow ? internal.mainWindow.regionSelectionWindowOpen : false)
    }

    function startScreenInput() {
        const device = selectedScreenCaptureDevice
        const type = typeOf(device)
        if (type !== VideoDeviceInfo.Screen && type !== VideoDeviceInfo.Region) {
            console.warn("selected screen input device is invalid! returning!", "device:", type)
            return
        }
        if (type === VideoDeviceInfo.Region) {
            // The region window starts the transmission once the user placed the frame.
            if (internal.mainWindow)
                internal.mainWindow.regionSelectionWindowOpen = true
            return
        }
        enableScreenInput = true
        const capture = internal.systemAudioCapture
        if (capture && capture.isFeatureAvailable && capture.typeForScreenSharing === SystemAudioCapture.AllApplications)
            capture.startSystemCapture()
        handleMiniWindowOnMainAppScreenShare()
    }

    function startApplicationInput() {
        const device = selectedApplicationCaptureDevice
        if (typeOf(device) !== VideoDeviceInfo.Application) {
            console.warn("selected application device is invalid! returning!", typeOf(device))
            return
        }
        // The shared window comes to the front so that the user sees what the others see.
        if (App.systemUtilities)
            App.systemUtilities.raiseDeviceWindow(device)
        enableApplicationInput = true
        const capture = internal.systemAudioCapture
        if (capture && capture.isFeatureAvailable) {
            if (capture.typeForApplicationSharing === SystemAudioCapture.SingleApplication)
                capture.startApplicationCapture(device.index)
            else if (capture.typeForApplicationSharing === SystemAudioCapture.AllApplications)
                capture.startSystemCapture()
        }
    }

    function startSecondCamInput() {
        const type = typeOf(selectedSecondCamCaptureDevice)
        if (type !== VideoDeviceInfo.Camera && type !== VideoDeviceInfo.BrokenDummy
                && type !== VideoDeviceInfo.FileSource) {
            console.warn("selected second camera device is invalid! returning!")
            return
        }
        enableSecondCamInput = true
        const capture = internal.systemAudioCapture
        if (capture && capture.isFeatureAvailable
                && capture.typeForActionCamSharing === SystemAudioCapture.AllApplications)
            capture.startSystemCapture()
    }

    function stopMediaInput() {
        enableScreenInput = false
        enableApplicationInput = false
        enableSecondCamInput = false
        if (internal.mainWindow)
            internal.mainWindow.regionSelectionWindowOpen = false
    }

    function stopAndResetMediaInput() {
        stopMediaInput()
        selectedScreenCaptureDevice = null
        selectedApplicationCaptureDevice = null
        selectedSecondCamCaptureDevice = null
    }

    function stopScreenShare() {
        if (selectedScreenCaptureDeviceType === VideoDeviceInfo.Screen)
            enableScreenInput = false
    }

    function stopRegionShare() {
        if (selectedScreenCaptureDeviceType === VideoDeviceInfo.Region)
            enableScreenInput = false
    }

    // Sharing the screen that shows the main window would show the window to everyone in a
    // mirror loop: the window gives way to the mini window.
    function handleMiniWindowOnMainAppScreenShare() {
        const mainWindow = internal.mainWindow
        if (!mainWindow || !Platform.osSupportsMultiWindow || !internal.settings)
            return
        if (!mainWindow.uiFeatureAccessManager || !mainWindow.uiFeatureAccessManager.featureMiniWindowAvailable)
            return
        if (!internal.settings.enableMiniWindowOnMainAppScreenShare.value)
            return
        const device = selectedScreenCaptureDevice
        if (typeOf(device) !== VideoDeviceInfo.Screen)
            return
        const shared = screenGeometry(Qt.application.screens[device.index])
        const own = screenGeometry(mainWindow.screen)
        if (!shared || !own)
            return
        if (shared.x === own.x && shared.y === own.y && shared.width === own.width && shared.height === own.height)
            mainWindow.activateMiniWindowMode()
    }

    // A screen's place and size on the virtual desktop, from a window's screen or an entry of the
    // application's screen list (they name it differently).
    function screenGeometry(screen) {
        if (!screen)
            return null
        if (screen.geometry !== undefined)
            return screen.geometry
        return Qt.rect(screen.virtualX, screen.virtualY, screen.width, screen.height)
    }

    function setUserPreferredFaceCameraDevice() {
        const manager = App.videoDeviceManager
        const stored = internal.settings ? internal.settings.lastSelectedVideoDevice.value : ""
        const device = manager && stored ? manager.getDeviceById(stored) : null
        internal.faceCamera = device && cameraDeviceProxyModel.isValidDevice(device)
                ? device : cameraDeviceProxyModel.getFirstAvailable()
    }

    function updateAspectRatio() {
        faceVideoAspectRatio = useHDVideo ? 16 / 9 : 4 / 3
    }

    function trackFaceVideoSaturated() {
        const now = Date.now()
        if (internal.lastSaturationEvent >= 0 && now - internal.lastSaturationEvent < saturationEventMinIntervalMs)
            return
        const analytics = internal.mainWindow ? internal.mainWindow.analytics : null
        if (!analytics)
            return
        internal.lastSaturationEvent = now
        const quality = videoQuality
        const bandwidthSelector = quality ? quality.bandwidthSelector : null
        const encoderSelector = quality ? quality.encoderSettingsSelector : null
        const encoderSettings = encoderSelector ? encoderSelector.encoderSettings : null
        const users = internal.mainWindow.userProxyModel
        analytics.trackAppEvent("FaceVideoSaturated", {
            "Video.Quality.Value": bandwidthSelector ? bandwidthSelector.quality : "",
            "Video.Quality.Profile": bandwidthSelector ? bandwidthSelector.profile : "",
            "Video.Quality.Index": encoderSettings ? encoderSettings.index : -1,
            "Video.Quality.Bitrate": quality ? quality.bitrate : 0,
            "Video.Quality.UPMS": users ? (users.size !== undefined ? users.size : users.count) : 0
        })
    }

    function trackVandrelSocketError(stream, socketError) {
        const analytics = internal.mainWindow ? internal.mainWindow.analytics : null
        if (!analytics || !stream)
            return
        const props = {
            "VandrelUpstreamSocketErrorValue": socketError,
            "VandrelUpstreamSocketErrorVandrelStreamUrl": String(stream.streamUrl),
            "VandrelUpstreamSocketErrorVandrelStreamId": stream.streamId,
            "VandrelUpstreamSocketErrorVandrelVersion": stream.vandrelVersion,
            "VandrelUpstreamSocketErrorVandrelName": stream.vandrelName
        }
        const network = NetworkInformationHelper.netInfo
        for (const key in network)
            props[key] = network[key]
        analytics.trackAppEvent("VandrelUpstreamSocketError", props)
    }

    VideoDeviceFilterProxyModel {
        id: cameraDeviceProxyModel
        sourceModel: App.videoDeviceManager
        allowedTypes: [VideoDeviceInfo.Camera, VideoDeviceInfo.FileSource, VideoDeviceInfo.BrokenDummy,
            VideoDeviceInfo.RGBFlagGenerator]
        sortingMode: VideoDeviceFilterProxyModel.Name
        onAllowedTypesChanged: {
            if (!root.selectedFaceVideoCameraCaptureDevice
                    || !isValidDevice(root.selectedFaceVideoCameraCaptureDevice))
                root.setUserPreferredFaceCameraDevice()
            if (!root.selectedSecondCamCaptureDevice || !isValidDevice(root.selectedSecondCamCaptureDevice))
                root.selectedSecondCamCaptureDevice = getFirstAvailable(root.selectedFaceVideoCameraCaptureDevice)
        }
    }

    VideoDeviceFilterProxyModel {
        id: screenCaptureDeviceProxyModel
        sourceModel: App.videoDeviceManager
        allowedTypes: [Platform.osIOS ? VideoDeviceInfo.Extension : VideoDeviceInfo.Screen]
    }

    VideoDeviceFilterProxyModel {
        id: regionShareCaptureDeviceProxyModel
        sourceModel: root.regionCaptureSupported ? App.videoDeviceManager : null
        allowedTypes: [VideoDeviceInfo.Region]
    }

    VideoDeviceFilterProxyModel {
        id: applicationCaptureDeviceProxyModel
        sourceModel: root.applicationCaptureSupported ? App.videoDeviceManager : null
        allowedTypes: [VideoDeviceInfo.Application]
        sortingMode: VideoDeviceFilterProxyModel.Name
    }

    FaceVideoCaptureDeviceAccessController {
        id: faceVideoCaptureDeviceAccessController
    }

    CameraAccessChecker {
        id: cameraAccessChecker
    }

    VideoCapture {
        id: upstreamFaceVideoCapture
        objectName: "upstreamFaceVideoCapture"
        device: root.faceCameraUpstreamAllowed && !internal.coffeeBreak && preferredResolution.height >= 0
                ? internal.cameraDevice : null
        preferredResolution: internal.facePreferredResolution
        backgroundBlurSettings: root.faceVideoVirtualBackground.settings
        // Until a bandwidth profile gives the quality its settings, the natives keep their own.
        fps: internal.faceRate("fps", 30)
        frameSize: root.videoQuality && root.videoQuality.frameSize && root.videoQuality.frameSize.width > 0
                   ? root.videoQuality.frameSize : Qt.size(-1, -1)
        pauseCapture: root.videoQuality ? root.videoQuality.saturated === true : false
        mlBackgroundFilterRequired: true
        wasmMaxCanvasWidth: internal.settings ? internal.settings.wasmMaxCanvasWidth.value : 0
        onDeviceChanged: console.info("[VideoCapture](upstream) device changed", device)
    }

    VideoCapture {
        id: localFaceVideoCapture
        objectName: "localFaceVideoCapture"
        device: Platform.osWasm && upstreamFaceVideoCapture.device ? null : internal.cameraDevice
        preferredResolution: internal.facePreferredResolution
        freezeCapture: upstreamFaceVideoCapture.freezeCapture
        backgroundBlurSettings: root.faceVideoVirtualBackground.settings
        mlBackgroundFilterRequired: true
        onDeviceChanged: console.info("[VideoCapture](local) device changed", device)
    }

    VideoCapture {
        id: screenCapture
        objectName: "screenCapture"
        readonly property bool captureActive: internal.shareCaptureActive
        device: captureActive ? internal.screenCaptureDevice : null
        drawCursor: true
        fps: internal.shareQuality.fps > 0 ? internal.shareQuality.fps : 30
        maxFrameSize: internal.shareQuality.maxFrameSize.width > 0 ? internal.shareQuality.maxFrameSize
                                                                   : Qt.size(-1, -1)
        pauseCapture: !root.enableSecondCamInput && root.screenQuality.saturated
        preferredResolution: root.enableSecondCamInput && root.actionCamQuality.maxFrameSize.width > 0
                             ? root.actionCamQuality.maxFrameSize : Qt.size(1920, 1440)
        screenFrameWidth: 2
        timeoutInterval: 5000
        onStatusChanged: function (captureStatus) {
            if (captureStatus !== CaptureDeviceBase.Stopped || !internal.shareCaptureActive)
                return
            // The system or the user ended the capture outside the client.
            const type = root.typeOf(internal.screenCaptureDevice)
            if (type === VideoDeviceInfo.Application)
                root.stopAndResetMediaInput()
            else if (type === VideoDeviceInfo.Screen && (Platform.osAndroid || Platform.osWasm))
                root.stopAndResetMediaInput()
        }
    }

    VideoEncoder {
        id: faceVideoCaptureEncoder
        objectName: "faceVideoCaptureEncoder"
        videoSource: upstreamFaceVideoCapture
        enabled: internal.faceUpstreamLive && internal.sendingAllowed
        bitrate: internal.faceRate("bitrate", 90000)
        codec: internal.faceRate("codec", VideoCodec.VP8)
        fps: internal.faceRate("fps", 1)
        initialDelay: internal.encoderInitialDelay
        Component.onCompleted: {
            vpxConfig.temporalScalabilityEnabled = Qt.binding(function () {
                return internal.useMediaServerVideo
            })
            if (App.streamManager && App.streamManager.videoFaceUpstreamHandler)
                App.streamManager.videoFaceUpstreamHandler.setVideoEncoder(this)
        }
    }

    VideoEncoder {
        id: screenCaptureEncoder
        objectName: "screenCaptureEncoder"
        videoSource: sizeChangeLimiterLoader.item ? sizeChangeLimiterLoader.item.out : screenCapture
        enabled: internal.screenUpstreamLive && internal.sendingAllowed
        bitrate: internal.shareQuality.bitrate > 0 ? internal.shareQuality.bitrate : 90000
        codec: internal.shareQuality.codec !== VideoCodec.None ? internal.shareQuality.codec : VideoCodec.VP8
        fps: internal.shareQuality.fps > 0 ? internal.shareQuality.fps : 1
        initialDelay: internal.encoderInitialDelay
        Component.onCompleted: {
            vpxConfig.temporalScalabilityEnabled = Qt.binding(function () {
                return internal.useMediaServerVideo
            })
            if (App.streamManager && App.streamManager.videoScreenUpstreamHandler)
                App.streamManager.videoScreenUpstreamHandler.setVideoEncoder(this)
        }
    }

    // Every change of frame size costs a key frame: a window being resized passes at most one
    // size per second on to the encoder.
    Loader {
        id: sizeChangeLimiterLoader
        active: screenCaptureEncoder.enabled && !(App.wasmSettings && App.wasmSettings.customVideoEncoderEnabled)
        sourceComponent: Component {
            VideoSizeChangeLimiter {
                maxChangesPerSecond: 1
                videoSource: screenCapture
            }
        }
    }

    // Switching cameras passes through Starting: the upstream must not be torn down and built
    // again seconds later for that.
    DelayedFlag {
        id: delayedCapturingFlag
        targetValue: root.videoCapturingCorrectly
        delayOn: 0
        delayOff: upstreamFaceVideoCapture.device ? root.upstreamKeepAliveMs : 0
    }

    Binding {
        target: App.streamManager ? App.streamManager.videoFaceUpstreamHandler : null
        property: "enabled"
        value: internal.useMediaServerVideo && root.faceCameraVideoUpstreamPossible && delayedCapturingFlag.value
        when: !!App.streamManager
    }

    Binding {
        target: App.streamManager
        property: "videoUpstreamEnabled"
        value: root.faceCameraVideoUpstreamPossible && delayedCapturingFlag.value
        when: !!App.streamManager
    }

    Binding {
        target: App.streamManager ? App.streamManager.videoScreenUpstreamHandler : null
        property: "enabled"
        value: internal.useMediaServerVideo && root.screenInputPossible && root.screenCapturingCorrectly
        when: !!App.streamManager
    }

    Binding {
        target: App.streamManager
        property: "screenUpstreamEnabled"
        value: root.screenInputPossible && root.screenCapturingCorrectly
        when: !!App.streamManager
    }

    Binding {
        target: App.videoDeviceManager
        property: "enableDebugCaptureDevices"
        value: internal.mainWindow && internal.mainWindow.settingsDev
               ? !!internal.mainWindow.settingsDev.developerVideoDevices.value : false
        when: !!App.videoDeviceManager && !!internal.mainWindow
    }

    Binding {
        target: App.videoDeviceManager
        property: "enableLegacyMode"
        value: internal.settings ? !!internal.settings.enableLegacyCameraAPI.value : false
        when: !!App.videoDeviceManager && !!internal.settings
    }

    // On the wall clock: the hysteresis is real time however frames are paced.
    WallClockTimer {
        id: aspectRatioHysteresisTimer
        onElapsed: {
            internal.sixteenByNineSettled = root.currentRoomUsesSixteenByNine
            root.updateAspectRatio()
        }
    }

    Timer {
        id: deviceNotificationDelay
        interval: root.deviceNotificationDelayMs
        onTriggered: internal.deviceNotificationsAllowed = true
    }

    NotificationContext {
        id: notificationContext
        name: "video"
    }

    onCurrentRoomUsesSixteenByNineChanged: aspectRatioHysteresisTimer.arm(root.aspectRatioHysteresisMs)

    onMediaShareInputEnabledChanged: {
        const capture = internal.systemAudioCapture
        if (!mediaShareInputEnabled && capture && capture.isFeatureAvailable)
            capture.stopCapture()
    }

    onSelectedScreenCaptureDeviceChanged: {
        if (selectedScreenCaptureDeviceType === VideoDeviceInfo.Region
                || (internal.mainWindow && internal.mainWindow.regionSelectionWindowOpen))
            stopMediaInput()
    }

    Connections {
        target: App.videoDeviceManager
        ignoreUnknownSignals: true

        function onDeviceAdded(device) {
            if (!device)
                return
            if (device.type === VideoDeviceInfo.Camera)
                internal.notifyDevice(I18n.dTr("infomessage", "tr_video_device_detected"), device.name)
            if (!root.selectedFaceVideoCameraCaptureDevice || internal.viewState !== AppState.Stage)
                root.setUserPreferredFaceCameraDevice()
        }

        function onDeviceRemoved(device) {
            if (!device)
                return
            // Before the selection below moves on: the handler compares with the camera in use.
            root.faceCameraModeHandler.videoDeviceRemoved(device)
            if (device.type === VideoDeviceInfo.Camera)
                internal.notifyDevice(I18n.dTr("infomessage", "tr_video_device_removed"), device.name)
            if (device.type === VideoDeviceInfo.Screen) {
                root.stopScreenShare()
                root.stopRegionShare()
            }
            if (device === root.selectedFaceVideoCameraCaptureDevice) {
                internal.faceCamera = null
                root.setUserPreferredFaceCameraDevice()
            }
            // A closed window or an unplugged second camera ends its share.
            if (device === root.selectedApplicationCaptureDevice || device === root.selectedSecondCamCaptureDevice)
                root.stopAndResetMediaInput()
        }
    }

    Connections {
        target: App.clientService
        ignoreUnknownSignals: true

        // Reconnecting or changing rooms never carries a share along.
        function onConnectedChanged() {
            root.stopAndResetMediaInput()
        }
    }

    Connections {
        target: App.appState
        ignoreUnknownSignals: true

        function onViewStateChanged() {
            if (internal.viewState === AppState.QuickSetup || internal.viewState === AppState.Stage)
                root.setUserPreferredFaceCameraDevice()
        }
    }

    Connections {
        target: App.streamManager
        ignoreUnknownSignals: true

        function onVideoVandrelUpstreamChanged() {
            const stream = App.streamManager.videoVandrelUpstream
            if (stream)
                stream.source = faceVideoCaptureEncoder
        }

        function onScreenVandrelUpstreamChanged() {
            const stream = App.streamManager.screenVandrelUpstream
            if (stream)
                stream.source = screenCaptureEncoder
        }
    }

    Connections {
        target: App.streamManager ? App.streamManager.videoVandrelUpstream : null
        ignoreUnknownSignals: true

        function onErrorSocketOccurred(socketError) {
            root.trackVandrelSocketError(App.streamManager.videoVandrelUpstream, socketError)
        }
    }

    Connections {
        target: root.videoQuality
        ignoreUnknownSignals: true

        function onSaturatedChanged() {
            if (root.videoQuality.saturated)
                root.trackFaceVideoSaturated()
        }
    }

    Component.onCompleted: {
        internal.sixteenByNineSettled = currentRoomUsesSixteenByNine
        updateAspectRatio()
        setUserPreferredFaceCameraDevice()
        if (!selectedSecondCamCaptureDevice)
            selectedSecondCamCaptureDevice = cameraDeviceProxyModel.getFirstAvailable(selectedFaceVideoCameraCaptureDevice)
        deviceNotificationDelay.start()
    }

    QtObject {
        id: internal

        readonly property var mainWindow: typeof app !== "undefined" ? app : null
        readonly property var settings: mainWindow ? mainWindow.settings : null
        // A rate of the face quality, or the natives' own until a bandwidth profile gives one.
        function faceRate(name, fallback) {
            const quality = root.videoQuality
            const value = quality ? quality[name] : undefined
            return typeof value === "number" && value > 0 ? value : fallback
        }
        // The share capture's rates: the second camera's quality while it is the shared input.
        readonly property QtObject shareQuality: root.enableSecondCamInput ? root.actionCamQuality : root.screenQuality
        readonly property QtObject self: App.userModel ? App.userModel.self : null
        readonly property QtObject room: App.clientService && App.clientService.roomModel
                                         ? App.clientService.roomModel.currentRoom : null
        readonly property bool connected: App.clientService ? App.clientService.connected : false
        readonly property bool coffeeBreak: App.clientService ? App.clientService.coffeeBreak : false
        readonly property int viewState: App.appState ? App.appState.viewState : AppState.None
        readonly property bool featureMediaShareAvailable: !!mainWindow && !!mainWindow.uiFeatureAccessManager
                                                           && mainWindow.uiFeatureAccessManager.featureMediaShareAvailable
        readonly property bool useMediaServerVideo: room ? room.useMediaServerVideo : false
        readonly property QtObject systemAudioCapture: mainWindow && mainWindow.audio
                                                       ? mainWindow.audio.systemAudioCapture : null
        readonly property int stageVideoUserCount: {
            const model = mainWindow ? mainWindow.userProxyModelStageVideo : null
            if (!model)
                return 0
            return model.size !== undefined ? model.size : model.count
        }

        property VideoDeviceInfo faceCamera: null
        property bool sixteenByNineSettled: false
        property bool deviceNotificationsAllowed: false
        property double lastSaturationEvent: -1

        // The camera goes to the captures only while some view holds it open and access is not
        // denied.
        readonly property VideoDeviceInfo cameraDevice: faceVideoCaptureDeviceAccessController.open
                                                        && !cameraAccessChecker.isDenied ? faceCamera : null
        readonly property size facePreferredResolution: root.useHDVideo
                                                        ? (Platform.deviceMobile ? Qt.size(1280, 720) : Qt.size(1920, 1080))
                                                        : Qt.size(640, 480)

        readonly property bool shareCaptureActive: connected && !!self && self.canScreenshare && !!screenCaptureDevice
        readonly property VideoDeviceInfo screenCaptureDevice: {
            if (Platform.actualOsIOS && App.extensionServerManager && App.extensionServerManager.iOSBroadcastLive)
                return screenCaptureDeviceProxyModel.getFirstAvailable()
            if (root.enableApplicationInput)
                return root.selectedApplicationCaptureDevice
            if (root.enableScreenInput)
                return root.selectedScreenCaptureDevice
            if (root.enableSecondCamInput)
                return root.selectedSecondCamCaptureDevice
            return null
        }

        readonly property int encoderInitialDelay: App.featureManager && App.featureManager.keyframeOnDemand ? 0 : 750
        readonly property bool sendingAllowed: modelCount(mainWindow ? mainWindow.userProxyModelWithSpectators : null) > 1
                                               || (App.streamManager ? App.streamManager.selfVideoDownstreamEnabled : false)
        readonly property bool faceUpstreamLive: upstreamLive(App.streamManager ? App.streamManager.videoFaceUpstreamHandler : null,
                                                              App.streamManager ? App.streamManager.videoVandrelUpstream : null)
        readonly property bool screenUpstreamLive: upstreamLive(App.streamManager ? App.streamManager.videoScreenUpstreamHandler : null,
                                                                App.streamManager ? App.streamManager.screenVandrelUpstream : null)

        function upstreamLive(handler, vandrel) {
            return (!!handler && handler.state === StreamState.Live)
                    || (!!vandrel && vandrel.status === VandrelStream.Live)
        }

        function modelCount(model) {
            if (!model)
                return 0
            return model.size !== undefined ? model.size : model.count
        }

        function notifyDevice(title, name) {
            if (!deviceNotificationsAllowed || !App.notificationManager)
                return
            App.notificationManager.notify(notificationContext, NotificationInfo.Priority_High, title, name)
        }

        function askForScreenShareConsent() {
            const dialog = mainWindow ? mainWindow.dialogScreenShareSensitiveInformation : null
            if (!dialog) {
                // The dialog is not part of this build yet: nothing is shared without consent.
                console.warn("screen share needs the sensitive-information dialog, which is missing")
                return
            }
            if (mainWindow.showMiniWindow)
                mainWindow.deactivateMiniWindowMode()
            dialog.open()
        }
    }
}
