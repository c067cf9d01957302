import QtQuick
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit

// On stage while the user is on a break; a click ends the break.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarCoffeeBreak"

    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool coffeeBreak: App.clientService ? App.clientService.coffeeBreak === true : false

    load: onStage && coffeeBreak
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Warning
            interactive: true
            icon.source: Icons.iconFreeBreakfast
            title.text: I18n.dTr("infomessage", "tr_on_break_title")
            description.text: I18n.dTr("infomessage", "tr_on_break_description")
            onClicked: {
                if (App.clientService)
                    App.clientService.coffeeBreak = false
            }

            AnalyticsTrackerSnackbar {
                id: tracker
                view: kind
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
        }
    }
}
