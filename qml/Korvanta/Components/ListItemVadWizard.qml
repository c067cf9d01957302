import QtQuick
import Quintel
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// Measures the voice activation level: the user reads a sentence aloud while the wizard samples
// the normalised input level; the threshold comes from the loud and the quiet half of the samples.
// While it runs the microphone is in test mode, so nothing is sent.
Column {
    id: root

    readonly property real levelMinimum: 0.1
    readonly property real levelMaximum: 1
    readonly property int charactersPerMinute: 500
    readonly property real jumpThreshold: 0.23
    readonly property int lowDynamicsJumps: 6
    readonly property real highMedian: 0.98
    readonly property real lowMedian: 0.3
    readonly property int maximumRetries: 1
    readonly property real minimumSignalToNoise: 0.1
    readonly property real lowSignalToNoise: 0.2
    readonly property int minimumSamples: 20
    readonly property real factorHighDynamics: 0.5
    readonly property real factorLowDynamics: 0.8

    readonly property QtObject manager: App.audioDeviceManager
    readonly property real vadLevelMaximum: manager && manager.vadLevelMaximum > 0 ? manager.vadLevelMaximum : 0.85
    readonly property QtObject levelSetting: typeof app !== "undefined" && app && app.settingsAudioInputDevice
                                             ? app.settingsAudioInputDevice.levelVAD || null : null
    readonly property QtObject inputDevice: manager ? manager.inputDevice : null
    property Item scrollHelper: null

    readonly property bool running: samplingTimer.running
    property bool started: false
    property int retryCount: 0
    property var samples: []
    property bool finished: false
    property bool success: false
    property real signalToNoise: 0
    property int jumpCount: 0
    property bool lowDynamics: false
    readonly property bool developerMode: App.devMode
    property var adaptationLog: []

    readonly property string calibrationText: retryCount > 0
                                              ? I18n.dTr("help", "tr_vad_wizard_calibration_text_2")
                                              : I18n.dTr("help", "tr_vad_wizard_calibration_text_1")
    readonly property alias feedbackText: feedback.text
    readonly property alias toggleButton: runButton

    // The time a text of `characters` characters takes to read, in milliseconds.
    function samplingTime(characters) {
        return Math.floor(characters / charactersPerMinute * 1000 * 60)
    }

    // The analysis of `values` (sorted descending in place). `outcome` is "retry" or "success".
    function analyse(values) {
        const result = { outcome: "retry", jumps: 0, median: 0, topAverage: 0, lowerAverage: 0,
                         factor: factorHighDynamics, lowDynamics: false, level: 0, signalToNoise: 0 }
        const n = values.length
        if (n < minimumSamples)
            return result
        for (let i = 1; i < n; ++i) {
            if (Math.abs(values[i] - values[i - 1]) > jumpThreshold)
                ++result.jumps
        }
        values.sort(function (a, b) { return b - a })
        result.median = n % 2 === 1 ? values[(n - 1) / 2] : (values[n / 2 - 1] + values[n / 2]) / 2
        const topCount = Math.ceil(n * 0.5)
        let topSum = 0
        let lowerSum = 0
        for (let j = 0; j < n; ++j) {
            if (j < topCount)
                topSum += values[j]
            else
                lowerSum += values[j]
        }
        result.topAverage = topSum / topCount
        result.lowerAverage = n - topCount > 0 ? lowerSum / (n - topCount) : 0
        if (result.jumps <= lowDynamicsJumps || result.median > highMedian) {
            result.factor = factorLowDynamics
            result.lowDynamics = true
        }
        result.level = Math.max(levelMinimum, Math.min(result.topAverage * result.factor, levelMaximum))
        result.signalToNoise = result.topAverage - result.lowerAverage
        if (result.median < lowMedian || result.signalToNoise < minimumSignalToNoise)
            return result
        result.outcome = "success"
        return result
    }

    function log(message) {
        if (!developerMode || (App.appInfo && App.appInfo.buildEnv === BuildEnv.ProductionInsider))
            return
        console.info("[VadWizard] " + message)
        adaptationLog.push(message)
    }

    function start(isRetry) {
        if (isRetry) {
            retryCount += 1
        } else {
            started = true
            retryCount = 0
            samples = []
            adaptationLog = []
        }
        finished = false
        success = false
        signalToNoise = 0
        jumpCount = 0
        lowDynamics = false
        samplingTimer.interval = samplingTime(calibrationText.length)
        samplingTimer.restart()
        log("start, retry " + retryCount + ", sampling for " + samplingTimer.interval + " ms")
        feedback.forceActiveFocus()
    }

    function stop() {
        samplingTimer.stop()
        started = false
    }

    function toggle() {
        if (running)
            stop()
        else
            start(false)
    }

    function finish() {
        stop()
        finished = true
        log("finished, success " + success)
        if (developerMode && adaptationLog.length > 0)
            QuintelUtils.copyToClipboard(adaptationLog.join("\n"))
    }

    function retry() {
        if (retryCount < maximumRetries)
            start(true)
        else
            finish()
    }

    function evaluate() {
        const values = samples
        const result = analyse(values)
        samples = values
        jumpCount = result.jumps
        lowDynamics = result.lowDynamics
        signalToNoise = result.signalToNoise
        log("samples " + values.length + ", jumps " + result.jumps + ", median " + result.median
            + ", top " + result.topAverage + ", lower " + result.lowerAverage + ", level " + result.level)
        if (result.outcome !== "success") {
            retry()
            return
        }
        if (levelSetting)
            levelSetting.value = result.level * vadLevelMaximum
        else
            console.warn("ListItemVadWizard: no voice activation setting to write")
        success = true
        finish()
    }

    // The feedback for the current state; empty while idle.
    function feedbackFor(isRunning, isFinished, isSuccess, snr, sentence) {
        const nc = "<br><br>" + I18n.dTr("device", "tr_help_voice_activation_level_hint_nc")
        if (isRunning)
            return I18n.dTr("help", "tr_vad_wizard_read_out_aloud") + " " + sentence
        if (!isFinished)
            return ""
        if (!isSuccess)
            return I18n.dTr("help", "tr_vad_wizard_result_adjustment_needed") + "<br><br>"
                    + I18n.dTr("help", "tr_vad_wizard_hint_rerun") + nc
        if (snr < lowSignalToNoise)
            return I18n.dTr("help", "tr_vad_wizard_result_low_snr") + "<br><br>"
                    + I18n.dTr("help", "tr_vad_wizard_hint_rerun") + nc
        return I18n.dTr("help", "tr_vad_wizard_result_good") + "<br><br>"
                + I18n.dTr("device", "tr_help_voice_activation_level_hint_distance") + nc
    }

    objectName: "listItemVadWizard"
    width: parent ? parent.width : 0

    onEnabledChanged: if (!enabled) stop()
    onVisibleChanged: if (!visible) stop()
    onInputDeviceChanged: stop()
    onHeightChanged: {
        if (scrollHelper && typeof scrollHelper.ensureVisible === "function")
            scrollHelper.ensureVisible(root)
    }
    Component.onDestruction: samplingTimer.stop()

    Timer {
        id: samplingTimer
        repeat: false
        onTriggered: root.evaluate()
    }

    Connections {
        target: root.running ? root.manager : null
        ignoreUnknownSignals: true

        function onDecibelChanged() {
            const level = root.manager.decibel
            root.samples.push(isFinite(level) ? Math.max(0, Math.min(level / root.vadLevelMaximum, 1.0)) : 0)
        }
    }

    DecibelUpdateEnabler {
        enabled: root.running && root.enabled
        visible: root.visible
    }

    AudioTestModeEnabler {
        active: root.started
    }

    Panel {
        objectName: "listItemVadWizardFeedback"
        width: root.width
        visible: root.running || root.finished

        Text {
            id: feedback

            objectName: "listItemVadWizardFeedbackText"
            width: parent ? parent.width : 0
            padding: DesignTokens.sizeSpacingSmall
            wrapMode: Text.WordWrap
            textFormat: Text.StyledText
            font.pixelSize: DesignTokens.sizeFontMedium
            activeFocusOnTab: true
            text: root.feedbackFor(root.running, root.finished, root.success, root.signalToNoise,
                                   root.calibrationText)
        }
    }

    ListItemAccordionTwoLine {
        id: wizardItem

        objectName: "listItemVadWizardItem"
        width: root.width
        text: I18n.dTr("control", "tr_vad_wizard")
        boldLabel: root.running

        IconListItem {
            objectName: "listItemVadWizardIcon"
            parent: wizardItem.primary
            source: Icons.iconAutoAwesome
            color: root.running ? DesignTokens.colorIconPrimary : DesignTokens.colorIconSecondary
        }

        ButtonAccent {
            id: runButton

            objectName: "buttonVadWizardRun"
            parent: wizardItem.secondary
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            text: I18n.dTr("control", "tr_vad_wizard_run")
            busy: root.running
            onClicked: root.toggle()
        }
    }
}
