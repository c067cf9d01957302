import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The footer of a device page: the application-sound note and the sound choice of its kind of
// share, where some sound capture is available.
Column {
    id: root

    property int viewType: VideoDeviceSelection.Application

    readonly property var __video: typeof app !== "undefined" && app ? app.video : null
    readonly property var __settings: typeof app !== "undefined" && app ? app.settings : null
    readonly property QtObject __capture: typeof app !== "undefined" && app && app.audio ? app.audio.systemAudioCapture : null
    readonly property bool audioAvailable: (!!__capture && __capture.isFeatureAvailable)
                                           || (!!__video && !!__video.screenCapture
                                               && !!__video.screenCapture.isAudioCaptureAvailable && !!__settings
                                               && !!__settings.macScreenShareWithAudio.value
                                               && viewType !== VideoDeviceSelection.SecondCamera)
    readonly property bool showInfo: viewType === VideoDeviceSelection.Application && audioAvailable && !!__settings
                                     && !!__settings.showAppAudioShareInfo.value && !!__capture
                                     && __capture.typeForApplicationSharing === SystemAudioCapture.SingleApplication

    objectName: "footerVideoDeviceSelection"
    spacing: DesignTokens.sizeSpacingXSmall
    bottomPadding: audioAvailable ? DesignTokens.sizeSpacingXSmall : 0

    Divider {
        width: parent.width
        visible: root.audioAvailable
    }

    InfoMessageMediaShareAppSelection {
        x: DesignTokens.sizeSpacingSmall
        width: parent.width - 2 * DesignTokens.sizeSpacingSmall
        visible: root.showInfo
    }

    Item {
        width: parent.width
        height: audioOptionsLoader.height
        visible: audioOptionsLoader.active

        Loader {
            id: audioOptionsLoader
            anchors.right: parent.right
            anchors.rightMargin: DesignTokens.sizeSpacingSmall
            active: root.audioAvailable
            sourceComponent: ButtonMediaShareAudioOptions {
                viewType: root.viewType
            }
        }
    }
}
