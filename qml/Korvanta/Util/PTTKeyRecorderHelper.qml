import QtQml
import qtvexo 1.0

// Records the key combination the user wants as push-to-talk key and stores it in the settings.
// While it records the main window's shortcuts are off. Escape cancels; Enter or Return saves a
// recorded combination (and cancels when there is none). The combination is the set of keys held
// just before the first key was released, so releasing the others does not shorten it.
KeyRecorder {
    id: root

    // Set by the main window: the advanced settings window is open on its audio page.
    property bool canEnableRecording: false
    readonly property var filteredKeys: [Qt.Key_Escape, Qt.Key_Enter, Qt.Key_Return]
    property var lastSequence: []
    property bool sequenceRecordingFinished: true
    // Combinations are not checked against other shortcuts.
    readonly property bool sequenceConflict: false
    readonly property bool validSequence: lastSequence.length > 0 && !sequenceConflict

    readonly property QtObject mainWindow: typeof app !== "undefined" ? app : null

    function isFiltered(keys) {
        for (let i = 0; i < keys.length; ++i) {
            if (filteredKeys.indexOf(keys[i]) >= 0)
                return true
        }
        return false
    }

    function sequenceInUse(keys) {
        return false
    }

    function clear() {
        sequenceRecordingFinished = true
        lastSequence = []
    }

    function cancel() {
        clear()
        enabled = false
    }

    function save() {
        const settings = mainWindow ? mainWindow.settings : null
        if (settings && settings.pushToTalkKeys)
            settings.pushToTalkKeys.value = lastSequence.slice()
        else
            console.warn("push-to-talk keys not saved: no settings")
        clear()
        enabled = false
    }

    onEnabledChanged: function (recording) {
        if (mainWindow && mainWindow.shortcutsMain)
            mainWindow.shortcutsMain.enabled = !recording
    }

    onCanEnableRecordingChanged: {
        if (!canEnableRecording)
            cancel()
    }

    onKeyPressed: function (key) {
        if (key === Qt.Key_Escape) {
            cancel()
        } else if (key === Qt.Key_Enter || key === Qt.Key_Return) {
            if (validSequence)
                save()
            else
                cancel()
        } else {
            sequenceRecordingFinished = false
        }
    }

    onPressedKeysChanged: function (newPressedKeys, oldPressedKeys) {
        if (isFiltered(newPressedKeys))
            return
        if (newPressedKeys.length < oldPressedKeys.length && !sequenceRecordingFinished)
            lastSequence = oldPressedKeys
    }

    onKeyReleased: function (key) {
        sequenceRecordingFinished = true
    }
}
