import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// One kind of share on the root page of the share menu: its text, icon and accessible name by the
// device type, a chevron where it opens a sub-page, and for a region or a screen shared at once a
// loudspeaker button that switches the computer's sound on or off for that kind of share.
ListItemSelectMenuSingleLine {
    id: root

    property int type: VideoDeviceInfo.Region
    property int deviceIndex: -1
    property bool isOfferingSubView: type === VideoDeviceInfo.Application || type === VideoDeviceInfo.Camera
    readonly property alias audioButtonLoader: audioButtonLoader

    readonly property QtObject __audioCapture: typeof app !== "undefined" && app && app.audio
                                               ? app.audio.systemAudioCapture : null
    readonly property var __video: typeof app !== "undefined" && app ? app.video : null
    readonly property bool __audioAvailable: (!!__audioCapture && __audioCapture.isFeatureAvailable)
                                             || (!!__video && !!__video.screenCapture
                                                 && !!__video.screenCapture.isAudioCaptureAvailable
                                                 && typeof app !== "undefined" && !!app.settings
                                                 && !!app.settings.macScreenShareWithAudio.value)
    readonly property bool __wantsAudioButton: type === VideoDeviceInfo.Region
                                               || (type === VideoDeviceInfo.Screen && !isOfferingSubView)
    readonly property string __soundProperty: type === VideoDeviceInfo.Region ? "typeForRegionSharing"
                                                                              : "typeForScreenSharing"
    readonly property int soundChoice: __audioCapture ? __audioCapture[__soundProperty] : SystemAudioCapture.NoApplication

    // Starts or stops the computer's sound for a running share of this kind.
    function applySoundChoice() {
        if (!__audioCapture || !checked)
            return
        const all = soundChoice === SystemAudioCapture.AllApplications
        if (all)
            __audioCapture.startSystemCapture()
        else
            __audioCapture.stopCapture()
        if (__video && __video.screenCapture)
            __video.screenCapture.captureAudio = all
    }

    objectName: "listItemMediaShareMenu" + type + (deviceIndex >= 0 ? "_" + deviceIndex : "")
    hoverEnabled: true
    text: {
        switch (type) {
        case VideoDeviceInfo.Screen:
            return deviceIndex > 0 ? I18n.dTr("mediashare", "tr_media_share_multiscreen_title").arg(deviceIndex)
                                   : I18n.dTr("mediashare", "tr_media_share_screen_title")
        case VideoDeviceInfo.Camera:
            return I18n.dTr("device", "tr_second_camera")
        case VideoDeviceInfo.Application:
            return I18n.dTr("device", "tr_application")
        }
        return I18n.dTr("mediashare", "tr_media_share_region_title")
    }
    Accessible.name: {
        switch (type) {
        case VideoDeviceInfo.Screen:
            return I18n.dTr("accessible", "tr_share_the_whole_screen") + " " + text
        case VideoDeviceInfo.Camera:
            return I18n.dTr("accessible", "tr_share_your_second_camera")
        case VideoDeviceInfo.Application:
            return I18n.dTr("accessible", "tr_share_an_application")
        }
        return I18n.dTr("accessible", "tr_share_region_of_your_screen")
    }
    displayPrimaryPreferred: true

    onSoundChoiceChanged: applySoundChoice()
    onCheckedChanged: {
        if (checked && soundChoice === SystemAudioCapture.AllApplications)
            applySoundChoice()
    }

    Icon {
        parent: root.primary
        anchors.centerIn: parent
        color: DesignTokens.colorIconSecondary
        source: {
            switch (root.type) {
            case VideoDeviceInfo.Screen:
                return Platform.deviceDesktop ? Icons.iconMonitor : Icons.iconSmartphone
            case VideoDeviceInfo.Camera:
                return Icons.iconLinkedCamera
            case VideoDeviceInfo.Application:
                return Icons.iconApps
            }
            return Icons.iconAspectRatio
        }
    }

    Row {
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        spacing: DesignTokens.sizeSpacingXxSmall

        Loader {
            id: audioButtonLoader
            objectName: "mediaShareAudioButtonLoader"
            anchors.verticalCenter: parent.verticalCenter
            active: root.__wantsAudioButton && root.__audioAvailable
            visible: root.isHovered || root.checked
            sourceComponent: ButtonRound {
                objectName: "mediaShareAudioButton"
                readonly property bool soundOn: root.soundChoice === SystemAudioCapture.AllApplications
                size: DesignTokens.sizeHeightButtonSmall
                flat: true
                icon.source: soundOn ? Icons.iconVolumeUp : Icons.iconVolumeOff
                text: soundOn ? I18n.dTr("mediashare", "tr_disable_computer_sound")
                              : I18n.dTr("mediashare", "tr_enable_computer_sound")
                onClicked: {
                    if (root.__audioCapture)
                        root.__audioCapture[root.__soundProperty] = StageArithmetic.toggledAreaSoundChoice(
                                    root.soundChoice, { none: SystemAudioCapture.NoApplication,
                                                        all: SystemAudioCapture.AllApplications })
                }
            }
        }

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.isOfferingSubView
            source: Icons.iconChevronRight
            color: DesignTokens.colorIconSecondary
        }
    }
}
