import QtQuick
import QtQuick.Templates as T
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The transcription panel's page: the view's heading, the spoken text newest last, the control
// bar, and the empty state while there is nothing to read or the reader sits in a breakout group.
ListSubView {
    id: root

    property int viewType: TranscriptionViewType.Type.Transcription
    property QtObject manager: App.transcriptionManager ? App.transcriptionManager : null
    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property bool inLobby: App.subroomModel ? App.subroomModel.isInLobby === true : false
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

    readonly property bool hasRows: !!model && (model.size !== undefined ? model.size > 0 : model.count > 0)
    readonly property bool listEmpty: {
        if (!hasRows)
            return true
        if (viewType === TranscriptionViewType.Type.DigitalInterpreter)
            return !manager || !manager.translationLanguageModel
                   || !manager.translationLanguageModel.contains(manager.userSpokenLanguage)
        if (viewType === TranscriptionViewType.Type.Translation)
            return !manager || manager.translationLanguage === "-" || manager.translationLanguage === ""
        return false
    }
    readonly property bool serviceActive: !!manager && manager.active === true
    // The first state that applies.
    readonly property string contentState: hasRows && !serviceActive ? "non_empty_inactive"
                                           : !inLobby ? "in_breakout_group"
                                           : listEmpty ? "empty_list" : ""
    readonly property bool emptyStateShown: listEmpty || !inLobby
    readonly property bool listShown: inLobby && !listEmpty

    signal goToAvailableDILanguagesList()
    signal goToAvailableTranslationLanguagesList()
    signal goToRoomTranscriptionLanguagesOptions()

    objectName: "listSubViewTranscriptionContent"
    showHeader: false
    active: true

    Item {
        id: body

        readonly property bool followNewest: internal.atStart

        QtObject {
            id: internal

            property bool atStart: true
        }

        Loader {
            id: header

            anchors.left: parent.left
            anchors.right: parent.right
            sourceComponent: root.viewType === TranscriptionViewType.Type.DigitalInterpreter ? interpreterHeader
                             : root.viewType === TranscriptionViewType.Type.Translation ? translationHeader
                             : transcriptionHeader
        }

        Component {
            id: transcriptionHeader
            ListItemTranscriptionHeader {
                manager: root.manager
                inLobby: root.inLobby
            }
        }

        Component {
            id: interpreterHeader
            ListItemDigInterpreterHeader {
                manager: root.manager
                selfUser: root.selfUser
                inLobby: root.inLobby
                parentHeight: body.height
            }
        }

        Component {
            id: translationHeader
            ListItemTranslationHeader {
                manager: root.manager
                selfUser: root.selfUser
                inLobby: root.inLobby
                parentHeight: body.height
            }
        }

        Item {
            id: stoppedLine

            objectName: "transcriptionStoppedLine"
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: visible ? DesignTokens.sizeHeightInputMedium : 0
            visible: root.contentState === "non_empty_inactive"

            Divider {
                anchors.top: parent.top
                width: parent.width
            }

            Text {
                objectName: "transcriptionStoppedText"
                anchors.centerIn: parent
                text: root.viewType === TranscriptionViewType.Type.Translation
                      ? I18n.dTr("transcription", "tr_translation stopped")
                      : I18n.dTr("transcription", "tr_transcription_stopped")
                textFormat: Text.PlainText
                color: DesignTokens.colorFontSecondary
                size: DesignTokens.sizeFontSmall
            }

            Divider {
                anchors.bottom: parent.bottom
                width: parent.width
            }
        }

        ListView {
            id: list

            objectName: "transcriptionList"
            anchors.top: stoppedLine.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: controls.visible ? controls.top : parent.bottom
            anchors.margins: DesignTokens.sizeSpacingXSmall
            clip: true
            spacing: DesignTokens.sizeSpacingXSmall
            verticalLayoutDirection: ListView.BottomToTop
            visible: root.listShown
            model: root.model
            T.ScrollBar.vertical: ScrollBarStyled {
                onPressedChanged: {
                    if (!pressed)
                        internal.atStart = list.atYBeginning
                }
            }
            onMovementEnded: internal.atStart = list.atYBeginning
            onContentHeightChanged: {
                if (internal.atStart && !list.moving)
                    list.positionViewAtBeginning()
            }
            onVisibleChanged: {
                if (visible) {
                    internal.atStart = true
                    list.positionViewAtBeginning()
                }
            }

            delegate: Item {
                id: row

                // The chat models name their one role "chat".
                required property QtObject chat
                readonly property bool hidden: controls.hideSelfUserText && !!chat && !!root.selfUser
                                               && chat.fromUserId === root.selfUser.id

                objectName: "transcriptionRow"
                width: list.width
                // A hidden line gives back the spacing too, so no gap remains.
                height: hidden ? -list.spacing : message.height
                visible: !hidden

                ListItemTranscriptionMessage {
                    id: message

                    width: parent.width
                    height: implicitHeight
                    chat: row.chat
                }
            }
        }

        PanelFadeout {
            anchors.top: list.top
            width: list.width
            show: list.visible && !list.atYEnd
        }

        PanelFadeout {
            anchors.bottom: list.bottom
            width: list.width
            invert: true
            show: list.visible && !list.atYBeginning
        }

        EmptyStateTranscription {
            objectName: "transcriptionEmptyState"
            anchors.centerIn: parent
            width: parent.width - 2 * DesignTokens.sizeSpacingMedium
            viewType: root.viewType
            manager: root.manager
            selfUser: root.selfUser
            inLobby: root.inLobby
            show: root.emptyStateShown
        }

        MenuTranscriptionControls {
            id: controls

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: implicitHeight
            viewType: root.viewType
            manager: root.manager
            selfUser: root.selfUser
            model: root.model
            show: root.contentState !== "in_breakout_group"
            onGoToAvailableDILanguagesList: root.goToAvailableDILanguagesList()
            onGoToAvailableTranslationLanguagesList: root.goToAvailableTranslationLanguagesList()
            onGoToRoomTranscriptionLanguagesOptions: root.goToRoomTranscriptionLanguagesOptions()
        }
    }
}
