import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Components.Snackbar
import Korvanta.Style.Tokens
import Korvanta.Util
import Korvanta.UIKit

// A live picture of one camera with what is in its way: no access, no camera, the camera turned
// off, a capture that fails or has not sent a frame yet. The picture fades in once it is
// available; until then the centre shows a busy indicator, or the camera-off icon where waiting
// would not help.
Panel {
    id: preview

    property VideoDeviceInfo device: null
    property VideoCapture videoCapture: internal.video ? internal.video.localFaceVideoCapture : null
    property bool respectBandwidthSavingMode: false
    property bool showDeviceName: false
    property string statusText
    property string errorMessage

    readonly property string deviceName: device ? device.name : ""
    readonly property alias videoOutput: output
    readonly property bool cameraAccessDenied: internal.accessChecker ? internal.accessChecker.isDenied === true : false
    readonly property bool cameraDisabled: respectBandwidthSavingMode && App.bandwidthManager !== null
                                           && App.bandwidthManager.bandwidthSavingMode === BandwidthManager.Minimum
    readonly property bool noCameraAttached: internal.cameraCount === 0
    readonly property bool cameraUnavailable: cameraAccessDenied || noCameraAttached
    readonly property bool captureError: !videoCapture || videoCapture.captureTimedOut
                                         || videoCapture.status !== CaptureDeviceBase.Capturing
    readonly property bool invalidFrameSize: output.sourceRect.width < 1
    readonly property bool cameraImageUnavailable: !device || cameraUnavailable || cameraDisabled || captureError
                                                   || invalidFrameSize
    // Waiting would not help: the camera-off icon instead of the busy indicator, and the error.
    readonly property bool cameraOff: (videoCapture !== null && videoCapture.captureTimedOut) || cameraUnavailable
                                      || cameraDisabled
    readonly property bool errorShown: cameraOff && errorMessage !== ""

    // Asks the system for the camera permission (the error card calls it while access is denied).
    function requestCameraAccess() {
        if (cameraAccessDenied && App.systemUtilities)
            App.systemUtilities.requestCameraAccess()
    }

    QtObject {
        id: internal

        readonly property var video: typeof app !== "undefined" && app && app.video ? app.video : null
        readonly property var accessChecker: video ? video.cameraAccessChecker : null
        readonly property var cameraModel: video ? video.cameraDeviceProxyModel : null
        readonly property int cameraCount: !cameraModel ? 0
                                           : cameraModel.count !== undefined ? cameraModel.count
                                           : cameraModel.rowCount()
        readonly property bool mirrored: video && preview.videoCapture && typeof video.shouldMirrorLocalVideo === "function"
                                         ? video.shouldMirrorLocalVideo(preview.videoCapture.device) === true : false
        readonly property bool isLocalFaceCapture: video !== null && preview.videoCapture !== null
                                                   && preview.videoCapture === video.localFaceVideoCapture
        property bool deviceNameDue: false
    }

    contentFixed: Item {
        anchors.fill: parent

        // Keeps the local face capture running while the preview shows it and the camera is on.
        // An item: among the panel's own children it would fill the content column and push this
        // layer, the picture and the centre, a whole preview height down.
        FaceVideoCaptureEnabler {
            objectName: "cameraPreviewCaptureEnabler"
            active: !preview.cameraDisabled && internal.isLocalFaceCapture
        }

        Column {
            objectName: "cameraPreviewCentre"
            anchors.centerIn: parent
            width: parent.width - 2 * DesignTokens.sizeSpacingSmall
            spacing: DesignTokens.sizeSpacingXSmall
            visible: preview.cameraImageUnavailable

            BusyIndicator {
                objectName: "cameraPreviewBusy"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !preview.cameraOff
                Accessible.name: I18n.dTr("device", "tr_waiting_for_device")
            }

            Icon {
                objectName: "cameraPreviewCameraOff"
                anchors.horizontalCenter: parent.horizontalCenter
                color: DesignTokens.colorIconSecondary
                size: DesignTokens.sizeIconXLarge
                source: Icons.iconVideocamOff
                visible: preview.cameraOff
            }

            TextSecondary {
                objectName: "cameraPreviewDeviceName"
                width: parent.width
                elide: Text.ElideMiddle
                horizontalAlignment: Text.AlignHCenter
                text: preview.deviceName
                visible: preview.showDeviceName && preview.statusText === "" && !preview.errorShown
                opacity: internal.deviceNameDue ? 1 : 0

                Behavior on opacity {
                    NumberAnimation {}
                }
            }

            Text {
                objectName: "cameraPreviewStatus"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: preview.statusText
                visible: text !== ""
            }
        }

        Item {
            id: picture
            objectName: "cameraPreviewPicture"
            anchors.fill: parent
            opacity: preview.cameraImageUnavailable ? 0 : 1

            Behavior on opacity {
                NumberAnimation {}
            }

            VideoOutput {
                id: output
                objectName: "cameraPreviewOutput"
                anchors.fill: parent
                fillMode: Qt.KeepAspectRatioByExpanding
                transform: Scale {
                    origin.x: output.width / 2
                    xScale: internal.mirrored ? -1 : 1
                }
            }

            Mask {
                anchors.fill: parent
                source: output
                mask: Item {
                    width: output.width
                    height: output.height

                    // Drawn at double size and scaled down, for smooth round corners.
                    Rectangle {
                        width: parent.width * 2
                        height: parent.height * 2
                        radius: preview.radius * 2
                        scale: 0.5
                        transformOrigin: Item.TopLeft
                    }
                }
            }
        }

        // The error card over the bottom edge; while access is denied a click asks for it.
        Loader {
            id: errorCard
            objectName: "cameraPreviewErrorCard"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: DesignTokens.sizeSpacingXSmall
            visible: preview.errorShown && item !== null
            sourceComponent: Snackbar {
                objectName: "cameraPreviewErrorSnackbar"
                type: NotificationType.Error
                show: preview.errorShown
                interactive: preview.cameraAccessDenied
                title.text: preview.errorMessage
                onClicked: preview.requestCameraAccess()
            }
        }
    }

    VideoOutputAdapter {
        videoSource: preview.videoCapture
        videoOutput: output
    }

    Timer {
        interval: 2000
        running: true
        onTriggered: internal.deviceNameDue = true
    }
}
