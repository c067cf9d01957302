import QtQuick
import qtvexo
import Quintel
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The sound choice of one kind of share (application, screen or second camera) and its menu.
// A new choice for a running share starts or stops the computer's sound at once.
Button {
    id: root

    property int viewType: VideoDeviceSelection.Application
    readonly property alias menu: soundMenu

    readonly property QtObject __capture: typeof app !== "undefined" && app && app.audio ? app.audio.systemAudioCapture : null
    readonly property var __video: typeof app !== "undefined" && app ? app.video : null
    readonly property string __property: viewType === VideoDeviceSelection.Application ? "typeForApplicationSharing"
                                         : viewType === VideoDeviceSelection.Screen ? "typeForScreenSharing"
                                                                                    : "typeForActionCamSharing"
    readonly property int currentType: __capture ? __capture[__property] : SystemAudioCapture.NoApplication
    readonly property bool __shareRunning: !!__video && (viewType === VideoDeviceSelection.Application
                                                         ? __video.enableApplicationInput
                                                         : viewType === VideoDeviceSelection.Screen
                                                           ? __video.enableScreenInput : __video.enableSecondCamInput)

    // Stores the choice for the view and applies it to a running share; refuses the sound of one
    // application for anything but applications.
    function chooseType(captureType) {
        if (captureType === SystemAudioCapture.SingleApplication && viewType !== VideoDeviceSelection.Application) {
            console.warn("selected captureType is not supported for viewType! captureType", captureType,
                         "viewType", viewType)
            return
        }
        if (!__capture)
            return
        __capture[__property] = captureType
        if (!__shareRunning)
            return
        if (captureType === SystemAudioCapture.NoApplication)
            __capture.stopCapture()
        else if (captureType === SystemAudioCapture.SingleApplication)
            __capture.startApplicationCapture(__video.screenCapture.device ? __video.screenCapture.device.index : 0)
        else
            __capture.startSystemCapture()
    }

    objectName: "buttonMediaShareAudioOptions"
    flat: true
    preferredWidth: DesignTokens.sizeWidthButtonMinWidthLarge
    icon.source: currentType === SystemAudioCapture.SingleApplication ? Icons.iconSpeaker
                 : currentType === SystemAudioCapture.AllApplications ? Icons.iconVolumeUp : Icons.iconVolumeOff
    text: currentType === SystemAudioCapture.SingleApplication ? I18n.dTr("mediashare", "tr_selected_application_sound_title")
          : currentType === SystemAudioCapture.AllApplications ? I18n.dTr("mediashare", "tr_computer_sound_title")
                                                               : I18n.dTr("mediashare", "tr_no_sound_title")
    onClicked: soundMenu.toggle()

    SelectMenu {
        id: soundMenu
        objectName: "mediaShareAudioOptionsMenu"
        parent: root
        preferredWidth: DesignTokens.sizeWidthContextMenuMedium
        behavior.attached.target: root
        behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.Center
        behavior.attached.verticalMargin: root.height

        ListItemSelectMenuSingleLine {
            objectName: "mediaShareSoundApplication"
            visible: root.viewType === VideoDeviceSelection.Application
            text: I18n.dTr("mediashare", "tr_selected_application_sound_title")
            checked: root.currentType === SystemAudioCapture.SingleApplication
            onClicked: { root.chooseType(SystemAudioCapture.SingleApplication); soundMenu.close() }
        }
        ListItemSelectMenuSingleLine {
            objectName: "mediaShareSoundComputer"
            visible: !!root.__capture && root.__capture.isFeatureAvailable
            text: I18n.dTr("mediashare", "tr_computer_sound_title")
            checked: root.currentType === SystemAudioCapture.AllApplications
            onClicked: { root.chooseType(SystemAudioCapture.AllApplications); soundMenu.close() }
        }
        ListItemSelectMenuSingleLine {
            objectName: "mediaShareSoundNone"
            text: I18n.dTr("mediashare", "tr_no_sound_title")
            checked: root.currentType === SystemAudioCapture.NoApplication
            onClicked: { root.chooseType(SystemAudioCapture.NoApplication); soundMenu.close() }
        }
    }
}
