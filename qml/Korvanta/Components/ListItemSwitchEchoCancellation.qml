import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.UIKit

// Switches the echo cancellation of the current speaker, where the audio core has one.
ListItemSwitch {
    id: item

    readonly property QtObject setting: typeof app !== "undefined" && app && app.settingsAudioOutputDevice
                                        ? app.settingsAudioOutputDevice.enableAEC || null : null

    objectName: "listItemSwitchEchoCancellation"
    width: parent ? parent.width : 0
    visible: !!App.audioDeviceManager && App.audioDeviceManager.aecAvailable
    icon.source: Icons.iconGraphicEq
    text: I18n.dTr("device", "tr_echo_cancellation")
    checked: !!setting && setting.value === true
    onClicked: {
        if (!setting) {
            console.warn("ListItemSwitchEchoCancellation: no echo cancellation setting to write")
            return
        }
        setting.value = !setting.value
    }
}
