import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import KorvantaTest
import Korvanta.Components.Snackbar
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// When each snackbar kind shows, what it says in English and German, and how it reacts. Native
// states a test cannot bring about (a failing microphone, a timed-out camera) are the kinds'
// input properties; the main window's controllers are the stand-in `app` below.
TestCase {
    id: testCase
    name: "SnackbarKinds"
    visible: true
    width: 800
    height: 600
    when: windowShown

    readonly property QtObject languageSetting: App.coreSettings.setting("Language")
    property string savedLanguage: ""

    QtObject {
        id: app

        property QtObject audio: QtObject {
            property bool hasUnhealtyConnection: false
            property bool upstreamConnected: false
            property bool preferredAudioDevicesAreSet: false
            property var switchedTo: null
            property QtObject deviceNameProcessor: QtObject {
                function getSanitisedDeviceName(device) { return device ? "Clean " + device.name : "" }
            }
            property QtObject linkedAudioDeviceProxyModel: QtObject {
                id: linkedModel
                signal outputDeviceAdded(var device)
            }
            function setOutputDeviceWithCompanion(device) { switchedTo = device }
        }
        property QtObject video: QtObject {
            id: video
            property QtObject cameraAccessChecker: QtObject {
                id: accessChecker
                property bool isAuthorized: true
                property bool isDenied: false
                property bool ignoredByUser: false
            }
            property var selectedFaceVideoCameraCaptureDevice: null
        }
        property QtObject settings: QtObject {
            property QtObject acceptedOutdatedGPUDriver: QtObject {
                id: acceptedGpuSetting
                property bool value: false
            }
        }
        property QtObject uiFeatureAccessManager: QtObject {
            id: features
            property bool featureHandRaiseNotificationsAvailable: true
            property bool featureWaitingUserNotificationsAvailable: true
            property bool featureMediaShareAvailable: true
            property bool featureTranscriptionAvailable: true
        }
        property QtObject raisedHandsProxyModelWithoutSelf: QtObject {
            id: raisedHands
            property int size: 0
            signal userRaisedHand(var user, bool isFirst)
        }
        property QtObject selfUser: QtObject {
            id: selfUser
            property bool videoAllowed: true
            property bool spectator: false
            property bool downgradedToSpectator: false
        }
        property QtObject spectatorUtilities: QtObject {
            id: spectators
            property int spectatorCountWithoutSelf: 0
        }
        property QtObject waitingNonAdminProxyModel: QtObject {
            id: waiting
            property int size: 0
        }
        property QtObject contentPanelManager: QtObject {
            id: panels
            property int contentType: 0
            property var shown: []
            property var toggled: []
            function showContentType(type) { shown.push(type) }
            function toggleContentType(type) { toggled.push(type) }
        }
        property QtObject stageNotificationManager: QtObject {
            id: stageNotices
            property int waitingNotices: 0
            property int transcriptionNotices: 0
            function onFirstWaitingUserJoined() { ++waitingNotices }
            function onTranscriptionEnabled() { ++transcriptionNotices }
        }
        property bool platformSupportsNetworkCheck: true
    }

    Item {
        id: host
        width: 600
        height: 600
    }

    Component { id: audioReconnect; SnackbarAudioReconnect {} }
    Component { id: audioUserInteraction; SnackbarAudioUserInteractionRequired {} }
    Component { id: microphoneAccessDenied; SnackbarMicrophoneAccessDenied {} }
    Component { id: microphoneCaptureError; SnackbarMicrophoneCaptureError {} }
    Component { id: speakerOutputError; SnackbarSpeakerOutputError {} }
    Component { id: noSpeakerFound; SnackbarNoSpeakerFoundError {} }
    Component { id: facecamCaptureError; SnackbarFacecamCaptureError {} }
    Component { id: secondCamCaptureError; SnackbarSecondCamCaptureError {} }
    Component { id: screenShareError; SnackbarScreenShareError {} }
    Component { id: cameraAccessDenied; SnackbarCameraAccessDenied {} }
    Component { id: linkedAudioDevice; SnackbarLinkedAudioDevicePluggedIn {} }
    Component { id: gpuDriverMissing; SnackbarGPUDriverMissing {} }
    Component { id: coffeeBreak; SnackbarCoffeeBreak {} }
    Component { id: handRaised; SnackbarHandRaised {} }
    Component { id: spectatorJoin; SnackbarSpectatorJoin {} }
    Component { id: waitingUserJoin; SnackbarWaitingUserJoin {} }
    Component { id: spectatorDowngrade; SnackbarSelfUserSpectatorDowngrade {} }
    Component { id: transcription; SnackbarTranscription {} }
    Component { id: stalePlatformData; SnackbarStalePlatformData {} }
    Component { id: meetingCreateError; SnackbarMeetingCreateError {} }

    readonly property var kinds: ({
        AudioReconnect: audioReconnect, AudioUserInteractionRequired: audioUserInteraction,
        MicrophoneAccessDenied: microphoneAccessDenied, MicrophoneCaptureError: microphoneCaptureError,
        SpeakerOutputError: speakerOutputError, NoSpeakerFoundError: noSpeakerFound,
        FacecamCaptureError: facecamCaptureError, SecondCamCaptureError: secondCamCaptureError,
        ScreenShareError: screenShareError, CameraAccessDenied: cameraAccessDenied,
        LinkedAudioDevicePluggedIn: linkedAudioDevice, GPUDriverMissing: gpuDriverMissing,
        CoffeeBreak: coffeeBreak, HandRaised: handRaised, SpectatorJoin: spectatorJoin,
        WaitingUserJoin: waitingUserJoin, SelfUserSpectatorDowngrade: spectatorDowngrade,
        Transcription: transcription, StalePlatformData: stalePlatformData, MeetingCreateError: meetingCreateError
    })

    property QtObject device: null

    function initTestCase() {
        StageArithmetic.setTimeFactor(0.05)
        savedLanguage = languageSetting.value
        languageSetting.value = "en"
        device = KorvantaTestHelper.createAudioDevice("headset-1", "Headset", false)
        verify(device)
    }

    function cleanupTestCase() {
        StageArithmetic.setTimeFactor(1)
        languageSetting.value = savedLanguage
    }

    function init() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        languageSetting.value = "en"
        accessChecker.isAuthorized = true
        accessChecker.isDenied = false
        accessChecker.ignoredByUser = false
        acceptedGpuSetting.value = false
        raisedHands.size = 0
        spectators.spectatorCountWithoutSelf = 0
        waiting.size = 0
        selfUser.spectator = false
        selfUser.downgradedToSpectator = false
        panels.contentType = 0
        panels.shown = []
        panels.toggled = []
        stageNotices.waitingNotices = 0
        stageNotices.transcriptionNotices = 0
        app.audio.switchedTo = null
        features.featureHandRaiseNotificationsAvailable = true
        features.featureWaitingUserNotificationsAvailable = true
    }

    function cleanup() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
    }

    // `Object` is the library's type here, not the script's.
    function copy(values) {
        const result = {}
        for (const key in values)
            result[key] = values[key]
        return result
    }

    function create(kind, inputs) {
        const loader = createTemporaryObject(kinds[kind], host, inputs || {})
        verify(loader, kind)
        return loader
    }

    function shown(loader) {
        tryCompare(loader, "status", Loader.Ready)
        tryVerify(function () { return loader.item !== null && loader.item.visible })
        return loader.item
    }

    // ---- Devices, capture and system ----

    function test_deviceKindConditions_data() {
        const E = AudioDeviceManager.Error
        const O = AudioDeviceManager.Open
        return [
            { tag: "audio reconnect on stage", kind: "AudioReconnect", inputs: { onStage: true, unhealthyConnection: true }, load: true },
            { tag: "audio reconnect off stage", kind: "AudioReconnect", inputs: { onStage: false, unhealthyConnection: true }, load: false },
            { tag: "audio reconnect, healthy", kind: "AudioReconnect", inputs: { onStage: true, unhealthyConnection: false }, load: false },
            { tag: "interaction in quick setup", kind: "AudioUserInteractionRequired", inputs: { inQuickSetup: true, userInteractionRequired: true }, load: true },
            { tag: "interaction elsewhere", kind: "AudioUserInteractionRequired", inputs: { inQuickSetup: false, userInteractionRequired: true }, load: false },
            { tag: "microphone access on stage", kind: "MicrophoneAccessDenied", inputs: { accessDenied: true, onStage: true, inQuickSetup: false }, load: true },
            { tag: "microphone access in quick setup", kind: "MicrophoneAccessDenied", inputs: { accessDenied: true, onStage: false, inQuickSetup: true }, load: true },
            { tag: "microphone access at home", kind: "MicrophoneAccessDenied", inputs: { accessDenied: true, onStage: false, inQuickSetup: false }, load: false },
            { tag: "microphone access postponed", kind: "MicrophoneAccessDenied", inputs: { accessDenied: true, onStage: true, __postponed: true }, load: false },
            { tag: "microphone failure in quick setup without upstream", kind: "MicrophoneCaptureError", inputs: { inQuickSetup: true, onStage: false, upstreamConnected: false, inputOpen: true, inputState: E, accessDenied: false }, load: true },
            { tag: "microphone failure on stage without upstream", kind: "MicrophoneCaptureError", inputs: { inQuickSetup: false, onStage: true, upstreamConnected: false, inputOpen: true, inputState: E, accessDenied: false }, load: false },
            { tag: "microphone failure on stage with upstream", kind: "MicrophoneCaptureError", inputs: { inQuickSetup: false, onStage: true, upstreamConnected: true, inputOpen: true, inputState: E, accessDenied: false }, load: true },
            { tag: "microphone failure while access is denied", kind: "MicrophoneCaptureError", inputs: { inQuickSetup: true, inputOpen: true, inputState: E, accessDenied: true }, load: false },
            { tag: "microphone closed", kind: "MicrophoneCaptureError", inputs: { inQuickSetup: true, inputOpen: false, inputState: E, accessDenied: false }, load: false },
            { tag: "microphone open and well", kind: "MicrophoneCaptureError", inputs: { inQuickSetup: true, inputOpen: true, inputState: O, accessDenied: false }, load: false },
            { tag: "speaker failure", kind: "SpeakerOutputError", inputs: { onStage: true, outputOpen: true, outputState: E, outputDevicesEmpty: false }, load: true },
            { tag: "speaker failure without speakers", kind: "SpeakerOutputError", inputs: { onStage: true, outputOpen: true, outputState: E, outputDevicesEmpty: true }, load: false },
            { tag: "speaker failure off stage", kind: "SpeakerOutputError", inputs: { onStage: false, outputOpen: true, outputState: E, outputDevicesEmpty: false }, load: false },
            { tag: "speaker well", kind: "SpeakerOutputError", inputs: { onStage: true, outputOpen: true, outputState: O, outputDevicesEmpty: false }, load: false },
            { tag: "no speakers on stage", kind: "NoSpeakerFoundError", inputs: { onStage: true, outputDevicesEmpty: true }, load: true },
            { tag: "speakers there", kind: "NoSpeakerFoundError", inputs: { onStage: true, outputDevicesEmpty: false }, load: false },
            { tag: "no speakers off stage", kind: "NoSpeakerFoundError", inputs: { onStage: false, outputDevicesEmpty: true }, load: false },
            { tag: "camera timed out", kind: "FacecamCaptureError", inputs: { onStage: true, captureTimedOut: true, cameraAuthorized: true }, load: true },
            { tag: "camera timed out, not authorised", kind: "FacecamCaptureError", inputs: { onStage: true, captureTimedOut: true, cameraAuthorized: false }, load: false },
            { tag: "camera running", kind: "FacecamCaptureError", inputs: { onStage: true, captureTimedOut: false, cameraAuthorized: true }, load: false },
            { tag: "second camera timed out", kind: "SecondCamCaptureError", inputs: { mediaShareAvailable: true, secondCamInput: true, captureTimedOut: true, cameraAuthorized: true }, load: true },
            { tag: "screen timed out, no second camera", kind: "SecondCamCaptureError", inputs: { mediaShareAvailable: true, secondCamInput: false, captureTimedOut: true, cameraAuthorized: true }, load: false },
            { tag: "second camera without media sharing", kind: "SecondCamCaptureError", inputs: { mediaShareAvailable: false, secondCamInput: true, captureTimedOut: true, cameraAuthorized: true }, load: false },
            { tag: "screen share error", kind: "ScreenShareError", inputs: { mediaShareAvailable: true, hasError: true }, load: true },
            { tag: "screen share error without media sharing", kind: "ScreenShareError", inputs: { mediaShareAvailable: false, hasError: true }, load: false },
            { tag: "no screen share error", kind: "ScreenShareError", inputs: { mediaShareAvailable: true, hasError: false }, load: false },
            { tag: "camera denied", kind: "CameraAccessDenied", inputs: { onStage: true, videoAllowed: true, ignoredByUser: false, accessDenied: true }, load: true },
            { tag: "camera denied, check dismissed", kind: "CameraAccessDenied", inputs: { onStage: true, videoAllowed: true, ignoredByUser: true, accessDenied: true }, load: false },
            { tag: "camera denied, video not allowed", kind: "CameraAccessDenied", inputs: { onStage: true, videoAllowed: false, ignoredByUser: false, accessDenied: true }, load: false },
            { tag: "camera denied off stage", kind: "CameraAccessDenied", inputs: { onStage: false, videoAllowed: true, ignoredByUser: false, accessDenied: true }, load: false },
            { tag: "headset plugged in", kind: "LinkedAudioDevicePluggedIn", inputs: { platformAllowed: true, inQuickSetup: true, currentOutputDevice: null, preferredDevicesAreSet: false }, device: true, load: true },
            { tag: "headset already in use", kind: "LinkedAudioDevicePluggedIn", inputs: { platformAllowed: true, inQuickSetup: true, preferredDevicesAreSet: false }, device: true, current: true, load: false },
            { tag: "headset with preferred devices set", kind: "LinkedAudioDevicePluggedIn", inputs: { platformAllowed: true, inQuickSetup: true, currentOutputDevice: null, preferredDevicesAreSet: true }, device: true, load: false },
            { tag: "headset outside quick setup", kind: "LinkedAudioDevicePluggedIn", inputs: { platformAllowed: true, inQuickSetup: false, currentOutputDevice: null, preferredDevicesAreSet: false }, device: true, load: false },
            { tag: "headset on Linux", kind: "LinkedAudioDevicePluggedIn", inputs: { inQuickSetup: true, currentOutputDevice: null, preferredDevicesAreSet: false }, device: true, load: false },
            { tag: "graphics driver missing", kind: "GPUDriverMissing", inputs: { driversInstalled: false }, load: true },
            { tag: "graphics driver missing, accepted", kind: "GPUDriverMissing", inputs: { driversInstalled: false, accepted: true }, load: false },
            { tag: "graphics driver installed", kind: "GPUDriverMissing", inputs: { driversInstalled: true }, load: false },
            { tag: "graphics driver postponed", kind: "GPUDriverMissing", inputs: { driversInstalled: false, __postponed: true }, load: false },
        ]
    }

    function test_deviceKindConditions(data) {
        const inputs = copy(data.inputs)
        if (data.device)
            inputs.outputDevice = device
        if (data.current)
            inputs.currentOutputDevice = device
        const loader = create(data.kind, inputs)
        compare(loader.load, data.load)
        compare(loader.active, data.load)
        if (data.load)
            verify(shown(loader).visible)
        else
            compare(loader.item, null)
    }

    // ---- Room, people and services ----

    function test_roomKindConditions_data() {
        return [
            { tag: "break on stage", kind: "CoffeeBreak", inputs: { onStage: true, coffeeBreak: true }, load: true },
            { tag: "break off stage", kind: "CoffeeBreak", inputs: { onStage: false, coffeeBreak: true }, load: false },
            { tag: "no break", kind: "CoffeeBreak", inputs: { onStage: true, coffeeBreak: false }, load: false },
            { tag: "spectators", kind: "SpectatorJoin", inputs: { onStage: true, coffeeBreak: false, selfIsSpectator: false, spectatorCount: 2 }, load: true },
            { tag: "spectators while on a break", kind: "SpectatorJoin", inputs: { onStage: true, coffeeBreak: true, selfIsSpectator: false, spectatorCount: 2 }, load: false },
            { tag: "spectators seen by a spectator", kind: "SpectatorJoin", inputs: { onStage: true, coffeeBreak: false, selfIsSpectator: true, spectatorCount: 2 }, load: false },
            { tag: "no other spectators", kind: "SpectatorJoin", inputs: { onStage: true, coffeeBreak: false, selfIsSpectator: false, spectatorCount: 0 }, load: false },
            { tag: "waiting users", kind: "WaitingUserJoin", inputs: { notificationsAllowed: true, onStage: true, waitingCount: 1 }, load: true },
            { tag: "waiting users, not a moderator", kind: "WaitingUserJoin", inputs: { notificationsAllowed: false, onStage: true, waitingCount: 1 }, load: false },
            { tag: "nobody waiting", kind: "WaitingUserJoin", inputs: { notificationsAllowed: true, onStage: true, waitingCount: 0 }, load: false },
            { tag: "demoted on stage", kind: "SelfUserSpectatorDowngrade", inputs: { selfUserExists: true, downgraded: true, onStage: true }, load: true },
            { tag: "demoted, already told", kind: "SelfUserSpectatorDowngrade", inputs: { selfUserExists: true, downgraded: true, onStage: true, wasShown: true }, load: false },
            { tag: "not demoted", kind: "SelfUserSpectatorDowngrade", inputs: { selfUserExists: true, downgraded: false, onStage: true }, load: false },
            { tag: "transcription in the lobby", kind: "Transcription", inputs: { featureAvailable: true, transcriptionServiceRunning: true, inLobby: true }, load: true },
            { tag: "transcription outside the lobby", kind: "Transcription", inputs: { featureAvailable: true, transcriptionServiceRunning: true, inLobby: false }, load: false },
            { tag: "transcription service down", kind: "Transcription", inputs: { featureAvailable: true, transcriptionServiceRunning: false, inLobby: true }, load: false },
            { tag: "stale data off stage", kind: "StalePlatformData", inputs: { onStage: false, staleData: true }, load: true },
            { tag: "stale data on stage", kind: "StalePlatformData", inputs: { onStage: true, staleData: true }, load: false },
            { tag: "fresh data", kind: "StalePlatformData", inputs: { onStage: false, staleData: false }, load: false },
            { tag: "meeting link failed at home", kind: "MeetingCreateError", inputs: { onHome: true, canCreateMeeting: true, _hasMeetingManagerError: true }, load: true },
            { tag: "meeting link failed elsewhere", kind: "MeetingCreateError", inputs: { onHome: false, canCreateMeeting: true, _hasMeetingManagerError: true }, load: false },
            { tag: "meeting link failed without the right", kind: "MeetingCreateError", inputs: { onHome: true, canCreateMeeting: false, _hasMeetingManagerError: true }, load: false },
        ]
    }

    function test_roomKindConditions(data) {
        const loader = create(data.kind, data.inputs)
        compare(loader.load, data.load)
        if (data.load)
            verify(shown(loader).visible)
        else
            compare(loader.item, null)
    }

    // ---- Texts in both languages ----

    function test_texts_data() {
        const NT = NotificationType
        return [
            { tag: "audio reconnect", kind: "AudioReconnect", inputs: { onStage: true, unhealthyConnection: true },
              type: NT.Info, busy: true,
              en: ["Connecting audio ...", ""], de: ["Audio wird verbunden ...", ""] },
            { tag: "audio interaction", kind: "AudioUserInteractionRequired", inputs: { inQuickSetup: true, userInteractionRequired: true },
              type: NT.Discreet,
              en: ["Activate full audio experience", "To see the visual microphone input levels, click in the browser window."],
              de: ["Volles Audioerlebnis aktivieren", "Klicken Sie in das Browserfenster, um die Eingangspegel des Mikrofons zu sehen."] },
            { tag: "microphone access, other systems", kind: "MicrophoneAccessDenied", inputs: { accessDenied: true, onStage: true },
              type: NT.Error, close: true, interactive: false,
              en: ["Allow korvanta to access your microphone", "Please grant access to your microphone in your system settings."],
              de: ["Erlauben Sie korvanta den Zugriff auf Ihr Mikrofon", "Bitte erlauben Sie den Zugriff auf Ihr Mikrofon in den Systemeinstellungen."] },
            { tag: "microphone access, Windows", kind: "MicrophoneAccessDenied", inputs: { accessDenied: true, onStage: true },
              platform: Platform.ForcedPlatform.ForcedPlatformWindows, type: NT.Error, close: true, interactive: true,
              en: ["Allow korvanta to access your microphone", "Click here to grant access in your Windows microphone settings."],
              de: ["Erlauben Sie korvanta den Zugriff auf Ihr Mikrofon", "Klicken Sie hier, um den Zugriff in den Mikrofoneinstellungen von Windows zu erlauben."] },
            { tag: "microphone access, macOS", kind: "MicrophoneAccessDenied", inputs: { accessDenied: true, onStage: true },
              platform: Platform.ForcedPlatform.ForcedPlatformMacOS, type: NT.Error, close: true, interactive: true,
              en: ["Allow korvanta to access your microphone", "Click here to grant access in your macOS privacy settings."],
              de: ["Erlauben Sie korvanta den Zugriff auf Ihr Mikrofon", "Klicken Sie hier, um den Zugriff in den Datenschutzeinstellungen von macOS zu erlauben."] },
            { tag: "microphone access, Android", kind: "MicrophoneAccessDenied", inputs: { accessDenied: true, onStage: true },
              platform: Platform.ForcedPlatform.ForcedPlatformAndroid, type: NT.Error, close: true, interactive: true,
              en: ["Allow korvanta to access your microphone", "Please grant access to your microphone in your app settings."],
              de: ["Erlauben Sie korvanta den Zugriff auf Ihr Mikrofon", "Bitte erlauben Sie den Zugriff auf Ihr Mikrofon in den App-Einstellungen."] },
            { tag: "microphone failure", kind: "MicrophoneCaptureError", inputs: { inQuickSetup: true, inputOpen: true, inputState: AudioDeviceManager.Error, accessDenied: false },
              type: NT.Error, close: true,
              en: ["There is a problem with turning on your microphone", "Please select a different microphone in the microphone settings."],
              de: ["Beim Einschalten Ihres Mikrofons ist ein Problem aufgetreten", "Bitte wählen Sie in den Mikrofoneinstellungen ein anderes Mikrofon."] },
            { tag: "speaker failure", kind: "SpeakerOutputError", inputs: { onStage: true, outputOpen: true, outputState: AudioDeviceManager.Error, outputDevicesEmpty: false },
              type: NT.Error, close: true,
              en: ["There is a problem with turning on your speaker", "Please select a different speaker in the speaker settings."],
              de: ["Beim Einschalten Ihres Lautsprechers ist ein Problem aufgetreten", "Bitte wählen Sie in den Lautsprechereinstellungen einen anderen Lautsprecher."] },
            { tag: "no speakers", kind: "NoSpeakerFoundError", inputs: { onStage: true, outputDevicesEmpty: true },
              type: NT.Error, close: true,
              en: ["There are no speakers connected", "Please connect a speaker to hear other participants."],
              de: ["Es sind keine Lautsprecher angeschlossen", "Bitte schließen Sie einen Lautsprecher an, um andere Teilnehmende zu hören."] },
            { tag: "camera not responding", kind: "FacecamCaptureError", inputs: { onStage: true, captureTimedOut: true, cameraAuthorized: true },
              type: NT.Error, close: true,
              en: ["The camera isn't responding", "Make sure that it is not used by any other application."],
              de: ["Die Kamera reagiert nicht", "Stellen Sie sicher, dass sie von keiner anderen Anwendung verwendet wird."] },
            { tag: "second camera", kind: "SecondCamCaptureError", inputs: { mediaShareAvailable: true, secondCamInput: true, captureTimedOut: true, cameraAuthorized: true },
              type: NT.Error, close: false,
              en: ["There is a problem with turning on your second camera", "Make sure that it is not used by any other application."],
              de: ["Beim Einschalten Ihrer zweiten Kamera ist ein Problem aufgetreten", "Stellen Sie sicher, dass sie von keiner anderen Anwendung verwendet wird."] },
            { tag: "screen share failure", kind: "ScreenShareError", inputs: { mediaShareAvailable: true, hasError: true },
              type: NT.Error, close: true, interactive: false,
              en: ["There is a problem with sharing your screen", ""], de: ["Beim Teilen Ihres Bildschirms ist ein Problem aufgetreten", ""] },
            { tag: "camera denied", kind: "CameraAccessDenied", inputs: { onStage: true, videoAllowed: true, ignoredByUser: false, accessDenied: true },
              type: NT.Error, close: true, interactive: true,
              en: ["korvanta is not allowed to access your camera", "Click here to allow camera access."],
              de: ["korvanta darf nicht auf deine Kamera zugreifen", "Klicken Sie hier, um den Kamerazugriff zu erlauben."] },
            { tag: "camera denied, Android", kind: "CameraAccessDenied", inputs: { onStage: true, videoAllowed: true, ignoredByUser: false, accessDenied: true },
              platform: Platform.ForcedPlatform.ForcedPlatformAndroid, type: NT.Error, close: true, interactive: true,
              en: ["korvanta is not allowed to access your camera", "Allow korvanta to access the camera in the Android App Info. Then restart korvanta."],
              de: ["korvanta darf nicht auf deine Kamera zugreifen", "Erlauben Sie korvanta den Kamerazugriff in den App-Infos von Android. Starten Sie korvanta danach neu."] },
            { tag: "headset", kind: "LinkedAudioDevicePluggedIn", inputs: { platformAllowed: true, inQuickSetup: true, currentOutputDevice: null, preferredDevicesAreSet: false },
              device: true, type: NT.Discreet,
              en: ["Clean Headset was plugged in", "Do you want to switch your microphone and speaker to<br><b>Clean Headset</b>?"],
              de: ["Clean Headset wurde angeschlossen", "Möchten Sie Mikrofon und Lautsprecher auf<br><b>Clean Headset</b> umstellen?"] },
            { tag: "graphics driver", kind: "GPUDriverMissing", inputs: { driversInstalled: false }, type: NT.Discreet,
              en: ["Graphics Driver Notice", "Your computer may not have a dedicated driver from the graphics card manufacturer installed, or the driver may be missing. This can lead to reduced performance and may cause korvanta to run with limited performance or not function correctly. Please install the latest driver from the manufacturer to ensure optimal performance."],
              de: ["Hinweis zum Grafiktreiber", "Auf Ihrem Computer ist möglicherweise kein eigener Treiber des Grafikkartenherstellers installiert, oder der Treiber fehlt. Das kann die Leistung verringern und dazu führen, dass korvanta nur eingeschränkt oder nicht richtig funktioniert. Bitte installieren Sie den neuesten Treiber des Herstellers, um die beste Leistung zu erhalten."] },
            { tag: "break", kind: "CoffeeBreak", inputs: { onStage: true, coffeeBreak: true }, type: NT.Warning, interactive: true,
              en: ["You are currently on a break", "Click here to rejoin the meeting."],
              de: ["Sie machen gerade eine Pause", "Klicken Sie hier, um wieder am Meeting teilzunehmen."] },
            { tag: "raised hand", kind: "HandRaised", inputs: { notificationsAllowed: true, _shouldShow: true }, type: NT.Discreet, interactive: true,
              en: ["A participant has raised their hand", ""], de: ["Eine Person hat die Hand gehoben", ""] },
            { tag: "spectators", kind: "SpectatorJoin", inputs: { onStage: true, coffeeBreak: false, selfIsSpectator: false, spectatorCount: 1 },
              type: NT.Discreet, interactive: true,
              en: ["Spectators are present in this room.", ""], de: ["In diesem Raum sind Zuschauende anwesend.", ""] },
            { tag: "one waiting", kind: "WaitingUserJoin", inputs: { notificationsAllowed: true, onStage: true, waitingCount: 1 },
              type: NT.Discreet, interactive: true,
              en: ["One participant is waiting to join.", ""], de: ["Eine Person wartet auf Einlass.", ""] },
            { tag: "three waiting", kind: "WaitingUserJoin", inputs: { notificationsAllowed: true, onStage: true, waitingCount: 3 },
              type: NT.Discreet, interactive: true,
              en: ["3 participants are waiting to join.", ""], de: ["3 Personen warten auf Einlass.", ""] },
            { tag: "demoted", kind: "SelfUserSpectatorDowngrade", inputs: { selfUserExists: true, downgraded: true, onStage: true },
              type: NT.Info, close: true,
              en: ["You have been demoted to spectator", "This room is full and does not allow for any more interactive participants."],
              de: ["Sie wurden zum Zuschauenden herabgestuft", "Dieser Raum ist voll und lässt keine weiteren aktiven Teilnehmenden zu."] },
            { tag: "digital interpreter", kind: "Transcription", inputs: { featureAvailable: true, transcriptionServiceRunning: true, inLobby: true, digitalInterpreterModeActive: true },
              type: NT.Discreet, close: false,
              en: ["Digital interpreter is now enabled", "Make sure you have selected your preferred spoken language in the sidebar."],
              de: ["Der digitale Dolmetscher ist jetzt eingeschaltet", "Stellen Sie sicher, dass Sie in der Seitenleiste Ihre gesprochene Sprache gewählt haben."] },
            { tag: "stale data", kind: "StalePlatformData", inputs: { onStage: false, staleData: true, networkCheckSupported: true },
              type: NT.Info, busy: true, interactive: true,
              en: ["The information on this page might be out of date due to network issues.", "Click here to perform a network check."],
              de: ["Die Angaben auf dieser Seite sind wegen Netzwerkproblemen möglicherweise nicht aktuell.", "Klicken Sie hier, um das Netzwerk zu prüfen."] },
            { tag: "stale data without a network check", kind: "StalePlatformData", inputs: { onStage: false, staleData: true, networkCheckSupported: false },
              type: NT.Info, busy: true, interactive: false,
              en: ["The information on this page might be out of date due to network issues.", ""],
              de: ["Die Angaben auf dieser Seite sind wegen Netzwerkproblemen möglicherweise nicht aktuell.", ""] },
            { tag: "meeting link failed", kind: "MeetingCreateError", inputs: { onHome: true, canCreateMeeting: true, _hasMeetingManagerError: true },
              type: NT.Error, close: true, interactive: true,
              en: ["Something went wrong while creating your meeting", "Click here to try again."],
              de: ["Beim Erstellen Ihres Meetings ist etwas schiefgelaufen", "Klicken Sie hier, um es erneut zu versuchen."] },
        ]
    }

    function test_texts(data) {
        if (data.platform !== undefined)
            Platform.forcedPlatform = data.platform
        const inputs = copy(data.inputs)
        if (data.device)
            inputs.outputDevice = device
        const card = shown(create(data.kind, inputs))
        compare(card.type, data.type)
        compare(card.title.text, data.en[0])
        compare(card.description.text, data.en[1])
        compare(card.closeButton.visible, data.close === true)
        compare(card.busyIndicator.visible, data.busy === true)
        if (data.interactive !== undefined)
            compare(card.interactive, data.interactive)
        languageSetting.value = "de"
        tryCompare(card.title, "text", data.de[0])
        compare(card.description.text, data.de[1])
    }

    // ---- Reactions ----

    // Closed, the capture error stays away until another microphone is chosen.
    function test_microphoneFailurePostponedUntilAnotherDevice() {
        const loader = create("MicrophoneCaptureError", { inQuickSetup: true, inputOpen: true,
                                                          inputState: AudioDeviceManager.Error, accessDenied: false })
        mouseClick(shown(loader).closeButton)
        verify(!loader.load)
        compare(loader.__postponeCount, 1)
        App.audioDeviceManager.inputDeviceChanged(null)
        verify(loader.load)
    }

    function test_speakerFailurePostponedUntilAnotherDevice() {
        const loader = create("SpeakerOutputError", { onStage: true, outputOpen: true,
                                                      outputState: AudioDeviceManager.Error, outputDevicesEmpty: false })
        mouseClick(shown(loader).closeButton)
        verify(!loader.load)
        App.audioDeviceManager.outputDeviceChanged(null)
        verify(loader.load)
    }

    function test_noSpeakerPostponedUntilOneAppears() {
        const loader = create("NoSpeakerFoundError", { onStage: true, outputDevicesEmpty: true })
        mouseClick(shown(loader).closeButton)
        verify(!loader.load)
        loader.outputDevicesEmpty = false
        loader.outputDevicesEmpty = true
        verify(loader.load)
    }

    // The camera message closed twice comes back only with another camera.
    function test_cameraFailurePostponedUntilAnotherCamera() {
        const loader = create("FacecamCaptureError", { onStage: true, captureTimedOut: true, cameraAuthorized: true })
        const reshow = findChild(loader, "snackbarReshowTimer")
        mouseClick(shown(loader).closeButton)
        tryVerify(function () { return loader.load }, 15000, "back within the minute")
        mouseClick(shown(loader).closeButton)
        verify(!reshow.running)
        verify(!loader.load)
        video.selectedFaceVideoCameraCaptureDevice = {}
        verify(loader.load)
    }

    function test_cameraAccessCloseDismissesTheCheck() {
        accessChecker.isDenied = true
        const loader = create("CameraAccessDenied", { onStage: true, videoAllowed: true })
        mouseClick(shown(loader).closeButton)
        verify(accessChecker.ignoredByUser)
        verify(!loader.load)
    }

    // What the capture reports sets the text; closing or losing media sharing clears the error.
    function test_screenShareErrors() {
        const loader = create("ScreenShareError", { mediaShareAvailable: true })
        verify(!loader.load)
        loader.reportError(CaptureDeviceBase.Permission)
        let card = shown(loader)
        compare(card.description.text, "Please grant access to your screen in your system settings.")
        verify(!card.interactive, "only macOS opens the privacy settings")
        loader.reportError(CaptureDeviceBase.CapturingFailed)
        compare(card.description.text, "")
        mouseClick(card.closeButton)
        verify(!loader.hasError)
        tryCompare(loader, "item", null)

        loader.reportError(CaptureDeviceBase.Permission)
        shown(loader)
        loader.mediaShareAvailable = false
        tryCompare(loader, "active", false)
        verify(!loader.hasError)
        loader.mediaShareAvailable = true
        verify(!loader.load)
    }

    // Plugged in on quick setup: an offer; a manual change of the output withdraws it; "Use
    // device" switches, "No, thanks" only withdraws.
    function test_headsetOffer() {
        const loader = create("LinkedAudioDevicePluggedIn", { platformAllowed: true, inQuickSetup: true,
                                                              currentOutputDevice: null, preferredDevicesAreSet: false })
        verify(!loader.load)
        linkedModel.outputDeviceAdded(device)
        compare(loader.outputDevice, device)
        shown(loader)
        App.audioDeviceManager.outputDeviceChanged(null)
        compare(loader.outputDevice, null)
        verify(!loader.load)

        linkedModel.outputDeviceAdded(device)
        mouseClick(findChild(shown(loader), "snackbarLinkedAudioDeviceSwitch"))
        compare(app.audio.switchedTo, device)
        compare(loader.outputDevice, null)

        linkedModel.outputDeviceAdded(device)
        mouseClick(findChild(shown(loader), "snackbarLinkedAudioDeviceNo"))
        compare(loader.outputDevice, null)

        // Outside quick setup a new device is not offered.
        loader.inQuickSetup = false
        linkedModel.outputDeviceAdded(device)
        compare(loader.outputDevice, null)
    }

    function test_gpuNoticeButtons() {
        const loader = create("GPUDriverMissing", { driversInstalled: false })
        mouseClick(findChild(shown(loader), "snackbarGPUDriverRemindLater"))
        verify(loader.__postponed)
        verify(!loader.load)
        compare(acceptedGpuSetting.value, false, "reminding later is not accepting")

        const again = create("GPUDriverMissing", { driversInstalled: false })
        mouseClick(findChild(shown(again), "snackbarGPUDriverUnderstood"))
        compare(acceptedGpuSetting.value, true)
        verify(!again.load)
        verify(!create("GPUDriverMissing", { driversInstalled: false }).load, "accepted for good")
    }

    // The first hand of a wave shows the message for moderators; the last lowered hand, a click
    // or the (shortened) twenty seconds end it.
    function test_raisedHands() {
        const loader = create("HandRaised")
        raisedHands.userRaisedHand(null, false)
        verify(!loader.load, "not the first hand")
        raisedHands.size = 1
        raisedHands.userRaisedHand(null, true)
        verify(loader.load)
        shown(loader)
        raisedHands.size = 0
        verify(!loader.load, "the last hand went down")

        raisedHands.size = 1
        raisedHands.userRaisedHand(null, true)
        mouseClick(shown(loader).baseControl)
        verify(!loader.load)

        raisedHands.userRaisedHand(null, true)
        shown(loader)
        tryVerify(function () { return !loader.load }, 15000, "ends by itself")

        features.featureHandRaiseNotificationsAvailable = false
        raisedHands.userRaisedHand(null, true)
        verify(!loader.load, "only for moderators")
    }

    // Created where hands are already up (joining a room), it shows at once.
    function test_raisedHandsAlreadyUp() {
        raisedHands.size = 2
        verify(create("HandRaised").load)
    }

    // Seven (shortened) seconds per episode; gone spectators and new ones bring it back.
    function test_spectatorEpisodes() {
        spectators.spectatorCountWithoutSelf = 1
        const loader = create("SpectatorJoin", { onStage: true, coffeeBreak: false, selfIsSpectator: false })
        verify(loader.load)
        shown(loader)
        tryVerify(function () { return !loader.load }, 15000, "leaves after its time")
        verify(loader.wasShown)
        spectators.spectatorCountWithoutSelf = 0
        verify(!loader.wasShown)
        spectators.spectatorCountWithoutSelf = 1
        verify(loader.load, "a new episode")
        loader.coffeeBreak = true
        verify(!loader.load)
    }

    // Clicked, it opens the waiting-room panel and stays away until the list has been empty.
    function test_waitingUsers() {
        waiting.size = 3
        const loader = create("WaitingUserJoin", { notificationsAllowed: true, onStage: true })
        mouseClick(shown(loader).baseControl)
        compare(stageNotices.waitingNotices, 1)
        compare(panels.shown.length, 1)
        compare(panels.shown[0], 2)
        verify(!loader.load)
        waiting.size = 4
        verify(!loader.load)
        waiting.size = 0
        waiting.size = 1
        verify(loader.load)
        shown(loader)
        tryVerify(function () { return !loader.load }, 15000, "leaves after its time")
    }

    // Promoted back, the demotion message never returns in this room.
    function test_demotionPromotedBack() {
        selfUser.spectator = true
        selfUser.downgradedToSpectator = true
        const loader = create("SelfUserSpectatorDowngrade", { onStage: true })
        shown(loader)
        selfUser.spectator = false
        verify(loader.wasShown)
        verify(!loader.load)
        selfUser.spectator = true
        verify(!loader.load)
    }

    // Two buttons while the panel is closed, a close button while it is open; each answer
    // closes the message, the accent one opens the transcription.
    function test_transcriptionAnswers() {
        const loader = create("Transcription", { featureAvailable: true, transcriptionServiceRunning: true, inLobby: true })
        let card = shown(loader)
        compare(stageNotices.transcriptionNotices, 1)
        const buttons = findChild(card, "snackbarTranscriptionButtons")
        verify(buttons.visible)
        verify(!card.closeButton.visible)
        compare(findChild(card, "snackbarTranscriptionShow").text, "Show transcription")
        loader.transcriptionPanelOpened = true
        verify(!buttons.visible)
        verify(card.closeButton.visible)
        loader.transcriptionPanelOpened = false

        mouseClick(findChild(card, "snackbarTranscriptionShow"))
        compare(panels.toggled.length, 1)
        compare(panels.toggled[0], 4)
        verify(!loader.load)

        // The service comes back: shown again; "Not now" closes it.
        loader.transcriptionServiceRunning = false
        loader.transcriptionServiceRunning = true
        verify(loader.load)
        card = shown(loader)
        mouseClick(findChild(card, "snackbarTranscriptionNotNow"))
        verify(!loader.load)

        // A change of the interpreter mode shows it again, with the sidebar button.
        loader.digitalInterpreterModeActive = true
        verify(loader.load)
        compare(findChild(shown(loader), "snackbarTranscriptionShow").text, "Open sidebar")
    }

    // A link that comes back empty is an error; a good one clears it; a later failure returns.
    function test_meetingLinkErrors() {
        const loader = create("MeetingCreateError", { onHome: true, canCreateMeeting: true })
        verify(!loader.load)
        App.meetingManager.createMeetingUrlReceived("")
        verify(loader.load)
        App.meetingManager.createMeetingUrlReceived("https://meet.example/abc")
        verify(!loader.load)
        App.meetingManager.createMeetingUrlReceived("")
        mouseClick(shown(loader).closeButton)
        verify(!loader.load)
        App.meetingManager.createMeetingUrlReceived("")
        verify(loader.load)
        loader.onHome = false
        tryCompare(loader, "active", false)
        verify(!loader._hasMeetingManagerError)
    }
}
