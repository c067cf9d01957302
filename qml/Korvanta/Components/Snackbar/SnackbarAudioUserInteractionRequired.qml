import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.UIKit

// In quick setup while the audio input waits for the user to interact with the page.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarAudioUserInteractionRequired"

    property bool inQuickSetup: App.appState ? App.appState.viewState === AppState.QuickSetup : false
    property bool userInteractionRequired: App.audioDeviceManager ? App.audioDeviceManager.userInteractionRequired === true
                                                                  : false

    load: inQuickSetup && userInteractionRequired
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Discreet
            icon.source: Icons.iconMicrophoneSpeaker
            title.text: I18n.dTr("infomessage", "tr_audio_input_user_interaction_required_title")
            description.text: I18n.dTr("infomessage", "tr_audio_input_user_interaction_required_description")
        }
    }
}
