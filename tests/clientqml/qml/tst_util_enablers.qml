import QtQuick
import QtTest
import Korvanta.Util

// The enablers that take their references from the main window's controllers: each reference
// lives exactly as long as the enabler's inner object, the initial delay of the microphone
// included. The controllers are stand-ins counting the calls; `app` resolves to them as it does
// to the main window in the client.
TestCase {
    id: testCase
    name: "UtilEnablers"
    // The level meter runs only while shown.
    when: windowShown
    visible: true
    width: 100
    height: 100

    QtObject {
        id: app

        property QtObject audio: QtObject {
            property int inputs: 0
            property int outputs: 0
            property int decibelUsers: 0
            function registerInput() { inputs += 1 }
            function unregisterInput() { inputs -= 1 }
            function registerOutput() { outputs += 1 }
            function unregisterOutput() { outputs -= 1 }
            function registerDecibelUpdates() { decibelUsers += 1 }
            function unregisterDecibelUpdates() { decibelUsers -= 1 }
        }
        property QtObject appStateViews: QtObject {
            property int busy: 0
            function registerBusyIndicator() { busy += 1 }
            function unregisterBusyIndicator() { busy -= 1 }
        }
        property QtObject video: QtObject {
            property FaceVideoCaptureDeviceAccessController faceVideoCaptureDeviceAccessController:
                FaceVideoCaptureDeviceAccessController {}
        }
    }

    Component {
        id: enablerComponent
        Item {
            property alias input: input
            property alias output: output
            property alias decibels: decibels
            property alias busy: busy
            property alias face: face
            AudioInputEnabler { id: input }
            AudioOutputEnabler { id: output }
            DecibelUpdateEnabler { id: decibels }
            AppStateBusyIndicatorEnabler { id: busy }
            FaceVideoCaptureEnabler { id: face }
        }
    }

    Component {
        id: delayedInputComponent
        AudioInputEnabler {
            initialDelay: 500
        }
    }

    // A controller of its own, as the audio controller passes itself while the application's is
    // not yet set.
    QtObject {
        id: ownController
        property int inputs: 0
        property int outputs: 0
        function registerInput() { inputs += 1 }
        function unregisterInput() { inputs -= 1 }
        function registerOutput() { outputs += 1 }
        function unregisterOutput() { outputs -= 1 }
    }

    Component {
        id: ownControllerComponent
        Item {
            property alias input: input
            AudioInputEnabler { id: input; controller: ownController }
            AudioOutputEnabler { controller: ownController }
        }
    }

    function counts() {
        return [app.audio.inputs, app.audio.outputs, app.audio.decibelUsers, app.appStateViews.busy,
                app.video.faceVideoCaptureDeviceAccessController.refCount]
    }

    function init() {
        verify(testCase.visible, "the meter needs a shown window")
        compare(counts(), [0, 0, 0, 0, 0], "a test before left a reference behind")
    }

    // What each switch leaves taken: [inputs, outputs, decibel users, busy, face camera users].
    function test_references_data() {
        return [
            { tag: "all active", change: function (e) {}, expected: [2, 1, 1, 1, 1] },
            { tag: "microphone off", change: function (e) { e.input.active = false }, expected: [1, 1, 1, 1, 1] },
            { tag: "meter disabled", change: function (e) { e.decibels.enabled = false }, expected: [1, 1, 0, 1, 1] },
            { tag: "meter hidden", change: function (e) { e.decibels.visible = false }, expected: [1, 1, 0, 1, 1] },
            { tag: "meter without microphone", change: function (e) { e.decibels.enableAudioInput = false },
                expected: [1, 1, 1, 1, 1] },
            { tag: "busy indicator inactive", change: function (e) { e.busy.active = false }, expected: [2, 1, 1, 0, 1] },
            { tag: "face camera inactive", change: function (e) { e.face.active = false }, expected: [2, 1, 1, 1, 0] },
        ]
    }

    function test_references(data) {
        const enablers = createTemporaryObject(enablerComponent, testCase)
        verify(enablers)
        data.change(enablers)
        compare(counts(), data.expected)
        enablers.destroy()
        tryCompare(app.audio, "inputs", 0)
        compare(counts(), [0, 0, 0, 0, 0], "the destroyed enablers keep references")
    }

    function test_microphone_initial_delay_data() {
        return [
            { tag: "closed before the delay", closeAfter: 300, opened: false },
            { tag: "kept past the delay", closeAfter: -1, opened: true },
        ]
    }

    function test_microphone_initial_delay(data) {
        const started = Date.now()
        const enabler = createTemporaryObject(delayedInputComponent, testCase)
        compare(app.audio.inputs, 0, "the microphone opened before its delay")
        if (data.closeAfter >= 0) {
            wait(data.closeAfter)
            const closedAt = Date.now() - started
            enabler.destroy()
            if (closedAt >= 500)
                skip("the enabler was closed only after " + closedAt + " ms")
            wait(500)
            compare(app.audio.inputs, 0)
            return
        }
        tryVerify(function () { return app.audio.inputs === 1 })
        verify(Date.now() - started >= 500, "the microphone opened after " + (Date.now() - started) + " ms")
        enabler.destroy()
        tryCompare(app.audio, "inputs", 0)
    }

    function test_own_controller() {
        const enablers = createTemporaryObject(ownControllerComponent, testCase)
        verify(enablers)
        compare([ownController.inputs, ownController.outputs], [1, 1])
        compare(counts(), [0, 0, 0, 0, 0], "the application's controller got the references")
        enablers.input.active = false
        compare(ownController.inputs, 0)
        enablers.destroy()
        tryCompare(ownController, "outputs", 0)
        compare(ownController.inputs, 0)
    }
}
