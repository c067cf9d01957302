import QtQuick
import QtQuick.Templates as T
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta
import Korvanta.Util
import Korvanta.Components
import Korvanta.Components.AdvancedSettings as AdvancedSettings
import Korvanta.Components.Reactions
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The row of status chips below the stage header: participants and spectators, host tools, the
// layout switch, the hand, reactions, search, the loudspeaker, popped-out shared content, an
// update and, for developers, the audio load.
ControlRow {
    id: menu

    // The natives the chips read; tests give stand-ins.
    property QtObject audioDeviceManager: App.audioDeviceManager
    property bool productionBuild: App.appInfo ? App.appInfo.isProductionBuild : true
    property bool multipleWindows: Platform.osSupportsMultiWindow
    property bool developerMode: App.devMode

    readonly property QtObject __features: app.uiFeatureAccessManager
    readonly property bool __speakerLayout: app.activeStageLayout === StageLayout.Layout.SpeakerView
    readonly property var __speakerChip: StageArithmetic.speakerChipState(
        !!app.settings && app.settings.alwaysShowSpeakerStatus.value,
        !!audioDeviceManager && audioDeviceManager.muteOutput,
        !!audioDeviceManager && audioDeviceManager.outputState === AudioDeviceManager.Open,
        audioDeviceManager ? audioDeviceManager.volumeOutputModifier : 1,
        audioDeviceManager ? audioDeviceManager.volumeOutputModifierMin : 0)
    readonly property int __userCount: app.userProxyModel ? app.userProxyModel.size : 0
    readonly property int __spectatorCount: app.spectatorUtilities ? app.spectatorUtilities.spectatorCount : 0
    readonly property bool __mediaAvailable: !!app.userMediaSelector && app.userMediaSelector.mediaAvailable
    readonly property int __mediaCount: app.userMediaSelector ? app.userMediaSelector.mediaCount : 0
    readonly property bool __coffeeBreak: !!App.clientService && App.clientService.coffeeBreak
    readonly property bool __handRaised: !!app.selfUser && app.selfUser.handState === UserHandState.Raised

    objectName: "toolMenu"
    spacing: DesignTokens.sizeSpacingXxSmall
    Accessible.name: I18n.dTr("accessible", "tr_tool_menu")

    ToolMenuChip {
        objectName: "toolMenuChipParticipants"
        show: !!menu.__features && menu.__features.featureUserCountIndicationAvailable
        enabled: !!menu.__features && menu.__features.featureRoomSubroomsListAvailable
        icon.source: Icons.iconPerson
        text: String(menu.__userCount)
        T.ToolTip.text: I18n.dTr("control", "tr_room_participants")
        Accessible.name: I18n.dTr("control", "tr_room_info") + " " + menu.__userCount + " "
                         + I18n.dTr("control", "tr_room_participants")
        Accessible.description: I18n.dTr("control", "tr_press_to_open") + " " + I18n.dTr("control", "tr_participant_list")
        onClicked: {
            if (app.contentPanelManager)
                app.contentPanelManager.toggleContentTypeGroup(ContentPanelManagerTypeGroup.ContentPanelGroups.Attendees)
        }
    }

    // With one window the spectators' settings are the settings panel; with several they are the
    // appearance page of the advanced settings window, which that window's category opens.
    ToolMenuChip {
        objectName: "toolMenuChipSpectators"
        show: !!menu.__features && menu.__features.featureSpectatorIndicationAvailable
        enabled: !!menu.__features && menu.__features.featureRoomSubroomsListAvailable
        icon.source: Icons.iconVisibility
        iconColor: menu.__spectatorCount > 0 ? DesignTokens.colorIconFeedbackDanger : effectiveContentColor
        text: String(menu.__spectatorCount)
        T.ToolTip.text: I18n.dTr("control", "tr_room_spectators")
        Accessible.name: I18n.dTr("control", "tr_room_info") + " " + menu.__spectatorCount + " "
                         + I18n.dTr("control", "tr_room_spectators")
        Accessible.description: I18n.dTr("control", "tr_press_to_open") + " " + I18n.dTr("setting", "tr_settings")
        onClicked: {
            if (menu.multipleWindows) {
                if (app.helpers)
                    app.helpers.showAdvancedSettings(AdvancedSettings.Category.Appearance)
            } else if (app.contentPanelManager) {
                app.contentPanelManager.toggleContentType(ContentPanelManager.ContentPanel.Settings)
            }
        }
    }

    ToolMenuChipHostTools {}

    ToolMenuChip {
        objectName: "toolMenuChipLayout"
        show: !!menu.__features && menu.__features.featureStageLayoutSelectionAvailable
        display: T.AbstractButton.IconOnly
        icon.source: menu.__speakerLayout ? Icons.iconGalleryViewVariant : Icons.iconSpeakerView
        text: menu.__speakerLayout ? I18n.dTr("control", "tr_switch_to_gallery_view")
                                   : I18n.dTr("control", "tr_switch_to_speaker_view")
        shortcut: UserShortcuts.stageLayoutToggle
        onClicked: {
            const layout = app.settings.stageLayout
            layout.value = layout.value === StageLayout.Layout.SpeakerView ? StageLayout.Layout.GalleryView
                                                                            : StageLayout.Layout.SpeakerView
        }
    }

    ToolMenuChipMiniWindow {}

    ToolMenuChip {
        objectName: "toolMenuChipHand"
        show: !!app.settings && !app.settings.showReactionControlInMainMenu.value && !!menu.__features
              && menu.__features.featureHandRaiseAvailable && !menu.__coffeeBreak
        display: T.AbstractButton.IconOnly
        type: ComponentStyle.ButtonType.Warning
        icon.source: Icons.iconPanTool
        remoteChecked: menu.__handRaised
        text: menu.__handRaised ? I18n.dTr("control", "tr_lower_hand") : I18n.dTr("control", "tr_raise_hand")
        shortcut: UserShortcuts.raiseHandToggle
        onClicked: app.helpers.toggleUserHandState(app.selfUser)
    }

    ToolMenuChipReaction {
        active: !!menu.__features && menu.__features.featureStageReactionsAvailable
    }

    ToolMenuChip {
        objectName: "toolMenuChipSearch"
        readonly property QtObject dialog: app.dialogPlatformSearch !== undefined ? app.dialogPlatformSearch : null

        show: !!menu.__features && menu.__features.featurePlatformSearchAvailable
        display: T.AbstractButton.IconOnly
        type: ComponentStyle.ButtonType.Accent
        icon.source: Icons.iconSearch
        text: I18n.dTr("control", "tr_search")
        remoteChecked: !!dialog && dialog.isOpen
        shortcut: UserShortcuts.searchToggle
        onClicked: {
            if (dialog)
                dialog.toggle()
            if (app.analytics)
                app.analytics.trackUsageEvent("PlatformSearch")
        }
    }

    ToolMenuChip {
        objectName: "toolMenuChipSpeaker"
        show: menu.__speakerChip.show
        display: T.AbstractButton.IconOnly
        type: menu.__speakerChip.warning ? ComponentStyle.ButtonType.Warning : ComponentStyle.ButtonType.Base
        icon.source: menu.__speakerChip.iconOff ? Icons.iconVolumeOff : Icons.iconVolumeUp
        remoteChecked: menu.__speakerChip.checked
        text: menu.__speakerChip.checked ? I18n.dTr("control", "tr_speaker_unmute")
                                         : I18n.dTr("control", "tr_speaker_mute")
        onClicked: {
            if (menu.__speakerChip.clickable)
                menu.audioDeviceManager.muteOutput = !menu.audioDeviceManager.muteOutput
        }
    }

    ToolMenuChip {
        objectName: "toolMenuChipPoppedOutMedia"
        show: StageArithmetic.poppedOutMediaChipShown(menu.multipleWindows, app.mediaWindowPoppedOut,
                                                       app.activeStageLayout === StageLayout.Layout.GalleryView,
                                                       menu.__mediaAvailable, app.slimWindowMode)
        display: menu.__mediaCount > 0 ? T.AbstractButton.TextBesideIcon : T.AbstractButton.IconOnly
        type: ComponentStyle.ButtonType.Accent
        icon.source: Icons.iconSharedMedia
        text: menu.__mediaCount > 0 ? String(menu.__mediaCount) : ""
        remoteChecked: menu.__mediaAvailable
        T.ToolTip.text: I18n.dTr("control", "tr_show_media_share_popout")
        Accessible.name: I18n.dTr("control", "tr_show_media_share_popout")
        onClicked: {
            if (app.mediaWindowPoppedOut)
                app.restoreAndRaiseMediaViewPopout()
            else
                app.showPopoutMediaView()
        }
    }

    // Starting is the updater's to refuse while the update is not ready.
    ToolMenuChip {
        objectName: "toolMenuChipUpdate"
        show: !menu.productionBuild && !!app.updateAvailable
        display: T.AbstractButton.IconOnly
        type: ComponentStyle.ButtonType.Accent
        remoteChecked: true
        icon.source: Icons.iconUpdate
        text: I18n.dTr("control", "tr_update")
        onClicked: App.startUpdateProcess()
    }

    // Developers only: the audio back end's processor load, read every 500 ms.
    ToolMenuChip {
        id: audioLoadChip
        objectName: "toolMenuChipAudioLoad"

        property string load: ""

        show: menu.developerMode && !!app.settingsDev && app.settingsDev.showAudioCpuUsage.value
        enabled: false
        icon.source: Icons.iconMemory
        text: load === "" ? "Audio CPU usage" : "Audio CPU " + load

        Timer {
            interval: 500
            repeat: true
            running: audioLoadChip.show && !!menu.audioDeviceManager
            onRunningChanged: audioLoadChip.load = ""
            onTriggered: audioLoadChip.load = Number(menu.audioDeviceManager.getCPU()).toFixed(2)
        }
    }
}
