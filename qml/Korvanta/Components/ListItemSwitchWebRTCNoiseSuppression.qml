import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.UIKit

// Switches the signal processor's noise suppression of the current microphone.
ListItemSwitch {
    id: item

    readonly property QtObject setting: typeof app !== "undefined" && app && app.settingsAudioInputDevice
                                        ? app.settingsAudioInputDevice.webRTCNoiseSuppressionEnabled || null : null
    property int style: ComponentStyle.ListItem.Base

    objectName: "listItemSwitchWebRTCNoiseSuppression"
    width: parent ? parent.width : 0
    visible: !!App.audioDeviceManager && !!App.audioDeviceManager.webRTCAudioProcessor
             && App.audioDeviceManager.webRTCAudioProcessor.noiseSuppressionAllowed
    text: I18n.dTr("setting", "tr_noise_suppression")
    checked: !!setting && setting.value === true
    onClicked: {
        if (!setting) {
            console.warn("ListItemSwitchWebRTCNoiseSuppression: no noise suppression setting to write")
            return
        }
        setting.value = !setting.value
    }
}
