import QtQuick
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit

// On stage without any speaker. Closed, it stays away until a speaker appears.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarNoSpeakerFoundError"

    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property var outputDeviceModel: App.audioDeviceManager ? App.audioDeviceManager.outputDeviceModel : null
    property bool outputDevicesEmpty: outputDeviceModel ? outputDeviceModel.empty === true : false

    load: onStage && outputDevicesEmpty && !__postponed
    onOutputDevicesEmptyChanged: {
        if (!outputDevicesEmpty)
            __postponed = false
    }
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Error
            icon.source: Icons.iconVolumeOff
            closeButton.visible: true
            title.text: I18n.dTr("infomessage", "tr_speaker_no_devices_found_title")
            description.text: I18n.dTr("infomessage", "tr_speaker_no_devices_found_description")

            Connections {
                target: closeButton
                function onClicked() { kind.__postpone() }
            }
            AnalyticsTrackerSnackbar {
                id: tracker
                properties: ({ CountNoSpeakerFound: kind.__activationCount,
                               CountNoSpeakerFoundPostponed: kind.__postponeCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }
}
