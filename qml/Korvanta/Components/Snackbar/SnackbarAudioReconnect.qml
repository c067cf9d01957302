import QtQuick
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.UIKit

// On stage while the audio connection is being re-established.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarAudioReconnect"

    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool unhealthyConnection: typeof app !== "undefined" && app && app.audio
                                       ? app.audio.hasUnhealtyConnection === true : false

    load: onStage && unhealthyConnection
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Info
            busyIndicator.visible: true
            title.text: I18n.dTr("infomessage", "tr_reconnecting_audio_channel")

            AnalyticsTrackerSnackbar {
                id: tracker
                view: kind
                properties: ({ CountAudioReconnect: kind.__activationCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }
}
