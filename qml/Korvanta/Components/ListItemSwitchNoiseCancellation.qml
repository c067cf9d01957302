import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// Switches the noise cancellation of the current microphone.
ListItemSwitch {
    id: item

    readonly property QtObject setting: typeof app !== "undefined" && app && app.settingsAudioInputDevice
                                        ? app.settingsAudioInputDevice.enableDenoiser || null : null

    objectName: "listItemSwitchNoiseCancellation"
    width: parent ? parent.width : 0
    icon.source: Icons.iconNoiseSuppression
    text: I18n.dTr("device", "tr_noise_cancellation")
    checked: !!setting && setting.value === true
    onClicked: {
        if (!setting) {
            console.warn("ListItemSwitchNoiseCancellation: no noise cancellation setting to write")
            return
        }
        setting.value = !setting.value
    }
}
