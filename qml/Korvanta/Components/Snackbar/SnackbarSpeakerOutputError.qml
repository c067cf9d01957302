import QtQuick
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit

// On stage the open speaker fails while there are speakers to choose from. Closed, it stays away
// until another speaker is chosen.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarSpeakerOutputError"

    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool outputOpen: App.audioDeviceManager ? App.audioDeviceManager.outputOpen : false
    property int outputState: App.audioDeviceManager ? App.audioDeviceManager.outputState : AudioDeviceManager.Closed
    property bool outputDevicesEmpty: App.audioDeviceManager && App.audioDeviceManager.outputDeviceModel
                                      ? App.audioDeviceManager.outputDeviceModel.empty : true

    load: onStage && outputOpen && outputState === AudioDeviceManager.Error && !outputDevicesEmpty && !__postponed
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Error
            icon.source: Icons.iconVolumeOff
            closeButton.visible: true
            title.text: I18n.dTr("infomessage", "tr_speaker_error_title")
            description.text: I18n.dTr("infomessage", "tr_speaker_error_description")

            Connections {
                target: closeButton
                function onClicked() { kind.__postpone() }
            }
            AnalyticsTrackerSnackbar {
                id: tracker
                view: kind
                properties: ({ CountSpeakerOutputError: kind.__activationCount,
                               CountSpeakerOutputErrorPostponed: kind.__postponeCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }

    Connections {
        target: App.audioDeviceManager
        ignoreUnknownSignals: true
        function onOutputDeviceChanged() { kind.__postponed = false }
    }
}
