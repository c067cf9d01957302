import QtQuick
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The moderator's transcription menu: live transcription or the digital interpreter, and the ways
// to the language lists. Only room administrators change which languages are available.
SelectMenu {
    id: menu

    property Item button: null
    property int viewType: TranscriptionViewType.Type.Transcription
    property QtObject manager: App.transcriptionManager ? App.transcriptionManager : null
    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    readonly property bool interpreterMode: !!manager && manager.userSpokenLanguageOverrideAllowed === true
    readonly property bool admin: !!selfUser && selfUser.admin === true
    readonly property bool translationView: viewType === TranscriptionViewType.Type.Translation

    signal goToAvailableDILanguagesList()
    signal goToAvailableTranslationLanguagesList()
    signal goToRoomTranscriptionLanguagesOptions()

    function setInterpreterMode(on) {
        if (manager)
            manager.userSpokenLanguageOverrideAllowed = on
    }

    objectName: "dialogTranscriptionSettings"
    preferredWidth: DesignTokens.sizeWidthContextMenuLarge
    behavior.attached.target: button
    behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
    behavior.attached.verticalMargin: (button ? button.height : 0) + DesignTokens.sizeSpacingXSmall
    behavior.attached.verticalStrategy: QC.DialogStyleAttached.PositioningStrategy.Strict

    ListCategory {
        width: parent ? parent.width : 0
        text: menu.translationView ? I18n.dTr("transcription", "tr_translation")
                                   : I18n.dTr("transcription", "tr_transcription_type")
    }

    ListItemSelectMenuRadioButtonTwoLine {
        objectName: "transcriptionSettingsLive"
        width: parent ? parent.width : 0
        visible: !menu.translationView
        text: I18n.dTr("transcription", "tr_live_transcription")
        description: I18n.dTr("transcription", "tr_transcription_control_description")
        checked: !menu.interpreterMode
        highlightWhenChecked: false
        onClicked: menu.setInterpreterMode(false)
    }

    ListItemSelectMenuRadioButtonTwoLine {
        objectName: "transcriptionSettingsInterpreter"
        width: parent ? parent.width : 0
        visible: !menu.translationView
        text: I18n.dTr("transcription", "tr_digital_interpreter")
        description: I18n.dTr("transcription", "tr_digital_interpreter_control_description")
        checked: menu.interpreterMode
        highlightWhenChecked: false
        onClicked: menu.setInterpreterMode(true)
    }

    ListDivider {
        width: parent ? parent.width : 0
        visible: !menu.translationView
    }

    ListItemEnterSubView {
        objectName: "transcriptionSettingsRoomLanguage"
        width: parent ? parent.width : 0
        visible: !menu.translationView && !menu.interpreterMode
        icon.source: Icons.iconLanguageSetting
        text: I18n.dTr("transcription", "tr_change_room_spoken_language_control")
        onClicked: {
            menu.close()
            menu.goToRoomTranscriptionLanguagesOptions()
        }
    }

    ListItemEnterSubView {
        objectName: "transcriptionSettingsAvailableLanguages"
        width: parent ? parent.width : 0
        visible: menu.translationView || menu.interpreterMode
        enabled: menu.admin
        icon.source: Icons.iconLanguageSetting
        text: I18n.dTr("transcription", "tr_update_available_languages")
        description: menu.admin ? "" : I18n.dTr("transcription", "tr_transcription_language_control_unavailable_description")
        onClicked: {
            menu.close()
            if (menu.translationView)
                menu.goToAvailableTranslationLanguagesList()
            else
                menu.goToAvailableDILanguagesList()
        }
    }
}
