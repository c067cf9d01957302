import QtQuick
import QtTest
import Korvanta.Components
import Korvanta.UIKit

// The audio processing page's voice detection check boxes: each shows its bit of the microphone's
// modes and a click flips only that bit; the page resizes without a binding loop and its check
// boxes span it.
TestCase {
    id: testCase
    name: "AudioProcessingSettings"
    width: 600
    height: 900
    visible: true
    when: windowShown

    component FakeSetting: QtObject {
        property var value
    }

    QtObject {
        id: app

        readonly property QtObject settingsAudioInputDevice: QtObject {
            readonly property FakeSetting modesVAD: FakeSetting { id: modesVAD; value: 0 }
            readonly property FakeSetting enableDenoiser: FakeSetting { value: false }
            readonly property FakeSetting webRTCNoiseSuppressionEnabled: FakeSetting { value: false }
        }
        readonly property QtObject settingsAudioOutputDevice: QtObject {
            readonly property FakeSetting enableAEC: FakeSetting { value: false }
        }
    }

    Component {
        id: pageComponent
        ListSubViewExpertAudioProcessingSettings {
            active: true
            width: 500
            height: 800
        }
    }

    readonly property var modeBoxes: [
        { name: "VolumeGate", bit: 2 },
        { name: "RnnoiseVadProbability", bit: 1 },
        { name: "AdjacentSpeechFramesThreshold", bit: 8 },
        { name: "Hold", bit: 4 },
    ]

    function modeBox(page, name) {
        const box = findChild(page, "checkBoxAudioProcessing" + name)
        verify(box, name)
        return box
    }

    function compareBoxes(page, modes, what) {
        for (const entry of modeBoxes)
            compare(modeBox(page, entry.name).checked, (modes & entry.bit) !== 0, what + ": " + entry.name)
    }

    function test_mode_boxes_follow_and_flip_their_bits() {
        modesVAD.value = 2 | 8
        const page = createTemporaryObject(pageComponent, testCase)
        verify(page)
        compareBoxes(page, 10, "as stored")

        modesVAD.value = 1 | 4
        compareBoxes(page, 5, "after the setting changed")

        const steps = [
            { name: "Hold", modes: 1 },
            { name: "VolumeGate", modes: 3 },
            { name: "AdjacentSpeechFramesThreshold", modes: 11 },
            { name: "VolumeGate", modes: 9 },
        ]
        for (const step of steps) {
            const box = modeBox(page, step.name)
            waitForItemPolished(box.parent)
            mouseClick(box)
            compare(Number(modesVAD.value), step.modes, "after a click on " + step.name)
            compareBoxes(page, step.modes, "after a click on " + step.name)
        }
    }

    function test_resizes_without_binding_loop() {
        failOnWarning(/Binding loop detected/)
        const page = createTemporaryObject(pageComponent, testCase)
        verify(page)
        const column = findChild(page, "listSubViewExpertAudioProcessingSettingsColumn")
        verify(column)
        for (const width of [500, 240, 560, 180, 500]) {
            page.width = width
            for (const entry of modeBoxes) {
                const box = modeBox(page, entry.name)
                waitForItemPolished(box.parent)
                compare(box.width, column.width, "width " + width + ": " + entry.name + " spans the page")
                compare(box.secondaryText.width, box.content.width, "width " + width + ": " + entry.name)
            }
        }
    }
}
