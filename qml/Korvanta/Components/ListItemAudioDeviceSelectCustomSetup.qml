import QtQuick
import qtvexo 1.0
import Korvanta.UIKit

// The headset tab's mark that microphone and speaker are chosen separately: seen only while no
// headset is in use. A click opens the audio page of the advanced settings.
ListItemSelectMenuRadioButton {
    id: item

    property bool show: true
    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject audio: mainWindow ? mainWindow.audio || null : null

    objectName: "listItemAudioDeviceSelectCustomSetup"
    width: parent ? parent.width : 0
    text: I18n.dTr("device", "tr_custom_setup")
    checked: show && !!audio && audio.outputDeviceHasCompanion !== true
    visible: checked

    onClicked: {
        if (!mainWindow || !mainWindow.helpers) {
            console.warn("ListItemAudioDeviceSelectCustomSetup: no main window to open the audio settings")
            return
        }
        mainWindow.helpers.showAdvancedSettings(mainWindow.settingsPanelAudio)
    }
}
