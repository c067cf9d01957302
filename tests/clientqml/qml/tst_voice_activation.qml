import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta
import Korvanta.Components
import Korvanta.UIKit
import Korvanta.Util
import KorvantaTest

// The voice activation level: the wizard's analysis of sampled levels and its retry and result
// flow, the slider on the normalised scale in both directions (the stored level stays on the
// audio manager's scale), the level dots at the same scaled level, and the push-to-talk field's
// label and states.
TestCase {
    id: testCase
    name: "VoiceActivation"
    width: 600
    height: 900
    visible: true
    when: windowShown

    readonly property real maximum: App.audioDeviceManager.vadLevelMaximum

    component FakeSetting: QtObject {
        property var value
    }

    QtObject {
        id: app

        readonly property QtObject settingsAudioInputDevice: QtObject {
            readonly property FakeSetting levelVAD: FakeSetting { id: levelVAD; value: 0.3 }
            readonly property FakeSetting enableDenoiser: FakeSetting { value: false }
        }
        readonly property QtObject settings: QtObject {
            readonly property FakeSetting pushToTalkKeys: FakeSetting { id: pushToTalkKeys; value: [Qt.Key_Control] }
        }
        readonly property QtObject audio: QtObject {
            function registerInput() {}
            function unregisterInput() {}
            function registerOutput() {}
            function unregisterOutput() {}
            function registerDecibelUpdates() {}
            function unregisterDecibelUpdates() {}
        }
        property QtObject shortcutsMain: QtObject { property bool enabled: true }
        readonly property alias pttKeyRecorderHelper: recorder
    }

    PTTKeyRecorderHelper {
        id: recorder
        canEnableRecording: true
    }

    Component {
        id: wizardComponent
        ListItemVadWizard { width: 400 }
    }
    Component {
        id: sliderComponent
        ListItemVadSlider { width: 400 }
    }
    Component {
        id: indicatorComponent
        Item {
            width: 200
            height: 20
            property alias indicator: indicator
            IndicatorMicrophoneInputLevel { id: indicator }
        }
    }
    Component {
        id: recorderItemComponent
        PTTKeyRecorderItem { width: 400 }
    }

    function near(actual, expected, what) {
        verify(Math.abs(actual - expected) < 1e-6, what + ": " + actual + " != " + expected)
    }

    function repeat(values, times) {
        let out = []
        for (let i = 0; i < times; ++i)
            out = out.concat(values)
        return out
    }

    function init() {
        levelVAD.value = 0.3
        pushToTalkKeys.value = [Qt.Key_Control]
        recorder.cancel()
    }

    function test_analysis_data() {
        // Twenty smooth steps from 1 down to 0.05: no jumps.
        const smooth = []
        for (let i = 0; i < 20; ++i)
            smooth.push(1 - i * 0.05)
        return [
            { tag: "speech with pauses", samples: repeat([0.9, 0.2], 10), outcome: "success",
              jumps: 19, factor: 0.5, lowDynamics: false, level: 0.45, snr: 0.7 },
            { tag: "19 samples are too few", samples: repeat([0.9, 0.2], 9).concat([0.9]), outcome: "retry",
              jumps: 0, factor: 0.5, lowDynamics: false, level: 0, snr: 0 },
            { tag: "few jumps mean low dynamics", samples: smooth, outcome: "success",
              jumps: 0, factor: 0.8, lowDynamics: true, level: 0.775 * 0.8, snr: 0.5 },
            { tag: "noisy room with a median of 0.99", samples: repeat([1, 0.5], 10).concat([0.99]), outcome: "success",
              jumps: 20, factor: 0.8, lowDynamics: true, level: 10.99 / 11 * 0.8, snr: 10.99 / 11 - 0.5 },
            { tag: "silence", samples: repeat([0], 30), outcome: "retry",
              jumps: 0, factor: 0.8, lowDynamics: true, level: 0.1, snr: 0 },
            { tag: "quiet microphone still yields the lowest level", samples: repeat([0.08, 0.02], 10), outcome: "retry",
              jumps: 0, factor: 0.8, lowDynamics: true, level: 0.1, snr: 0.06 },
            { tag: "loud but flat", samples: repeat([0.6, 0.55], 10), outcome: "retry",
              jumps: 0, factor: 0.8, lowDynamics: true, level: 0.48, snr: 0.05 }
        ]
    }

    function test_analysis(data) {
        const wizard = createTemporaryObject(wizardComponent, testCase)
        const values = data.samples.slice()
        const result = wizard.analyse(values)
        compare(result.outcome, data.outcome)
        compare(result.jumps, data.jumps)
        if (values.length < wizard.minimumSamples)
            return
        near(result.factor, data.factor, "factor")
        compare(result.lowDynamics, data.lowDynamics)
        near(result.level, data.level, "level")
        near(result.signalToNoise, data.snr, "signal-to-noise")
        for (let i = 1; i < values.length; ++i)
            verify(values[i - 1] >= values[i], "the samples are left in descending order")
    }

    function test_sampling_time() {
        const wizard = createTemporaryObject(wizardComponent, testCase)
        compare(wizard.samplingTime(64), 7680)
        compare(wizard.samplingTime(62), 7440)
        wizard.start(false)
        verify(wizard.running)
        compare(wizard.calibrationText, I18n.dTr("help", "tr_vad_wizard_calibration_text_1"))
        verify(wizard.feedbackText.indexOf(wizard.calibrationText) >= 0, wizard.feedbackText)
        wizard.toggle()
        verify(!wizard.running, "the button stops a running wizard")
        verify(!wizard.finished)
    }

    // Silence fails, the retry reads the second sentence over the kept samples, and the second
    // failure ends without touching the stored level.
    function test_silence_retries_then_gives_up() {
        const wizard = createTemporaryObject(wizardComponent, testCase)
        wizard.start(false)
        wizard.samples = repeat([0], 25)
        wizard.evaluate()
        verify(wizard.running, "one retry")
        compare(wizard.retryCount, 1)
        compare(wizard.samples.length, 25)
        compare(wizard.calibrationText, I18n.dTr("help", "tr_vad_wizard_calibration_text_2"))
        wizard.samples.push(0)
        wizard.evaluate()
        verify(!wizard.running)
        verify(wizard.finished)
        verify(!wizard.success)
        compare(levelVAD.value, 0.3)
        verify(wizard.feedbackText.indexOf("Optimization not possible") >= 0, wizard.feedbackText)
        verify(wizard.feedbackText.indexOf(I18n.dTr("help", "tr_vad_wizard_hint_rerun")) >= 0)
        verify(wizard.feedbackText.indexOf(I18n.dTr("device", "tr_help_voice_activation_level_hint_nc")) >= 0)
    }

    function test_success_writes_the_manager_scale_data() {
        return [
            { tag: "good", samples: repeat([0.9, 0.2], 10), level: 0.45, key: "tr_vad_wizard_result_good" },
            { tag: "low signal-to-noise", samples: repeat([0.5, 0.35], 10), level: 0.4,
              key: "tr_vad_wizard_result_low_snr" }
        ]
    }

    function test_success_writes_the_manager_scale(data) {
        const wizard = createTemporaryObject(wizardComponent, testCase)
        wizard.start(false)
        wizard.samples = data.samples.slice()
        wizard.evaluate()
        verify(wizard.finished)
        verify(wizard.success)
        near(levelVAD.value, data.level * maximum, "stored level")
        verify(wizard.feedbackText.indexOf(I18n.dTr("help", data.key)) >= 0, wizard.feedbackText)
    }

    function test_wizard_stops_when_hidden_or_disabled() {
        const wizard = createTemporaryObject(wizardComponent, testCase)
        wizard.start(false)
        wizard.visible = false
        verify(!wizard.running)
        wizard.visible = true
        wizard.start(false)
        wizard.enabled = false
        verify(!wizard.running)
        verify(!wizard.finished)
    }

    function test_slider_scale() {
        levelVAD.value = 0.425
        const slider = createTemporaryObject(sliderComponent, testCase)
        near(slider.value, 0.5, "a stored level is shown normalised")
        slider.value = 0.6
        near(levelVAD.value, 0.6 * maximum, "the slider stores on the manager's scale")
        levelVAD.value = 0.17
        near(slider.value, 0.2, "a level written elsewhere moves the slider")
        levelVAD.value = maximum
        near(slider.value, 1, "the highest level is the end of the track")
    }

    function test_slider_at_level_data() {
        return [
            { tag: "below the handle", level: 0.3, atVAL: false },
            { tag: "at the handle", level: 0.5, atVAL: true },
            { tag: "beyond the handle", level: 0.9, atVAL: true }
        ]
    }

    function test_slider_at_level(data) {
        const slider = createTemporaryObject(sliderComponent, testCase)
        levelVAD.value = 0.5 * maximum
        near(slider.slider.visualPosition, 0.5, "handle")
        compare(slider.isAtLevel(data.level, slider.slider.visualPosition), data.atVAL)
    }

    function test_dots_at_the_scaled_level() {
        levelVAD.value = 0.5 * maximum
        const holder = createTemporaryObject(indicatorComponent, testCase)
        const indicator = holder.indicator
        near(indicator.voiceActivationLevel, 0.5, "dots compare with the normalised level")
        compare(indicator.dotState(0.45, 0, 200, 1, indicator.voiceActivationLevel, 0.2), "danger")
        compare(indicator.dotState(0.55, 0, 200, 1, indicator.voiceActivationLevel, 0.2), "warning")
        compare(indicator.dotState(0.75, 0, 200, 1, indicator.voiceActivationLevel, 0.2), "good")
    }

    function test_ptt_label_and_states() {
        pushToTalkKeys.value = [Qt.Key_Control, Qt.Key_Shift]
        const item = createTemporaryObject(recorderItemComponent, testCase)
        compare(item.sequenceText, "Ctrl + Shift")
        compare(item.buttonText, I18n.dTr("control", "tr_edit"))
        compare(item.warningText, "")

        item.toggle()
        verify(recorder.enabled)
        compare(item.state, "recording")
        compare(item.buttonText, I18n.dTr("control", "tr_cancel"))
        compare(item.warningText, I18n.dTr("setting", "tr_ptt_app_shortcuts_disabled"))

        for (const event of [[Qt.Key_Alt, true], [Qt.Key_A, true]])
            verify(KorvantaTestHelper.globalKeyEvent(event[0], event[1]))
        tryCompare(item, "state", "receiving")
        compare(item.sequenceText, "Alt + A")
        for (const event of [[Qt.Key_A, false], [Qt.Key_Alt, false]])
            verify(KorvantaTestHelper.globalKeyEvent(event[0], event[1]))
        tryCompare(item, "state", "received")
        compare(item.sequenceText, "Alt + A")
        compare(item.buttonText, I18n.dTr("control", "tr_save"))

        item.toggle()
        verify(!recorder.enabled)
        compare(pushToTalkKeys.value, [Qt.Key_Alt, Qt.Key_A])
        compare(item.sequenceText, "Alt + A")

        // A click while recording with nothing recorded cancels.
        item.toggle()
        item.toggle()
        verify(!recorder.enabled)
        compare(pushToTalkKeys.value, [Qt.Key_Alt, Qt.Key_A])
    }
}
