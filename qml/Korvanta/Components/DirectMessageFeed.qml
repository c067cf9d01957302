import QtQuick
import Quintel
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The received short messages as a stack of cards over the stage, newest at the bottom. A click
// selects (expands) a card; Reply slides a small composer up over the feed, which confirms the
// reply and closes itself after 1300 ms.
Item {
    id: root

    property var model: typeof app !== "undefined" && app ? app.directMessageProxyModel : null
    property QtObject messageModel: App.directMessageModel
    property QtObject clientService: App.clientService
    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property QtObject selectedMessage: null
    property string replyText: ""
    readonly property bool hasMessages: !!model && (model.size !== undefined ? model.size > 0 : list.count > 0)
    readonly property alias listView: list
    readonly property alias replyPanel: replyPanel
    readonly property alias replyStack: replyStack
    readonly property alias closeTimer: closeTimer

    function select(message) {
        if (selectedMessage === message) {
            selectedMessage = null
            return
        }
        replyText = ""
        selectedMessage = message
    }

    function openReply() {
        if (selectedMessage)
            state = "show_reply"
    }

    function closeReply() {
        state = hasMessages ? "show_message_list" : ""
    }

    function deleteMessage(message) {
        if (selectedMessage === message)
            selectedMessage = null
        if (messageModel && message)
            messageModel.deleteMsg(message.id)
    }

    // Scrolls so that the card is wholly visible.
    function revealItem(item) {
        if (!item)
            return
        const top = item.y
        const bottom = item.y + item.height
        if (top < list.contentY && item.height <= list.height)
            list.contentY = top
        else if (bottom > list.contentY + list.height)
            list.contentY = bottom - list.height
    }

    objectName: "directMessageFeed"
    width: DesignTokens.sizeWidthMessageCardBase
    state: hasMessages ? "show_message_list" : ""
    onHasMessagesChanged: {
        if (state !== "show_reply")
            state = hasMessages ? "show_message_list" : ""
    }
    states: [
        State {
            name: "show_reply"
        },
        State {
            name: "show_message_list"
        }
    ]

    ListView {
        id: list

        property bool stickToEnd: true

        objectName: "directMessageFeedList"
        anchors.fill: parent
        verticalLayoutDirection: ListView.BottomToTop
        spacing: DesignTokens.sizeSpacingXSmall
        displayMarginBeginning: DesignTokens.sizeSpacingSmall
        displayMarginEnd: DesignTokens.sizeSpacingSmall
        interactive: contentHeight > height
        visible: opacity > 0
        opacity: root.state === "show_message_list" ? 1 : 0
        model: root.model
        onMovementEnded: stickToEnd = atYBeginning
        onContentHeightChanged: {
            if (stickToEnd && !moving)
                positionViewAtBeginning()
        }

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }
        Behavior on contentY {
            enabled: !list.moving
            NumberAnimation {
                duration: DesignTokens.timeDurationSlow
            }
        }

        delegate: Item {
            id: cardItem

            // The chat models name their one role "chat".
            required property QtObject chat
            readonly property QtObject chatMsg: chat
            property bool closing: false

            objectName: "directMessageFeedCard"
            width: list.width
            height: card.height

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onClicked: root.select(cardItem.chatMsg)
                // A quick second click toggles again instead of being lost as a double click.
                onDoubleClicked: root.select(cardItem.chatMsg)
            }

            PanelDirectMessagePreview {
                id: card

                // Narrower than a card only in a narrow window.
                width: Math.min(DesignTokens.sizeWidthMessageCardBase, cardItem.width)
                message: cardItem.chatMsg
                expanded: root.selectedMessage === cardItem.chatMsg
                selfUser: root.selfUser
                onHeightAnimationFinished: {
                    if (expanded)
                        root.revealItem(cardItem)
                }
                onActiveFocusChanged: {
                    if (activeFocus)
                        root.revealItem(cardItem)
                }
                closeButton.onClicked: cardItem.close()
                actionButton.onClicked: {
                    root.selectedMessage = cardItem.chatMsg
                    root.openReply()
                }
                Keys.onDeletePressed: cardItem.close()
            }

            // Slides the card down by its height while fading it out, then deletes the message.
            SequentialAnimation {
                id: closeAnimation

                ParallelAnimation {
                    NumberAnimation {
                        target: card
                        property: "y"
                        to: card.height
                        duration: DesignTokens.timeDurationNormal
                    }
                    NumberAnimation {
                        target: card
                        property: "opacity"
                        to: 0
                        duration: DesignTokens.timeDurationNormal
                    }
                }
                ScriptAction {
                    script: root.deleteMessage(cardItem.chatMsg)
                }
            }

            function close() {
                if (closing)
                    return
                closing = true
                closeAnimation.start()
            }
        }
    }

    // The panel draws the popup background and shadow; the views lie over it, outside the
    // panel's own content structure, which would size and clip them.
    Item {
        id: replyPanel

        readonly property bool shown: root.state === "show_reply"

        objectName: "directMessageFeedReplyPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: shown ? 0 : -height
        height: replyStack.currentView ? replyStack.currentView.implicitHeight : 0
        visible: opacity > 0
        opacity: shown ? 1 : 0
        scale: shown ? 1 : DesignTokens.scaleAnimationMessageCardStart
        onShownChanged: {
            if (shown) {
                composer.textField.input.text = root.replyText
                return
            }
            closeTimer.stop()
            replyStack.popToRoot(false)
        }

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }
        Behavior on anchors.bottomMargin {
            NumberAnimation {
                duration: DesignTokens.timeDurationSlow
            }
        }
        Behavior on scale {
            NumberAnimation {
                duration: DesignTokens.timeDurationSlow
            }
        }

        Panel {
            anchors.fill: parent
            background.color: DesignTokens.colorBackgroundPanelSelectMenu
            elevation: 3
        }

        StackView {
            id: replyStack

            width: replyPanel.width
            rootView: composer

            DirectMessageComposeView {
                id: composer

                objectName: "directMessageFeedComposer"
                width: replyStack.width
                messageType: DirectMessageContentLayout.MessageType.ReplyToUser
                messageToReply: root.selectedMessage
                clientService: root.clientService
                selfUser: root.selfUser
                backButton.onClicked: root.closeReply()
                onFieldTextChanged: {
                    if (replyPanel.shown)
                        root.replyText = fieldText
                }
                onMessageSent: {
                    root.replyText = ""
                    replyStack.push(sendStatus)
                    closeTimer.arm(1300)
                }
            }

            DirectMessageSendStatusView {
                id: sendStatus

                objectName: "directMessageFeedSendStatus"
                width: replyStack.width
                messageType: DirectMessageContentLayout.MessageType.ReplyToUser
                backButton.onClicked: replyStack.popToRoot()
            }
        }
    }

    // The reply's confirmation closes the panel by itself.
    WallClockTimer {
        id: closeTimer

        onElapsed: {
            root.selectedMessage = null
            root.closeReply()
        }
    }
}
