import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A transcription sidebar panel: the spoken text of one view, and the language lists the control
// bar's menu leads to. Hidden, it returns to the text.
PanelSidebarBase {
    id: root

    property int viewType: TranscriptionViewType.Type.Transcription
    readonly property Item stackView: contentLoader.item ? contentLoader.item.stack : null

    objectName: "panelSidebarTranscriptionBase"
    topPadding: DesignTokens.sizeSpacingXSmall

    content: Item {
        id: body

        readonly property alias stack: stack

        onVisibleChanged: {
            if (!visible)
                stack.popToRoot(false)
        }

        StackView {
            id: stack

            anchors.fill: parent
            rootView: contentView

            ListSubViewTranscriptionContent {
                id: contentView

                viewType: root.viewType
                onGoToAvailableDILanguagesList: stack.push(interpreterLanguages)
                onGoToAvailableTranslationLanguagesList: stack.push(translationLanguages)
                onGoToRoomTranscriptionLanguagesOptions: stack.push(roomLanguages)
            }

            ListSubViewTranscriptionLanguages {
                id: roomLanguages

                onGoBack: stack.pop()
            }

            ListSubViewDigitalInterpreterLanguages {
                id: interpreterLanguages

                onGoBack: stack.pop()
            }

            ListSubViewTranslationLanguages {
                id: translationLanguages

                onGoBack: stack.pop()
            }
        }
    }
}
