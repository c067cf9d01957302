import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.Assets.Icons
import Korvanta.Components.Stage

// The room's status chips and, outside a coffee break, what the user shares: microphone, camera
// and media.
Row {
    id: root

    property bool displayShareStatus: true
    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject features: mainWindow ? mainWindow.uiFeatureAccessManager : null
    readonly property QtObject audio: mainWindow ? mainWindow.audio : null
    readonly property QtObject video: mainWindow ? mainWindow.video : null
    readonly property bool coffeeBreak: !!App.clientService && App.clientService.coffeeBreak === true
    readonly property bool inputEnabled: !!audio && audio.inputEnabled === true
    readonly property bool pushToTalk: !!audio && audio.inputIsPTT === true
    readonly property int bandwidthSavingMode: App.bandwidthManager ? App.bandwidthManager.bandwidthSavingMode
                                                                    : BandwidthManager.Invalid
    readonly property bool cameraShown: !!video && !!video.faceCameraModeHandler
                                        && video.faceCameraModeHandler.canTurnOnCamera === true
                                        && video.videoCapturingCorrectly === true
                                        && (bandwidthSavingMode === BandwidthManager.Reduced
                                            || bandwidthSavingMode === BandwidthManager.Normal)
    readonly property bool badgesShown: displayShareStatus && !coffeeBreak

    objectName: "miniWindowStatusBar"
    spacing: DesignTokens.sizeSpacingXxSmall

    NotificationChipRoomUsers {
        displayBorder: true
        displayPreferred: !!root.features && root.features.featureUserCountIndicationAvailable === true
    }
    NotificationChipRoomSpectators {
        displayBorder: true
        displayPreferred: !!root.features && root.features.featureSpectatorIndicationAvailable === true
    }
    NotificationChipRaisedHands { displayBorder: true }
    NotificationChipWaitingRoomUsers { displayBorder: true }

    IndicatorShareStatus {
        objectName: "indicatorShareStatusMicrophone"
        show: root.badgesShown && root.inputEnabled
        background: root.pushToTalk ? DesignTokens.colorFeedbackWarningBase : DesignTokens.colorFeedbackInfoBase
        icon: root.pushToTalk ? Icons.iconMicOff : Icons.iconMic

        IndicatorMicrophoneActivity {
            anchors.fill: parent
            borderWidth: 0
            radius: width / 2
            z: -1
            active: parent.show
        }
    }
    IndicatorShareStatus {
        objectName: "indicatorShareStatusCamera"
        show: root.badgesShown && root.cameraShown
        icon: root.bandwidthSavingMode === BandwidthManager.Reduced ? Icons.iconVideocamVip : Icons.iconVideocam
    }
    IndicatorShareStatus {
        objectName: "indicatorShareStatusMediaShare"
        show: root.badgesShown && !!root.video && root.video.mediaShareInputEnabled === true
        icon: Icons.iconMediaShareSmall
    }
}
