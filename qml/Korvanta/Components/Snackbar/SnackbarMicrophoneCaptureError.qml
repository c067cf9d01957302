import QtQuick
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The open microphone fails: in quick setup at once, on stage once the audio upstream is up. An
// access denial has its own message. Closed, it stays away until another microphone is chosen.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarMicrophoneCaptureError"

    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool inQuickSetup: App.appState ? App.appState.viewState === AppState.QuickSetup : false
    property bool upstreamConnected: typeof app !== "undefined" && app && app.audio ? app.audio.upstreamConnected === true
                                                                                    : false
    property bool inputOpen: App.audioDeviceManager ? App.audioDeviceManager.inputOpen : false
    property int inputState: App.audioDeviceManager ? App.audioDeviceManager.inputState : AudioDeviceManager.Closed
    property bool accessDenied: App.audioDeviceManager ? App.audioDeviceManager.microphoneAccessDenied === true : false

    load: ((onStage && upstreamConnected) || inQuickSetup) && inputOpen && inputState === AudioDeviceManager.Error
          && !accessDenied && !__postponed
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Error
            icon.source: Icons.iconMicOff
            closeButton.visible: true
            title.text: I18n.dTr("infomessage", "tr_microphone_error_title")
            description.text: I18n.dTr("infomessage", "tr_microphone_error_description")

            Connections {
                target: closeButton
                function onClicked() { kind.__postpone() }
            }
            AnalyticsTrackerSnackbar {
                id: tracker
                view: kind
                properties: ({ CountMicCaptureError: kind.__activationCount,
                               CountMicCaptureErrorPostponed: kind.__postponeCount })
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
        function onInputDeviceChanged() { kind.__postponed = false }
    }
}
