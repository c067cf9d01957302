import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The screen capture reported an error. A missing permission says where to grant it and, on macOS
// 10.15 and newer, opens the privacy settings on click.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarScreenShareError"

    readonly property var video: typeof app !== "undefined" && app && app.video ? app.video : null
    property bool mediaShareAvailable: typeof app !== "undefined" && app && app.uiFeatureAccessManager
                                       ? app.uiFeatureAccessManager.featureMediaShareAvailable === true : false
    property bool hasError: false
    property bool permissionError: false
    property bool openPrivacySettings: false

    // What the capture reports; also the entry for a test that has no capture to fail.
    function reportError(errorType) {
        permissionError = errorType === CaptureDeviceBase.Permission
        openPrivacySettings = permissionError && Platform.osMacOS && QuintelUtils.isMacOSVersionOrNewer(10, 15)
        hasError = true
    }

    load: mediaShareAvailable && hasError
    onActiveChanged: {
        if (!active)
            hasError = false
    }
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Error
            interactive: kind.openPrivacySettings
            icon.source: Icons.iconError
            closeButton.visible: true
            title.text: I18n.dTr("infomessage", "tr_screenshare_error_title")
            description.text: !kind.permissionError ? ""
                              : Platform.osWasm ? I18n.dTr("infomessage", "tr_screenshare_permission_error_wasm")
                              : I18n.dTr("infomessage", "tr_screenshare_permission_error")
            onClicked: {
                if (App.systemUtilities)
                    App.systemUtilities.openOSPrivacySettingsScreenshare()
            }

            Connections {
                target: closeButton
                function onClicked() { kind.hasError = false }
            }
            AnalyticsTrackerSnackbar {
                id: tracker
                properties: ({ CountScreenShareError: kind.__activationCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }

    Connections {
        target: kind.video ? kind.video.screenCapture || null : null
        ignoreUnknownSignals: true
        function onError(errorType) { kind.reportError(errorType) }
    }
}
