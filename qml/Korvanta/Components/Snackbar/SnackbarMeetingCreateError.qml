import QtQuick
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit

// On the home view after the platform returned no link for a new meeting; a click asks again.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarMeetingCreateError"

    property bool onHome: App.appState ? App.appState.viewState === AppState.Home : false
    property bool canCreateMeeting: App.meetingManager ? App.meetingManager.canCreateMeeting === true : false
    property bool _hasMeetingManagerError: false

    load: onHome && canCreateMeeting && _hasMeetingManagerError
    onActiveChanged: {
        if (!active)
            _hasMeetingManagerError = false
    }
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Error
            interactive: true
            icon.source: Icons.iconError
            closeButton.visible: true
            title.text: I18n.dTr("infomessage", "tr_create_meeting_error_title")
            description.text: I18n.dTr("infomessage", "tr_create_meeting_error_description")
            onClicked: {
                if (App.meetingManager)
                    App.meetingManager.requestCreateMeetingUrl()
            }

            Connections {
                target: closeButton
                function onClicked() { kind._hasMeetingManagerError = false }
            }
            AnalyticsTrackerSnackbar {
                id: tracker
                view: kind
                properties: ({ CountMeetingCreateError: kind.__activationCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }

    Connections {
        target: App.meetingManager
        ignoreUnknownSignals: true
        function onRequestCreateMeetingUrl() { kind._hasMeetingManagerError = false }
        function onCreateMeetingUrlReceived(url) { kind._hasMeetingManagerError = url === "" }
    }
}
