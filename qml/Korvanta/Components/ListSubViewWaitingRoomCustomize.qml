import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The welcome note's editor: what the note is for, the note with its save, and a preview of the
// waiting person's block with the text as it is being typed.
ListSubView {
    id: root

    property QtObject clientService: App.clientService
    readonly property string remoteNote: clientService && clientService.waitingRoomWelcomeNote !== undefined
                                         ? clientService.waitingRoomWelcomeNote : ""
    readonly property int maximumNoteLength: 300

    objectName: "listSubViewWaitingRoomCustomize"
    title: I18n.dTr("waitingroom", "tr_edit_welcome_text")

    Flickable {
        id: flickable
        objectName: "waitingRoomCustomizeFlickable"
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: flickable.width
            leftPadding: DesignTokens.sizeSpacingSmall
            rightPadding: DesignTokens.sizeSpacingSmall
            spacing: DesignTokens.sizeSpacingXSmall

            readonly property real innerWidth: width - leftPadding - rightPadding

            TextH4 {
                width: column.innerWidth
                wrapMode: Text.Wrap
                text: I18n.dTr("waitingroom", "tr_about_welcome_text")
            }

            TextSecondary {
                width: column.innerWidth
                wrapMode: Text.Wrap
                size: DesignTokens.sizeFontSmall
                text: I18n.dTr("waitingroom", "tr_welcome_text_description")
            }

            ListItemTextUpdate {
                id: editor
                objectName: "waitingRoomWelcomeNoteEditor"
                width: column.innerWidth
                maxCharactersCount: root.maximumNoteLength
                placeholder: I18n.dTr("waitingroom", "tr_welcome_text_placeholder")
                remoteText: root.remoteNote
                onSave: function (text) {
                    if (root.clientService)
                        root.clientService.waitingRoomWelcomeNote = text
                }
            }

            // The editor's conflict message takes the room of one spacing.
            Item {
                width: 1
                height: editor.updateConflictErrorMessage === "" ? DesignTokens.sizeSpacingXSmall : 0
            }

            TextH4 {
                width: column.innerWidth
                text: I18n.dTr("waitingroom", "tr_preview")
            }

            Item {
                width: column.innerWidth
                height: 240

                WaitingViewInfo {
                    id: preview
                    objectName: "waitingRoomNotePreview"
                    color: DesignTokens.colorBackgroundBase
                    customMessageText: editor.inputText !== "" ? editor.inputText
                                                               : I18n.dTr("waitingroom", "tr_preview_welcome_note_placeholder")
                }
            }
        }
    }
}
