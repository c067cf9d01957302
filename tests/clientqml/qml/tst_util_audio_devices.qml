import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta.Util
import KorvantaTest

TestCase {
    id: testCase
    name: "UtilAudioDevices"

    // Stands in for the main window: the audio controller's linked-device list, the settings and
    // the main shortcuts.
    Item {
        id: app
        property QtObject audio: QtObject {
            property QtObject linkedAudioDeviceProxyModel: QtObject {
                property var companions: []
                function getCompanionInputDevice(output) {
                    for (const pair of companions) {
                        if (pair[0] === output)
                            return pair[1]
                    }
                    return null
                }
            }
        }
        property QtObject settings: QtObject {
            property QtObject pushToTalkKeys: QtObject { property var value: [Qt.Key_Control] }
        }
        property QtObject shortcutsMain: QtObject { property bool enabled: true }
    }

    AudioDeviceNameProcessor {
        id: processor
    }

    function device(name, isDefault) {
        return KorvantaTestHelper.createAudioDevice("id-" + name, name, !!isDefault)
    }

    function pseudoDevice(name, mapped) {
        const pseudo = device(name, true)
        KorvantaTestHelper.setMappedDevice(pseudo, mapped)
        return pseudo
    }

    function cleanup() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
    }

    function test_names_data() {
        return [
            { tag: "nested brackets", name: "Mikrofon (Realtek(R) Audio)", friendly: "Mikrofon (Realtek(R) Audio)",
              sanitised: "Realtek(R) Audio" },
            { tag: "leading index", name: "2- Speakers", friendly: "2- Speakers", sanitised: "Speakers" },
            { tag: "index inside the bracket", name: "Lautsprecher (12- USB Audio)", friendly: "Lautsprecher (12- USB Audio)",
              sanitised: "USB Audio" },
            { tag: "blanks after the bracket", name: "Headset (USB Audio)   ", friendly: "Headset (USB Audio)   ",
              sanitised: "USB Audio" },
            { tag: "two brackets, greedy", name: "Speaker (A) (B)", friendly: "Speaker (A) (B)", sanitised: "A) (B" },
            { tag: "no bracket", name: "Built-in Audio", friendly: "Built-in Audio", sanitised: "Built-in Audio" },
            { tag: "bracket not at the end", name: "Speaker (A) left", friendly: "Speaker (A) left",
              sanitised: "Speaker (A) left" },
            { tag: "index without blank", name: "12-Speakers", friendly: "12-Speakers", sanitised: "12-Speakers" },
            { tag: "identifiers kept off the web", name: "Speaker (Logitech Headset) (046d:0a8f)",
              friendly: "Speaker (Logitech Headset) (046d:0a8f)", sanitised: "Logitech Headset) (046d:0a8f" },
            { tag: "web identifiers removed", web: true, name: "Speaker (Logitech Wireless Headset) (046d:0a8f)",
              friendly: "Speaker (Logitech Wireless Headset) ", sanitised: "Logitech Wireless Headset" },
            { tag: "web, every identifier", web: true, name: "Mic (ab-1:c_2) (Array) (x:y)",
              friendly: "Mic  (Array) ", sanitised: "Array" },
            { tag: "system default", name: "default", isDefault: true, friendly: "Same as system",
              sanitised: "Same as system" }
        ]
    }

    function test_names(data) {
        if (data.web)
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformWasm
        const audioDevice = device(data.name, data.isDefault)
        compare(processor.getUserFriendlyDeviceName(audioDevice), data.friendly)
        compare(processor.getSanitisedDeviceName(audioDevice), data.sanitised)
    }

    function test_no_device() {
        compare(processor.getUserFriendlyDeviceName(null), "")
        compare(processor.getSanitisedDeviceName(null), "")
        compare(processor.getUserFriendlyDeviceDesc(null, null), "")
        compare(processor.getUserFriendlyInputDeviceDesc(null), "")
        compare(processor.getUserFriendlyOutputDeviceDesc(null), "")
    }

    function test_descriptions() {
        const real = device("Desk Microphone (USB)")
        const other = device("Webcam Microphone")
        compare(processor.getUserFriendlyDeviceDesc(pseudoDevice("default", real), real), "Desk Microphone (USB)")
        compare(processor.getUserFriendlyDeviceDesc(pseudoDevice("default", null), real), "")
        compare(processor.getUserFriendlyDeviceDesc(real, real), "Same as system")
        compare(processor.getUserFriendlyDeviceDesc(other, real), "")
        compare(processor.getUserFriendlyDeviceDesc(other, null), "")
    }

    function test_labels_name_the_current_devices() {
        const manager = App.audioDeviceManager
        compare(processor.getLabeledInputDeviceName(),
                "Microphone (" + processor.getSanitisedDeviceName(manager.inputDevice) + ")")
        compare(processor.getLabeledOutputDeviceName(),
                "Speaker (" + processor.getSanitisedDeviceName(manager.outputDevice) + ")")
    }

    Component {
        id: linkedInfo
        LinkedAudioDeviceInfo {}
    }

    function test_linked_devices_data() {
        return [
            { tag: "headset, same name", output: "Headset (Jabra Evolve)", input: "Headset (Jabra Evolve)",
              same: true, systemDefault: false, primary: "Jabra Evolve", secondary: "", tooltip: "" },
            { tag: "different names", output: "Speakers (Realtek)", input: "Microphone (Realtek)",
              same: false, systemDefault: false, primary: "Microphone (Realtek)", secondary: "Speakers (Realtek)",
              tooltip: "" },
            { tag: "no companion", output: "Speakers (Realtek)", same: false, systemDefault: false, primary: "",
              secondary: "Speakers (Realtek)", tooltip: "" },
            { tag: "system default pair", output: "Speakers (Realtek)", input: "Mic (Realtek)", pseudo: true,
              same: true, systemDefault: true, primary: "Same as system", secondary: "",
              tooltip: "Mic (Realtek) \u00b7 Speakers (Realtek)" },
            { tag: "system default, one description", output: "Jabra", input: "Jabra", pseudo: true,
              same: true, systemDefault: true, primary: "Same as system", secondary: "", tooltip: "Jabra" }
        ]
    }

    function test_linked_devices(data) {
        let output = device(data.output)
        let input = data.input ? device(data.input) : null
        if (data.pseudo) {
            output = pseudoDevice("default", output)
            input = pseudoDevice("default", input)
        }
        app.audio.linkedAudioDeviceProxyModel.companions = input ? [[output, input]] : []
        const info = createTemporaryObject(linkedInfo, testCase, { outputDevice: output })
        verify(info.companionInputDevice === input)
        compare(info.linkedDeviceHasSameName, data.same)
        compare(info.isSystemDefaultDevice, data.systemDefault)
        compare(info.labelPrimary, data.primary)
        compare(info.labelSecondary, data.secondary)
        compare(info.tooltipText, data.tooltip)
    }

    function test_linked_without_output() {
        const info = createTemporaryObject(linkedInfo, testCase)
        verify(info.companionInputDevice === null)
        verify(!info.isSystemDefaultDevice)
        verify(!info.linkedDeviceHasSameName)
        compare([info.labelPrimary, info.labelSecondary, info.tooltipText], ["", "", ""])
    }

    Component {
        id: openHandler
        AudioDeviceOpenHandler {}
    }

    SignalSpy { id: inputSpy; signalName: "inputOpenChanged" }
    SignalSpy { id: outputSpy; signalName: "outputOpenChanged" }

    // Coarse timers may fire up to 5 % early.
    readonly property int delayLowerBound: 190

    function test_microphone_opens_at_once_and_closes_late() {
        const handler = createTemporaryObject(openHandler, testCase)
        handler.registerInput()
        verify(handler.inputOpen, "opens without delay")
        const released = Date.now()
        handler.unregisterInput()
        verify(handler.inputOpen)
        tryVerify(() => !handler.inputOpen, 2000)
        verify(Date.now() - released >= delayLowerBound, "closed after " + (Date.now() - released) + " ms")
    }

    function test_microphone_taken_again_stays_open() {
        const handler = createTemporaryObject(openHandler, testCase)
        const reference = createTemporaryObject(openHandler, testCase)
        handler.registerInput()
        reference.registerInput()
        inputSpy.target = handler
        inputSpy.clear()
        handler.unregisterInput()
        reference.unregisterInput()
        handler.registerInput()
        // The reference, released at the same moment, closes; the one taken again does not.
        tryVerify(() => !reference.inputOpen, 2000)
        verify(handler.inputOpen)
        compare(inputSpy.count, 0)
    }

    function test_speaker_waits_both_ways() {
        const handler = createTemporaryObject(openHandler, testCase)
        let start = Date.now()
        handler.registerOutput()
        verify(!handler.outputOpen)
        tryVerify(() => handler.outputOpen, 2000)
        verify(Date.now() - start >= delayLowerBound, "opened after " + (Date.now() - start) + " ms")
        start = Date.now()
        handler.unregisterOutput()
        verify(handler.outputOpen)
        tryVerify(() => !handler.outputOpen, 2000)
        verify(Date.now() - start >= delayLowerBound, "closed after " + (Date.now() - start) + " ms")
    }

    function test_speaker_released_at_once_never_opens() {
        const handler = createTemporaryObject(openHandler, testCase)
        const reference = createTemporaryObject(openHandler, testCase)
        outputSpy.target = handler
        outputSpy.clear()
        handler.registerOutput()
        reference.registerOutput()
        handler.unregisterOutput()
        tryVerify(() => reference.outputOpen, 2000)
        verify(!handler.outputOpen)
        compare(outputSpy.count, 0)
    }

    function test_unbalanced_release_is_refused() {
        const handler = createTemporaryObject(openHandler, testCase)
        ignoreWarning(/^audio device released without a user input$/)
        handler.unregisterInput()
        handler.registerInput()
        verify(handler.inputOpen, "the next user still opens the microphone")
        ignoreWarning(/^audio device released without a user output$/)
        handler.unregisterOutput()
        handler.registerOutput()
        tryVerify(() => handler.outputOpen, 2000)
    }

    Component {
        id: recorderComponent
        PTTKeyRecorderHelper {}
    }

    function keys(events) {
        for (const event of events)
            verify(KorvantaTestHelper.globalKeyEvent(event[0], event[1]))
    }

    function startRecording() {
        app.settings.pushToTalkKeys.value = [Qt.Key_Control]
        app.shortcutsMain.enabled = true
        const recorder = createTemporaryObject(recorderComponent, testCase, { canEnableRecording: true })
        recorder.enabled = true
        verify(!app.shortcutsMain.enabled, "main shortcuts are off while recording")
        return recorder
    }

    function test_ptt_records_the_held_combination() {
        const recorder = startRecording()
        keys([[Qt.Key_Control, true], [Qt.Key_Shift, true], [Qt.Key_Shift, false]])
        tryCompare(recorder, "lastSequence", [Qt.Key_Control, Qt.Key_Shift])
        verify(recorder.validSequence)
        keys([[Qt.Key_Control, false]])
        tryCompare(recorder, "pressedKeys", [])
        compare(recorder.lastSequence, [Qt.Key_Control, Qt.Key_Shift], "releasing the rest keeps the combination")
        keys([[Qt.Key_Return, true], [Qt.Key_Return, false]])
        tryCompare(recorder, "enabled", false)
        compare(app.settings.pushToTalkKeys.value, [Qt.Key_Control, Qt.Key_Shift])
        compare(recorder.lastSequence, [])
        verify(app.shortcutsMain.enabled)
    }

    function test_ptt_cancels_data() {
        return [
            { tag: "enter with nothing recorded", events: [[Qt.Key_Enter, true], [Qt.Key_Enter, false]] },
            { tag: "escape during a recording", events: [[Qt.Key_Alt, true], [Qt.Key_Space, true], [Qt.Key_Space, false],
                                                        [Qt.Key_Escape, true], [Qt.Key_Escape, false], [Qt.Key_Alt, false]] }
        ]
    }

    function test_ptt_cancels(data) {
        const recorder = startRecording()
        keys(data.events)
        tryCompare(recorder, "enabled", false)
        compare(app.settings.pushToTalkKeys.value, [Qt.Key_Control])
        compare(recorder.lastSequence, [])
        verify(recorder.sequenceRecordingFinished)
        verify(app.shortcutsMain.enabled)
    }

    function test_ptt_cancelled_when_the_page_closes() {
        const recorder = startRecording()
        keys([[Qt.Key_Control, true], [Qt.Key_Tab, true], [Qt.Key_Tab, false], [Qt.Key_Control, false]])
        tryCompare(recorder, "lastSequence", [Qt.Key_Control, Qt.Key_Tab])
        recorder.canEnableRecording = false
        verify(!recorder.enabled)
        compare(recorder.lastSequence, [])
        compare(app.settings.pushToTalkKeys.value, [Qt.Key_Control])
        verify(app.shortcutsMain.enabled)
    }

    function test_ptt_helpers() {
        const recorder = createTemporaryObject(recorderComponent, testCase)
        verify(recorder.isFiltered([Qt.Key_Control, Qt.Key_Escape]))
        verify(!recorder.isFiltered([Qt.Key_Control, Qt.Key_Shift]))
        verify(!recorder.sequenceInUse([Qt.Key_Control]))
        verify(!recorder.sequenceConflict)
        verify(!recorder.validSequence)
        verify(recorder.sequenceRecordingFinished)
    }
}
