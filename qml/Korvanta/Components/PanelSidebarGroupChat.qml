import QtQuick
import Quintel
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The group chat of the own group: the messages, newest at the bottom, over a multi-line input
// with a send button. A send stays pending until the service reports its status, so a double
// Enter sends once; a reconnection ends a send whose status will never come.
Item {
    id: root

    readonly property string title: I18n.dTr("chat", "tr_group_chat")
    property QtObject clientService: App.clientService
    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property var chatModel: typeof app !== "undefined" && app ? app.groupChatMasterProxyModel : null
    property string roomName: typeof app !== "undefined" && app && app.currentRoom ? app.currentRoom.name : ""
    property string groupName: ""
    property bool selfUserInLobby: true
    property bool sendPending: false
    readonly property bool chatAllowed: !!selfUser && selfUser.chatAllowed !== false
    readonly property bool hasMessages: !!chatModel && chatModel.size > 0
    // The empty state's description: the room, and the group unless the user is in the lobby.
    readonly property string emptyStateDescription: roomName + (!selfUserInLobby && groupName !== ""
                                                                ? " • " + groupName : "")
    readonly property string inputText: input.input.text
    readonly property bool textTooLong: !!clientService && !clientService.canSendChat(inputText)
    readonly property bool textSendable: !textTooLong && inputText.trim() !== ""
    readonly property alias listView: list
    readonly property alias textInput: input
    readonly property alias sendButton: sendButton
    readonly property alias contextMenu: contextMenu

    // The input text with any pending input-method text inserted at the cursor.
    function composedText() {
        const edit = input.input
        const preedit = edit.preeditText ? edit.preeditText : ""
        if (preedit === "")
            return edit.text
        return edit.text.slice(0, edit.cursorPosition) + preedit + edit.text.slice(edit.cursorPosition)
    }

    function send() {
        if (sendPending)
            return
        const text = composedText()
        const trimmed = text.trim()
        if (trimmed === "") {
            input.input.clear()
            return
        }
        if (!clientService || !clientService.canSendChat(text)) {
            console.warn("the text is too long and cannot be sent")
            return
        }
        if (!selfUser) {
            console.warn("cannot send message yet because we have no selfUser")
            return
        }
        if (!selfUser.subroomId) {
            console.warn("cannot send message yet because we have no subroomId")
            return
        }
        if (clientService.sendChat(trimmed, selfUser.id, selfUser.subroomId)) {
            sendPending = true
            list.positionViewAtBeginning()
        } else {
            console.error("failed to sendChat message")
        }
    }

    objectName: "panelSidebarGroupChat"
    Component.onDestruction: visible = false
    onVisibleChanged: {
        if (!visible)
            return
        list.positionViewAtBeginning()
        if (Platform.primaryInputDeviceMouse)
            focusTimer.restart()
    }
    onChatAllowedChanged: {
        if (!chatAllowed)
            input.input.clear()
    }

    Connections {
        target: root.clientService
        ignoreUnknownSignals: true

        function onSendChatStatus(success) {
            root.sendPending = false
            if (success)
                input.input.clear()
        }
        function onConnectedChanged() {
            if (root.clientService.connected) {
                root.sendPending = false
                input.input.clear()
            }
        }
    }

    // About four frames, so that a closing menu has released the focus first.
    Timer {
        id: focusTimer

        interval: 134
        onTriggered: input.input.forceActiveFocus()
    }

    DialogChatContext {
        id: contextMenu

        selfUser: root.selfUser
        chatModel: root.chatModel
        onCopyChatHistory: {
            if (root.chatModel && root.chatModel.copyChatHistoryToClipboard)
                root.chatModel.copyChatHistoryToClipboard()
            close()
        }
    }

    MouseArea {
        id: listArea

        objectName: "panelSidebarGroupChatListArea"
        anchors.fill: list
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        pressAndHoldInterval: 500
        onPressed: function (mouse) {
            if (Platform.primaryInputDeviceMouse) {
                input.input.forceActiveFocus()
                if (mouse.button === Qt.RightButton)
                    contextMenu.openAtItem(listArea, Qt.point(mouse.x, mouse.y))
            }
        }
        onDoubleClicked: function (mouse) {
            if (!Platform.primaryInputDeviceMouse)
                contextMenu.openAtItem(listArea, Qt.point(mouse.x, mouse.y))
        }
        onPressAndHold: function (mouse) {
            if (!Platform.primaryInputDeviceMouse)
                contextMenu.openAtItem(listArea, Qt.point(mouse.x, mouse.y))
        }
    }

    ListView {
        id: list

        objectName: "panelSidebarGroupChatList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: inputRow.top
        anchors.topMargin: DesignTokens.sizeSpacingSmall
        visible: root.hasMessages
        clip: true
        verticalLayoutDirection: ListView.BottomToTop
        model: root.chatModel
        delegate: ListItemGroupChatMessage {
            id: messageItem

            // The chat models name their one role "chat".
            required property QtObject chat

            chatMsg: chat
            x: DesignTokens.sizeSpacingSmall
            width: list.width - 2 * DesignTokens.sizeSpacingSmall
            selfUserId: root.selfUser ? root.selfUser.id : ""
            onRelativeCursorRectangleYChanged: function (relativeY) {
                // Scroll by the overshoot when the selection cursor leaves the view.
                const top = messageItem.y + relativeY
                if (top < list.contentY)
                    list.contentY = top
                else if (top > list.contentY + list.height)
                    list.contentY = top - list.height
            }
        }
    }

    PanelFadeout {
        objectName: "panelSidebarGroupChatFadeout"
        anchors.bottom: inputRow.top
        width: list.width
        invert: true
        show: list.visible && !list.atYBeginning
    }

    Item {
        id: inputRow

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: DesignTokens.sizeSpacingSmall
        height: input.height

        TextFieldMultiline {
            id: input

            readonly property bool multiLine: input.input.lineCount > 1

            objectName: "panelSidebarGroupChatInput"
            anchors.left: parent.left
            anchors.right: sendButton.left
            anchors.rightMargin: DesignTokens.sizeSpacingXSmall
            height: Math.round(Math.min(root.height * 0.5,
                                        Math.max(input.input.contentHeight + DesignTokens.sizeSpacingSmall,
                                                 DesignTokens.sizeHeightInputMedium)))
            enabled: root.chatAllowed
            background.radius: multiLine ? DesignTokens.sizeRadiusLarge : DesignTokens.sizeRadiusInputRound
            colorBorder.focused: DesignTokens.colorBorderInputHover
            widthBorderFocused: DesignTokens.sizeBorderInputBase
            placeholder.text: root.chatAllowed ? I18n.dTr("chat", "tr_type_message_to_group")
                                               : I18n.dTr("chat", "tr_chat_disabled")
            displayError: root.textTooLong
            error.text: root.textTooLong ? I18n.dTr("chat", "tr_message_invalid") : ""
            onAccepted: function (event) {
                root.send()
            }
        }

        ButtonRound {
            id: sendButton

            objectName: "panelSidebarGroupChatSend"
            anchors.right: parent.right
            anchors.verticalCenter: input.multiLine ? undefined : input.verticalCenter
            anchors.bottom: input.multiLine ? input.bottom : undefined
            type: ComponentStyle.ButtonType.Accent
            size: DesignTokens.sizeHeightInputMedium
            icon.source: Icons.iconSend
            text: I18n.dTr("chat", "tr_send_message")
            enabled: root.chatAllowed && root.textSendable
            onClicked: root.send()
        }
    }
}
