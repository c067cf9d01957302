import QtQuick
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The second camera shared as media sends nothing although the camera is allowed.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarSecondCamCaptureError"

    readonly property var video: typeof app !== "undefined" && app && app.video ? app.video : null
    property bool mediaShareAvailable: typeof app !== "undefined" && app && app.uiFeatureAccessManager
                                       ? app.uiFeatureAccessManager.featureMediaShareAvailable === true : false
    property bool secondCamInput: video ? video.enableSecondCamInput === true : false
    property bool captureTimedOut: video && video.screenCapture ? video.screenCapture.captureTimedOut === true : false
    property bool cameraAuthorized: video && video.cameraAccessChecker ? video.cameraAccessChecker.isAuthorized === true
                                                                       : false

    load: mediaShareAvailable && secondCamInput && captureTimedOut && cameraAuthorized
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Error
            icon.source: Icons.iconMediaShare
            title.text: I18n.dTr("infomessage", "tr_second_camera_error_title")
            description.text: I18n.dTr("infomessage", "tr_second_camera_error_description")

            AnalyticsTrackerSnackbar {
                id: tracker
                properties: ({ CountSecondCamCaptureError: kind.__activationCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }
}
