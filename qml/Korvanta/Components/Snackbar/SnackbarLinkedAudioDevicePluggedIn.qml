import QtQuick
import QtQuick.Layouts
import qtvexo 1.0
import Quintel
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// In quick setup a headset was plugged in before preferred devices were chosen: offers to switch
// microphone and speaker to it. Any change of the output device withdraws the offer.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarLinkedAudioDevicePluggedIn"

    readonly property var audio: typeof app !== "undefined" && app && app.audio ? app.audio : null
    property var outputDevice: null
    readonly property string deviceName: outputDevice && audio && audio.deviceNameProcessor
                                         ? audio.deviceNameProcessor.getSanitisedDeviceName(outputDevice)
                                         : outputDevice ? outputDevice.name : ""
    property bool platformAllowed: PlatformUIFeatures.audioDeviceSelectionSupport && !Platform.osLinux
                                   && !Platform.osWasm
    property bool inQuickSetup: App.appState ? App.appState.viewState === AppState.QuickSetup : false
    property var currentOutputDevice: App.audioDeviceManager ? App.audioDeviceManager.outputDevice : null
    property bool preferredDevicesAreSet: audio ? audio.preferredAudioDevicesAreSet === true : false

    load: platformAllowed && outputDevice !== null && outputDevice !== currentOutputDevice && inQuickSetup
          && !preferredDevicesAreSet
    snackbar: Component {
        Snackbar {
            id: card
            show: kind.load
            type: NotificationType.Discreet
            minimumWidth: 370
            maximumWidth: 480
            icon.source: Icons.iconHeadsetMic
            title.text: I18n.dTr("infomessage", "tr_switch_prompt_audio_device_plugged_in").arg(kind.deviceName)
            description.text: I18n.dTr("infomessage", "tr_switch_prompt_audio_device_plugged_in_description")
                              .arg(kind.deviceName)
            additionalControls: GridLayout {
                width: parent ? parent.width : 0
                columns: card.width < card.minimumWidth ? 1 : 2
                columnSpacing: DesignTokens.sizeSpacingXSmall
                rowSpacing: DesignTokens.sizeSpacingXSmall

                Button {
                    objectName: "snackbarLinkedAudioDeviceNo"
                    Layout.fillWidth: true
                    Layout.preferredHeight: DesignTokens.sizeHeightButtonLarge
                    text: I18n.dTr("control", "tr_no")
                    onClicked: kind.outputDevice = null
                }
                ButtonAccent {
                    objectName: "snackbarLinkedAudioDeviceSwitch"
                    Layout.fillWidth: true
                    Layout.preferredHeight: DesignTokens.sizeHeightButtonLarge
                    text: I18n.dTr("control", "tr_switch_device")
                    onClicked: {
                        const device = kind.outputDevice
                        kind.outputDevice = null
                        if (kind.audio && device)
                            kind.audio.setOutputDeviceWithCompanion(device)
                    }
                }
            }
        }
    }

    Connections {
        target: kind.audio ? kind.audio.linkedAudioDeviceProxyModel || null : null
        ignoreUnknownSignals: true
        function onOutputDeviceAdded(device) {
            if (kind.inQuickSetup)
                kind.outputDevice = device
        }
    }
    Connections {
        target: App.audioDeviceManager
        ignoreUnknownSignals: true
        function onOutputDeviceChanged() { kind.outputDevice = null }
    }
}
