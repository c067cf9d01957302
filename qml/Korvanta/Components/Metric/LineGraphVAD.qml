import QtQuick
import qtvexo
import Quintel as Q
import Quintel.Datavis
import Korvanta.Style.Tokens

// A running graph of the voice detection: the neural voice probability, the normalised input
// level, whether the user counts as talking, and the microphone amplitude, sampled every 10 ms
// while shown, under the voice-activation level and the neural detector's threshold.
LineGraph {
    id: root

    property QtObject audioDeviceManager: App.audioDeviceManager
    // The microphone's voice-activation level, on the manager's raw level scale.
    property real levelVAD: {
        const main = typeof app !== "undefined" && app ? app : null
        const settings = main ? main.settingsAudioInputDevice : null
        const setting = settings ? settings.levelVAD : null
        return setting && setting.value !== undefined ? Number(setting.value) : 0
    }
    readonly property real vadLevelMaximum: audioDeviceManager ? audioDeviceManager.vadLevelMaximum : 0.85
    readonly property int sampleInterval: 10
    readonly property int bufferSize: sampleInterval * (Q.Platform.deviceMobile ? 5 : 40)
    readonly property string rnnStatistics: rnnData.statistics
    readonly property string vadLevelStatistics: vadLevelData.statistics

    property real __lastVadProbability: 0
    property real __lastMicrophoneAmp: 0

    // The input level as the gauges show it: the manager's level over its maximum, at most 1.
    function normalisedInputLevel() {
        if (!audioDeviceManager || !(vadLevelMaximum > 0))
            return 0
        return Math.min(audioDeviceManager.decibel / vadLevelMaximum, 1.0)
    }

    function talking() {
        const m = audioDeviceManager
        return !!m && m.voiceActivityDetected === true && m.inputSendEnabled === true
               && m.pushToTalkActive === true
    }

    // One sample into each data set, then one repaint for all four.
    function sample() {
        rnnData.setInputValue(__lastVadProbability)
        vadLevelData.setInputValue(normalisedInputLevel())
        talkingData.setInputValue(talking() ? 1 : 0)
        amplitudeData.setInputValue(__lastMicrophoneAmp)
        showDatasets()
    }

    function showDatasets() {
        datasets = [rnnData.dataset, vadLevelData.dataset, talkingData.dataset, amplitudeData.dataset]
    }

    width: parent ? parent.width : 0
    height: Math.round(0.3 * width)
    min: 0
    max: 1
    numColumns: 5
    numRows: 10
    backgroundColor: Qt.darker(DesignTokens.colorBaseCharcoal20, 1.5)
    dataColors: ["#BFE577F9", "#BF2979FF", "#FFFFFFFF", "#FF40FF80"]
    thresholds: [vadLevelMaximum > 0 ? levelVAD / vadLevelMaximum : 0, 0.95]
    thresholdColors: ["#2979FF", "#E577F9"]

    onBufferSizeChanged: showDatasets()
    Component.onCompleted: showDatasets()

    GraphData {
        id: rnnData
        bufferSize: root.bufferSize
        forcedUpdateInterval: 0
        enableStatistics: true
    }
    GraphData {
        id: vadLevelData
        bufferSize: root.bufferSize
        forcedUpdateInterval: 0
        enableStatistics: true
    }
    GraphData {
        id: talkingData
        bufferSize: root.bufferSize
        forcedUpdateInterval: 0
    }
    GraphData {
        id: amplitudeData
        bufferSize: root.bufferSize
        forcedUpdateInterval: 0
    }

    Connections {
        target: root.audioDeviceManager
        ignoreUnknownSignals: true
        function onVadProbabilityChanged(vadProbability) {
            root.__lastVadProbability = vadProbability
        }
        function onMicrophoneAmpChanged(microphoneAmp) {
            root.__lastMicrophoneAmp = microphoneAmp
        }
    }

    Timer {
        id: feed
        objectName: "lineGraphVADFeed"
        interval: root.sampleInterval
        repeat: true
        running: root.visible && root.enabled
        onTriggered: root.sample()
    }
}
