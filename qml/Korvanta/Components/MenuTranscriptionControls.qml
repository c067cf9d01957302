import QtQuick
import Quintel
import qtvexo
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The transcription panel's control bar: font size, copy and hiding one's own lines for everyone;
// the settings menu and the start or stop of the service for moderators.
Item {
    id: root

    property int viewType: TranscriptionViewType.Type.Transcription
    property bool show: true
    property QtObject manager: App.transcriptionManager ? App.transcriptionManager : null
    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property QtObject settings: typeof app !== "undefined" && app ? app.settings : null
    property QtObject notificationManager: App.notificationManager ? App.notificationManager : null
    // The proxy of the view's messages.
    property QtObject model: {
        if (typeof app === "undefined" || !app)
            return null
        switch (viewType) {
        case TranscriptionViewType.Type.DigitalInterpreter:
            return app.digitalInterpreterProxyModel || null
        case TranscriptionViewType.Type.Translation:
            return app.translationProxyModel || null
        default:
            return app.transcriptionProxyModel || null
        }
    }

    readonly property bool hideSelfUserText: internal.hideSelfUserText
    readonly property bool listPopulated: !!model && (model.size !== undefined ? model.size > 0 : model.count > 0)
    readonly property bool moderator: !!selfUser && selfUser.canPromote === true
    readonly property bool narrow: width - 2 * DesignTokens.sizeSpacingXSmall < 300
    readonly property var fontSizes: [DesignTokens.sizeFontMedium, DesignTokens.sizeFontLarge,
        DesignTokens.sizeFontXLarge, DesignTokens.sizeFontXxxLarge, 46]
    readonly property alias settingsMenu: settingsMenu

    signal goToAvailableDILanguagesList()
    signal goToAvailableTranslationLanguagesList()
    signal goToRoomTranscriptionLanguagesOptions()

    // The size after the current one; a size not in the list starts the cycle again.
    function nextFontSize(current) {
        const index = fontSizes.indexOf(Number(current))
        return index < 0 ? fontSizes[0] : fontSizes[(index + 1) % fontSizes.length]
    }

    function cycleFontSize() {
        const setting = settings ? settings.transcriptionFontSize : null
        if (!setting) {
            console.warn("no transcription font size setting")
            return
        }
        setting.value = nextFontSize(setting.value)
    }

    function copyMessages() {
        if (!model || typeof model.copyToClipboard !== "function")
            return
        // Everything is copied, the own lines too, even while they are hidden here.
        model.copyToClipboard("Transcribed by korvanta")
        if (notificationManager)
            notificationManager.notify(notificationContext, NotificationInfo.Priority_High,
                                       I18n.dTr("transcription", "tr_messages_copied"), "")
    }

    objectName: "menuTranscriptionControls"
    visible: show
    implicitHeight: DesignTokens.sizeHeightListItemMedium
    implicitWidth: 320

    QtObject {
        id: internal

        property bool hideSelfUserText: false
    }

    NotificationContext {
        id: notificationContext

        name: root.viewType === TranscriptionViewType.Type.Translation ? "translation" : "transcription"
    }

    Row {
        id: leftRow

        anchors.left: parent.left
        anchors.leftMargin: DesignTokens.sizeSpacingXSmall
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.narrow ? DesignTokens.sizeSpacingXxxSmall : DesignTokens.sizeSpacingXSmall

        ButtonRound {
            objectName: "buttonTranscriptionFontSize"
            icon.source: Icons.iconFormatSize
            text: I18n.dTr("transcription", "tr_change_font_size")
            enabled: root.listPopulated
            onClicked: root.cycleFontSize()
        }

        ButtonRound {
            objectName: "buttonTranscriptionCopy"
            icon.source: Icons.iconContentCopy
            text: I18n.dTr("transcription", "tr_copy_to_clipboard")
            enabled: root.listPopulated
            onClicked: root.copyMessages()
        }

        ButtonRound {
            objectName: "buttonTranscriptionSelfText"
            type: root.hideSelfUserText ? ComponentStyle.ButtonType.Accent : ComponentStyle.ButtonType.Base
            icon.source: root.hideSelfUserText ? Icons.iconVisibilityOff : Icons.iconVisibility
            text: root.hideSelfUserText ? I18n.dTr("transcription", "tr_show_self_user_text")
                                        : I18n.dTr("transcription", "tr_hide_self_user_text")
            enabled: root.listPopulated
            onClicked: internal.hideSelfUserText = !internal.hideSelfUserText
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: DesignTokens.sizeSpacingXSmall
        anchors.verticalCenter: parent.verticalCenter
        spacing: leftRow.spacing
        visible: root.moderator

        ButtonRoundMore {
            id: optionsButton

            objectName: "buttonTranscriptionOptions"
            flat: !settingsMenu.isOpen
            text: root.viewType === TranscriptionViewType.Type.Translation
                  ? I18n.dTr("transcription", "tr_translation_options")
                  : I18n.dTr("transcription", "tr_transcription_options")
            onClicked: settingsMenu.toggle()
        }

        Button {
            objectName: "buttonTranscriptionStartStop"
            readonly property bool serviceActive: !!root.manager && root.manager.active === true

            anchors.verticalCenter: parent.verticalCenter
            type: serviceActive ? ComponentStyle.ButtonType.Warning : ComponentStyle.ButtonType.Accent
            height: DesignTokens.sizeHeightButtonMedium
            preferredWidth: root.narrow ? DesignTokens.sizeWidthButtonMinWidthSmall : DesignTokens.sizeWidthButtonMinWidthMedium
            text: serviceActive ? I18n.dTr("transcription", "tr_stop") : I18n.dTr("transcription", "tr_start")
            onClicked: {
                if (root.manager)
                    root.manager.active = !serviceActive
            }
        }
    }

    DialogTranscriptionSettings {
        id: settingsMenu

        button: optionsButton
        viewType: root.viewType
        manager: root.manager
        selfUser: root.selfUser
        onGoToAvailableDILanguagesList: root.goToAvailableDILanguagesList()
        onGoToAvailableTranslationLanguagesList: root.goToAvailableTranslationLanguagesList()
        onGoToRoomTranscriptionLanguagesOptions: root.goToRoomTranscriptionLanguagesOptions()
    }
}
