import QtQuick
import qtvexo
import Korvanta.UIKit
import Korvanta.Util

// Waiting for the room connection: only the shared busy indicator at first, then, once
// `timeoutInterval` has passed, a notice with the ways on while the attempt goes on.
PanelAppStateView {
    id: view

    property int timeoutInterval: 5000
    readonly property bool timedOut: internal.timedOut
    readonly property bool networkCheckSupported: typeof app !== "undefined" && app
                                                  ? app.platformSupportsNetworkCheck === true : false
    readonly property string backText: App.clientService && App.clientService.loggedIn
                                       ? I18n.dTr("app", "tr_back_to_home") : I18n.dTr("app", "tr_back_to_login")

    function leaveRoom() {
        if (App.clientService)
            App.clientService.leaveRoom()
    }

    objectName: "connectingView"
    // Without a network check the back action is those clients' way back to the room list.
    allowGoBackAction: timedOut && !networkCheckSupported
    panel.visible: !busyEnabler.active
    footerLegal.visible: timedOut
    helpButton.visible: timedOut
    logo.visible: timedOut
    settingsButton.visible: timedOut
    footer: FooterNetworkError {}
    onGoBack: leaveRoom()

    QtObject {
        id: internal
        property bool timedOut: false
    }

    AppStateBusyIndicatorEnabler {
        id: busyEnabler
        active: !internal.timedOut
    }

    // Counted on the wall clock from the view's creation: the user has really waited this long.
    WallClockTimer {
        objectName: "connectingTimeoutTimer"
        Component.onCompleted: arm(view.timeoutInterval)
        onElapsed: internal.timedOut = true
    }

    ConnectingViewConnectionTimeout {
        show: view.timedOut
        busy: true
        primaryText: view.networkCheckSupported ? I18n.dTr("app", "tr_run_network_check") : view.backText
        secondaryText: view.networkCheckSupported ? view.backText : ""
        onPrimaryButtonClicked: {
            if (!view.networkCheckSupported)
                view.leaveRoom()
            else if (App.appState)
                App.appState.gotoNetworkCheck()
        }
        onSecondaryButtonClicked: view.leaveRoom()
    }
}
