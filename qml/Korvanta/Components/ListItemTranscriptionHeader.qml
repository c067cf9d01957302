import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The live transcription's heading: the language the meeting is transcribed in.
Item {
    id: root

    property QtObject manager: App.transcriptionManager ? App.transcriptionManager : null
    property bool inLobby: App.subroomModel ? App.subroomModel.isInLobby === true : false
    readonly property string languageName: manager && manager.roomSpokenLanguage
                                           ? I18n.dTr("language", "tr_" + manager.roomSpokenLanguage) : ""

    objectName: "listItemTranscriptionHeader"
    visible: inLobby
    implicitHeight: visible ? Math.max(DesignTokens.sizeHeightListItemMedium + DesignTokens.sizeSpacingXSmall,
                                       flow.implicitHeight) : 0
    implicitWidth: 320

    Flow {
        id: flow

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: DesignTokens.sizeSpacingSmall
        anchors.verticalCenter: parent.verticalCenter

        Text {
            text: I18n.dTr("transcription", "tr_current_meeting_language") + ": "
            textFormat: Text.PlainText
            color: DesignTokens.colorFontSecondary
            weight: DesignTokens.weightFontMedium
        }

        Text {
            objectName: "listItemTranscriptionHeaderLanguage"
            text: root.languageName
            textFormat: Text.PlainText
            weight: DesignTokens.weightFontMedium
        }
    }
}
