import QtQuick
import qtvexo 1.0
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// On stage the allowed camera sends nothing. Closed once it comes back within a minute; closed
// twice it stays away until another camera is chosen.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarFacecamCaptureError"

    readonly property var video: typeof app !== "undefined" && app && app.video ? app.video : null
    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool captureTimedOut: video && video.upstreamFaceVideoCapture
                                   ? video.upstreamFaceVideoCapture.captureTimedOut === true : false
    property bool cameraAuthorized: video && video.cameraAccessChecker ? video.cameraAccessChecker.isAuthorized === true
                                                                       : false

    load: onStage && !__postponed && captureTimedOut && cameraAuthorized
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Error
            icon.source: Icons.iconVideocamOff
            closeButton.visible: true
            title.text: I18n.dTr("infomessage", "tr_camera_error_title")
            description.text: I18n.dTr("infomessage", "tr_camera_error_description")

            Connections {
                target: closeButton
                function onClicked() { kind.__postpone() }
            }
            AnalyticsTrackerSnackbar {
                id: tracker
                properties: ({ CountFaceCamCaptureError: kind.__activationCount,
                               CountFaceCamCaptureErrorPostponed: kind.__postponeCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }

    // Brings a message closed once back after a minute; the second close stops it.
    Timer {
        objectName: "snackbarReshowTimer"
        interval: StageArithmetic.scaledInterval(60000)
        running: kind.__postponeCount < 2
        onTriggered: kind.__postponed = false
    }

    Connections {
        target: kind.video
        ignoreUnknownSignals: true
        function onSelectedFaceVideoCameraCaptureDeviceChanged() { kind.__postponed = false }
    }
}
