import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The moderator's choice of the language the meeting is transcribed in.
ListSubView {
    id: root

    property QtObject manager: App.transcriptionManager ? App.transcriptionManager : null

    objectName: "listSubViewTranscriptionLanguages"
    title: I18n.dTr("transcription", "tr_meeting_language")

    ListView {
        objectName: "transcriptionLanguagesList"
        clip: true
        model: root.manager ? root.manager.languageProxyModel : null
        delegate: ListItemSelectMenuRadioButton {
            required property string language

            objectName: "transcriptionLanguage_" + language
            width: ListView.view ? ListView.view.width : 0
            text: I18n.dTr("language", "tr_" + language)
            checked: !!root.manager && root.manager.roomSpokenLanguage === language
            highlightWhenChecked: false
            onClicked: {
                if (root.manager)
                    root.manager.roomSpokenLanguage = language
                // The mark follows the room's language, not the click.
                checked = Qt.binding(function () { return !!root.manager && root.manager.roomSpokenLanguage === language })
            }
        }
    }
}
