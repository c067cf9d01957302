import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Util
import Korvanta.Components

// The one audio controller of the interface (`app.audio`): which microphone and speaker are
// selected and remembered, when they are open, when the microphone may send and how push-to-talk
// gates it, which processing the devices use, when the audio upstream is enabled or muted, and how
// application or system audio is captured for media sharing. Components that need a device ask
// through registerInput/registerOutput, never by opening it themselves.
Object {
    id: audio

    // The microphone button: true means the user wants to be heard.
    property bool inputEnabled: false
    readonly property bool inputIsDisabled: {
        if (internal.testModeActive)
            return true
        // Only macOS can withhold the key observation that push-to-talk needs.
        if (internal.pushToTalk && internal.processUntrusted)
            return true
        if (!inputDevicesAvailable)
            return true
        if (internal.manager && internal.manager.microphoneAccessDenied)
            return true
        if (internal.viewState === AppState.Stage)
            return !inputPossible
        return false
    }
    readonly property bool inputIsPTT: internal.pushToTalk && !pttPressed && !!internal.manager
                                       && internal.manager.inputOpen
    readonly property bool inputPossible: upstreamConnected && internal.connected && !!internal.manager
                                          && !!internal.manager.inputDeviceModel
                                          && !internal.manager.inputDeviceModel.empty
                                          && internal.manager.inputState !== AudioDeviceManager.Error
    readonly property bool pttPressed: pushToTalkListener.pressed
    readonly property bool voiceActivityDetected: !!internal.manager && internal.manager.voiceActivityDetected
                                                  && (!internal.pushToTalk || pttPressed)
    readonly property bool selfUserTalking: !!internal.selfUser && internal.selfUser.talking
    readonly property bool upstreamConnected: audioStateObserver.upstreamIsLive
    readonly property bool hasUnhealtyConnection: audioStateObserver.hasUnhealtyConnection

    readonly property AudioDeviceProxyModel inputDeviceProxyModel: AudioDeviceProxyModel {
        sourceModel: internal.manager ? internal.manager.inputDeviceModel : null
    }
    readonly property AudioDeviceProxyModel outputDeviceProxyModel: AudioDeviceProxyModel {
        sourceModel: internal.manager ? internal.manager.outputDeviceModel : null
    }
    readonly property bool inputDevicesAvailable: inputDeviceProxyModel.size > 0
    readonly property bool outputDevicesAvailable: outputDeviceProxyModel.size > 0
    readonly property bool hasAudioDevices: inputDevicesAvailable || outputDevicesAvailable
    readonly property bool hasInputAndOutputDevices: inputDevicesAvailable && outputDevicesAvailable
    readonly property bool hasInputDevicesOnly: inputDevicesAvailable && !outputDevicesAvailable
    readonly property bool hasOutputDevicesOnly: !inputDevicesAvailable && outputDevicesAvailable

    readonly property LinkedAudioDeviceProxyModel linkedAudioDeviceProxyModel: LinkedAudioDeviceProxyModel {
        outputDeviceModel: PlatformUIFeatures.linkedAudioDeviceSupport && internal.manager
                           ? internal.manager.outputDeviceModel : null
        inputDeviceModel: outputDeviceModel && internal.manager ? internal.manager.inputDeviceModel : null
    }
    // The system default entry is always listed, so a real pair makes it more than one.
    readonly property bool linkedAudioDevicesAvailable: !Platform.osWasm && linkedAudioDeviceProxyModel.size > 1
    readonly property bool outputDeviceHasCompanion: {
        if (!linkedAudioDevicesAvailable || !internal.manager || !internal.manager.outputDevice)
            return false
        const companion = linkedAudioDeviceProxyModel.getCompanionInputDevice(internal.manager.outputDevice)
        return !!companion && companion === internal.manager.inputDevice
    }
    readonly property bool currentDevicesAreLikelyHeadset: !!internal.manager && !!internal.manager.outputDevice
                                                           && internal.manager.outputDevice.isLikelyHeadset
                                                           && outputDeviceHasCompanion
    readonly property bool preferredAudioDevicesAreSet: internal.preferredInputDeviceIsSet
                                                        && internal.preferredOutputDeviceIsSet

    readonly property bool isMediaSharingWithAudio: systemAudioCapture.running
                                                    || (internal.video ? !!internal.video.audioSharingIsRunning : false)
    // Set by the main window while the shared region's picture is frozen.
    property bool pauseMediaShareAudio: false

    readonly property SystemAudioCapture systemAudioCapture: SystemAudioCapture {
        // The capture kind of each media share; the media share menu changes them.
        property int typeForApplicationSharing: isFeatureAvailable || internal.macCaptureAvailable
                                                ? SystemAudioCapture.SingleApplication
                                                : SystemAudioCapture.NoApplication
        property int typeForScreenSharing: SystemAudioCapture.NoApplication
        property int typeForRegionSharing: SystemAudioCapture.NoApplication
        property int typeForActionCamSharing: SystemAudioCapture.NoApplication

        paused: audio.pauseMediaShareAudio
    }
    // Played once a speaker the user chose is open.
    readonly property SoundEffect sfxSpeakerSelected: SoundEffect {
        objectName: "sfxSpeakerSelected"
        filename: "qrc:/qt/qml/Korvanta/Assets/Sounds/speaker_selected.wav"
    }
    readonly property AudioDeviceNameProcessor deviceNameProcessor: AudioDeviceNameProcessor {}
    readonly property AudioStateObserver audioStateObserver: AudioStateObserver {}
    readonly property AudioDeviceOpenHandler audioDeviceOpenHandler: AudioDeviceOpenHandler {}

    function registerInput() { audioDeviceOpenHandler.registerInput() }
    function unregisterInput() { audioDeviceOpenHandler.unregisterInput() }
    function registerOutput() { audioDeviceOpenHandler.registerOutput() }
    function unregisterOutput() { audioDeviceOpenHandler.unregisterOutput() }

    function registerDecibelUpdates() { internal.decibelUpdateRefCounter += 1 }
    function unregisterDecibelUpdates() {
        if (internal.decibelUpdateRefCounter <= 0) {
            console.warn("decibel updates released without a user")
            return
        }
        internal.decibelUpdateRefCounter -= 1
    }

    function setInputDevice(inputDevice, wasUserInteraction = true) {
        if (!internal.manager)
            return
        internal.manager.inputDevice = inputDevice
        if (!wasUserInteraction || !inputDevice)
            return
        internal.storeSetting("lastSelectedAudioInputDevice", inputDevice.id)
        internal.storeSetting("lastSelectedAudioInputDeviceName", inputDevice.name)
        internal.preferredInputDeviceIsSet = true
    }

    function setOutputDevice(outputDevice, wasUserInteraction = true) {
        if (!internal.manager)
            return
        internal.playSoundOnDeviceChange = wasUserInteraction
        internal.manager.outputDevice = outputDevice
        if (!wasUserInteraction || !outputDevice)
            return
        internal.storeSetting("lastSelectedAudioOutputDevice", outputDevice.id)
        internal.storeSetting("lastSelectedAudioOutputDeviceName", outputDevice.name)
        internal.preferredOutputDeviceIsSet = true
    }

    function setOutputDeviceWithCompanion(outputDevice) {
        setOutputDevice(outputDevice)
        const companion = linkedAudioDeviceProxyModel.getCompanionInputDevice(outputDevice)
        if (companion)
            setInputDevice(companion)
    }

    // The state of the echo cancellation and its inputs, one "[KEY] value" line per item, for
    // support. Each line is logged and the list returned.
    function logDiagnostics() {
        const manager = internal.manager
        const inputSettings = internal.inputDeviceSettings
        const outputSettings = internal.outputDeviceSettings
        const processor = manager ? manager.webRTCAudioProcessor : null
        const info = App.appInfo
        const items = [
            ["REF", function () { return 2 }],
            ["VER", function () {
                return info.version + "(" + info.environment + "):" + info.buildNumber + ":" + qVersion + ":"
                        + QuintelUtils.getOSInfo()
            }],
            ["GIT", function () { return info.gitDescribe }],
            ["SEC", function () { return manager.aecEnabled }],
            ["OVL", function () { return manager.volumeOutputModifier }],
            ["RNN", function () { return manager.noiseReductionEnabled }],
            ["MVD", function () { return manager.vadModes }],
            ["VAD", function () { return inputSettings.levelVAD.value }],
            ["ODI", function () { return outputSettings.deviceId }],
            ["OFI", function () { return outputSettings.deviceFallbackId }],
            ["ODN", function () { return outputSettings.deviceName }],
            ["IDI", function () { return inputSettings.deviceId }],
            ["IFI", function () { return inputSettings.deviceFallbackId }],
            ["IDN", function () { return inputSettings.deviceName }],
            ["PTT", function () { return app.settings.pushToTalk.value }],
            ["AAM", function () { return app.settings.autoActivateMic.value }],
            ["ECA", function () { return manager.aecAvailable }],
            ["ECE", function () { return manager.aecEnabled }],
            ["CPU", function () { return manager.getCPU() }],
            ["WAS", function () {
                let stats = null
                try {
                    stats = processor.getDebugStats()
                } catch (error) {
                    console.warn("failed to retrieve debug stats:", error)
                    return ""
                }
                return ["outputRmsDbfs", "echoReturnLoss", "echoReturnLossEnhancement", "divergentFilterFraction",
                        "delayMedianMs", "delayStandardDeviationMs", "residualEchoLikelihood",
                        "residualEchoLikelihoodRecentMax", "delayMs"].map(function (key) {
                            return stats ? stats[key] : undefined
                        }).join(":")
            }],
            ["WAC", function () { return processor.debugGetConfigAsString() }]
        ]
        const lines = []
        for (const item of items) {
            let line
            try {
                line = "[" + item[0] + "] " + item[1]()
            } catch (error) {
                console.warn("failed to log:", item[0], error)
                continue
            }
            console.info(line)
            lines.push(line)
        }
        return lines
    }

    // The stored choices where the lists have them; otherwise whatever the manager selected stays.
    function setUserPreferredDevices() {
        const manager = internal.manager
        if (!manager)
            return
        const settings = internal.settings
        const find = function (model, idSetting, nameSetting) {
            if (!model || !settings)
                return null
            const id = String(settings[idSetting].value || "")
            const name = String(settings[nameSetting].value || "")
            // Nothing stored: the manager's own choice stands.
            if (id === "" && name === "")
                return null
            return model.findDevice(id, name)
        }
        const input = find(manager.inputDeviceModel, "lastSelectedAudioInputDevice", "lastSelectedAudioInputDeviceName")
        if (input) {
            if (input !== manager.inputDevice)
                setInputDevice(input, false)
            internal.preferredInputDeviceIsSet = true
        } else {
            internal.preferredInputDeviceIsSet = false
        }
        const output = find(manager.outputDeviceModel, "lastSelectedAudioOutputDevice",
                            "lastSelectedAudioOutputDeviceName")
        if (output) {
            if (output !== manager.outputDevice)
                setOutputDevice(output, false)
            internal.preferredOutputDeviceIsSet = true
        } else {
            internal.preferredOutputDeviceIsSet = false
        }
        if (typeof app !== "undefined" && app && app.audioDeviceSettingsMigration)
            app.audioDeviceSettingsMigration.runMigration()
    }

    Component.onCompleted: setUserPreferredDevices()

    // The speaker, at all times (on iOS only around a room, so the system's microphone-in-use
    // indicator goes away outside one).
    readonly property Loader speakerEnabler: Loader {
        active: !Platform.actualOsIOS || internal.aroundRoom
        sourceComponent: Component {
            AudioOutputEnabler { controller: audio }
        }
    }
    // Captured system audio is mixed into the microphone stream: toggling the microphone must not
    // interrupt it.
    readonly property AudioInputEnabler mediaShareMicrophoneEnabler: AudioInputEnabler {
        controller: audio
        active: audio.isMediaSharingWithAudio
    }
    // In a room, except on a coffee break. Starting late keeps the service's connect from stalling
    // the interface. The button alone never closes the device: reopening changes a Bluetooth
    // headset's quality and disturbs the echo canceller's delay estimate.
    readonly property AudioInputEnabler roomMicrophoneEnabler: AudioInputEnabler {
        controller: audio
        initialDelay: 200
        active: internal.aroundRoom && (Platform.actualOsIOS || (Platform.osWasm && internal.manager
                                                                 && internal.manager.inputState === AudioDeviceManager.Error)
                                        || !internal.coffeeBreak)
    }

    KeyCombinationListener {
        id: pushToTalkListener
        keyList: internal.pushToTalk && internal.settings ? internal.settings.pushToTalkKeys.value : []
    }


    Connections {
        target: App.appState
        ignoreUnknownSignals: true
        function onStateChanged() {
            const state = App.appState.state
            if (state === AppState.StateRoomEnter) {
                if (internal.settings && internal.settings.autoActivateMic.value)
                    audio.inputEnabled = true
            } else if (state === AppState.StateLogin || state === AppState.StatePostLogin) {
                audio.inputEnabled = false
            }
        }
    }

    // A user who gets the right to speak back is not heard without knowing.
    Connections {
        target: internal.selfUser
        ignoreUnknownSignals: true
        function onAudioAllowedChanged() {
            audio.inputEnabled = false
        }
    }

    Connections {
        target: internal.manager
        ignoreUnknownSignals: true
        // The microphone the system picks instead is not opened as a sending one by surprise.
        function onCurrentInputDeviceLost() {
            audio.inputEnabled = false
        }
        function onAudioDeviceListsUpdated() {
            audio.setUserPreferredDevices()
        }
        // Devices open on another thread: the sound can play only once the new one is open.
        function onOutputDeviceReady() {
            if (!internal.playSoundOnDeviceChange)
                return
            internal.playSoundOnDeviceChange = false
            audio.sfxSpeakerSelected.play()
        }
    }

    Binding {
        target: internal.manager
        when: !!internal.manager
        property: "inputOpen"
        value: audioDeviceOpenHandler.inputOpen && inputDeviceProxyModel.size > 0
    }
    Binding {
        target: internal.manager
        when: !!internal.manager
        property: "outputOpen"
        value: audioDeviceOpenHandler.outputOpen
    }
    Binding {
        target: internal.manager
        when: !!internal.manager
        property: "inputSendEnabled"
        value: audioDeviceOpenHandler.inputOpen && audio.inputEnabled
    }
    // Also true without push-to-talk: the native side gates sending on it.
    Binding {
        target: internal.manager
        when: !!internal.manager
        property: "pushToTalkActive"
        value: audioDeviceOpenHandler.inputOpen && audio.upstreamConnected
               && (!internal.pushToTalk || audio.pttPressed)
    }
    Binding {
        target: internal.manager
        when: !!internal.manager
        property: "decibelUpdateEnabled"
        value: audioDeviceOpenHandler.inputOpen && internal.manager.inputOpen
               && internal.decibelUpdateRefCounter > 0
    }
    Binding {
        target: internal.manager
        when: !!internal.manager && !!internal.outputDeviceSettings
        property: "aecEnabled"
        value: internal.outputDeviceSettings ? internal.outputDeviceSettings.enableAEC.value : false
    }
    Binding {
        target: internal.manager
        when: !!internal.manager && !!internal.inputDeviceSettings
        property: "vadModes"
        value: internal.inputDeviceSettings ? internal.inputDeviceSettings.modesVAD.value : 0
    }
    Binding {
        target: internal.manager
        when: !!internal.manager && !!internal.inputDeviceSettings
        property: "noiseReductionEnabled"
        value: !!internal.inputDeviceSettings && internal.inputDeviceSettings.enableDenoiser.value
               && (!Platform.actualOsIOS || audio.upstreamConnected)
    }
    Binding {
        target: internal.processor
        when: !!internal.processor && internal.processor.noiseSuppressionAllowed && !!internal.inputDeviceSettings
        property: "noiseSuppressionLevel"
        value: internal.inputDeviceSettings ? internal.inputDeviceSettings.webRTCAudioNoiseSuppressionLevel.value : 0
    }
    Binding {
        target: internal.processor
        when: !!internal.processor && internal.processor.noiseSuppressionAllowed && !!internal.inputDeviceSettings
        property: "noiseSuppressionEnabled"
        value: !!internal.inputDeviceSettings && internal.inputDeviceSettings.webRTCNoiseSuppressionEnabled.value
    }
    Binding {
        target: internal.upstreamHandler
        when: !!internal.upstreamHandler
        property: "enabled"
        value: internal.connected && !!internal.selfUser && internal.selfUser.audioAllowed && !internal.coffeeBreak
    }
    Binding {
        target: App.streamManager
        when: !!App.streamManager
        property: "enableTranscription"
        value: internal.transcriptionEnabled
    }
    // Nobody would hear it: alone, without one's own audio downstream and without transcription.
    Binding {
        target: App.streamManager
        when: !!App.streamManager
        property: "muteAudioUpstream"
        value: internal.participantCount <= 1 && !App.streamManager.selfAudioDownstreamEnabled
               && !internal.transcriptionEnabled
    }

    QtObject {
        id: internal

        readonly property QtObject manager: App.audioDeviceManager
        readonly property QtObject processor: manager ? manager.webRTCAudioProcessor : null
        readonly property QtObject upstreamHandler: App.streamManager ? App.streamManager.audioUpstreamHandler : null
        readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property QtObject settings: mainWindow ? mainWindow.settings : null
        readonly property QtObject inputDeviceSettings: mainWindow ? mainWindow.settingsAudioInputDevice : null
        readonly property QtObject outputDeviceSettings: mainWindow ? mainWindow.settingsAudioOutputDevice : null
        readonly property QtObject video: mainWindow && mainWindow.video ? mainWindow.video : null
        readonly property QtObject selfUser: App.userModel ? App.userModel.self : null
        readonly property bool connected: !!App.clientService && App.clientService.connected
        readonly property bool coffeeBreak: !!App.clientService && App.clientService.coffeeBreak
        readonly property bool pushToTalk: !!settings && settings.pushToTalk.value === true
        readonly property bool testModeActive: !!manager && !!manager.testModeRefCounter
                                               && !manager.testModeRefCounter.isZero
        // The process trust that push-to-talk needs exists on macOS only.
        readonly property bool processUntrusted: false
        readonly property bool macCaptureAvailable: !!video && !!video.screenCapture
                                                    && !!video.screenCapture.isAudioCaptureAvailable && !!settings
                                                    && settings.macScreenShareWithAudio.value === true
        readonly property int viewState: App.appState ? App.appState.viewState : AppState.None
        readonly property bool aroundRoom: !!App.appState && (App.appState.state === AppState.StateConnectingRoom
                                                              || App.appState.state === AppState.StateInRoom)
        readonly property bool transcriptionEnabled: !!App.subroomModel && App.subroomModel.isInLobby
                                                     && !!App.transcriptionManager
                                                     && App.transcriptionManager.serviceAvailable
                                                     && App.transcriptionManager.active
        readonly property int participantCount: mainWindow && mainWindow.userProxyModelWithSpectators
                                                ? mainWindow.userProxyModelWithSpectators.size : 0

        property int decibelUpdateRefCounter: 0
        property bool playSoundOnDeviceChange: false
        property bool preferredInputDeviceIsSet: false
        property bool preferredOutputDeviceIsSet: false

        function storeSetting(name, value) {
            if (settings && settings[name])
                settings[name].value = value !== undefined && value !== null ? String(value) : ""
        }
    }
}
