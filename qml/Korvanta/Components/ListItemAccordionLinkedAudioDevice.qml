import QtQuick
import qtvexo 1.0
import Korvanta.UIKit
import Korvanta.Util

// A headset in the headset accordion: its speaker and, as companion, its microphone, chosen
// together.
ListItemAccordionRadioButton {
    id: item

    required property AudioDevice device
    readonly property QtObject audio: typeof app !== "undefined" && app ? app.audio || null : null

    objectName: "listItemAccordionLinkedAudioDevice"
    width: parent ? parent.width : 0
    text: info.labelPrimary
    description: info.labelSecondary
    checked: !!audio && audio.outputDeviceHasCompanion && !!App.audioDeviceManager
             && App.audioDeviceManager.outputDevice === device
    onClicked: {
        if (!audio) {
            console.warn("ListItemAccordionLinkedAudioDevice: no audio controller to select the headset")
            return
        }
        audio.setOutputDeviceWithCompanion(device)
    }

    LinkedAudioDeviceInfo {
        id: info
        outputDevice: item.device
    }
}
