import QtQuick
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.UIKit

// Off stage while the platform's data could not be refreshed; where a network check exists, a
// click starts it.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarStalePlatformData"

    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool staleData: App.platformManager ? App.platformManager.initialFetchCompleted
                                                   && App.platformManager.hasStaleData
                                                   && App.platformManager.refCounter > 0
                                                 : false
    property bool networkCheckSupported: typeof app !== "undefined" && app ? app.platformSupportsNetworkCheck === true
                                                                           : false

    load: !onStage && staleData
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Info
            interactive: kind.networkCheckSupported
            busyIndicator.visible: true
            title.text: I18n.dTr("infomessage", "tr_stale_platform_data")
            description.text: kind.networkCheckSupported ? I18n.dTr("infomessage", "tr_stale_platform_data_desc") : ""
            onClicked: {
                if (App.appState)
                    App.appState.gotoNetworkCheck()
            }

            AnalyticsTrackerSnackbar {
                id: tracker
                view: kind
                properties: ({ CountStalePlatformData: kind.__activationCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }
}
