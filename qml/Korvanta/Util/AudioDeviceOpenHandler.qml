import QtQml

// When the microphone and the speaker are to be open, from the number of their users. The
// microphone opens at once, so no speech is cut off, and closes 200 ms after its last user left,
// so a view change that releases and takes it again does not close it. The speaker waits 200 ms in
// both directions. A change back within the 200 ms stops the pending change.
QtObject {
    id: root

    component Part: QtObject {
        property int refCounter: 0
        property bool open: false
    }

    readonly property int delay: 200
    readonly property bool inputOpen: input.open
    readonly property bool outputOpen: output.open

    readonly property Part input: Part {
        onRefCounterChanged: {
            if (refCounter > 0) {
                root.inputCloseTimer.stop()
                open = true
            } else if (open) {
                root.inputCloseTimer.start()
            }
        }
    }

    readonly property Part output: Part {
        onRefCounterChanged: {
            if ((refCounter > 0) === open)
                root.outputTimer.stop()
            else
                root.outputTimer.start()
        }
    }

    readonly property Timer inputCloseTimer: Timer {
        interval: root.delay
        onTriggered: root.input.open = root.input.refCounter > 0
    }

    readonly property Timer outputTimer: Timer {
        interval: root.delay
        onTriggered: root.output.open = root.output.refCounter > 0
    }

    // An unbalanced release would leave the counter below zero, and the next user's register
    // would then not open the device: it is refused.
    function release(part: Part, name: string) {
        if (part.refCounter <= 0) {
            console.warn("audio device released without a user", name)
            return
        }
        part.refCounter -= 1
    }

    function registerInput() { input.refCounter += 1 }
    function unregisterInput() { release(input, "input") }
    function registerOutput() { output.refCounter += 1 }
    function unregisterOutput() { release(output, "output") }
}
