import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit

// On stage the system denies the camera the user may share. Closing it ends the access check.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarCameraAccessDenied"

    readonly property var accessChecker: typeof app !== "undefined" && app && app.video ? app.video.cameraAccessChecker
                                                                                        : null
    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool videoAllowed: typeof app !== "undefined" && app && app.selfUser ? app.selfUser.videoAllowed === true
                                                                                  : false
    property bool ignoredByUser: accessChecker ? accessChecker.ignoredByUser === true : false
    property bool accessDenied: accessChecker ? accessChecker.isDenied === true : false

    load: onStage && videoAllowed && !ignoredByUser && accessDenied
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Error
            interactive: true
            icon.source: Icons.iconVideocamOff
            closeButton.visible: true
            title.text: I18n.dTr("infomessage", "tr_camera_access_denied_title")
            description.text: Platform.osAndroid ? I18n.dTr("infomessage", "tr_camera_access_denied_description_android")
                                                 : I18n.dTr("infomessage", "tr_camera_access_denied_description")
            onClicked: {
                if (App.systemUtilities)
                    App.systemUtilities.requestCameraAccess()
            }

            Connections {
                target: closeButton
                function onClicked() {
                    if (kind.accessChecker)
                        kind.accessChecker.ignoredByUser = true
                    else
                        kind.ignoredByUser = true
                }
            }
            AnalyticsTrackerSnackbar {
                id: tracker
                properties: ({ CountCameraAccessDenied: kind.__activationCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }
}
