import QtQuick
import Quintel
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// Writes one short message to a person, a reply, or a message to one or all groups. A send that
// the service refuses keeps the text and reports nothing as sent.
DirectMessageContentLayout {
    id: root

    property QtObject user: null
    property QtObject subroom: null
    property QtObject messageToReply: null
    property QtObject clientService: App.clientService
    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property string roomName: typeof app !== "undefined" && app && app.currentRoom ? app.currentRoom.name : ""
    readonly property alias textField: field
    readonly property alias sendTimer: sendTimer
    readonly property bool chatAllowed: !!selfUser && selfUser.chatAllowed !== false
    readonly property string fieldText: field.input.text
    readonly property bool overLimit: !!clientService && !clientService.canSendChat(fieldText)
    readonly property bool overSoftLimit: fieldText.length > 160
    property string subroomName: subroom ? (App.resolveSubroomName ? App.resolveSubroomName(subroom, roomName)
                                                                            : String(subroom.name)) : ""

    signal messageSent(QtObject message)

    // Shown by a stack, the view hands the focus straight to its field (not first to its back
    // button, which screen readers would announce on the way).
    readonly property bool autoFocusAllowed: true
    function focusFirstInContent() {
        field.input.forceActiveFocus()
    }

    function clearTextField() {
        field.input.clear()
    }

    function escapeHtml(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }

    function composedText() {
        const edit = field.input
        const preedit = edit.preeditText ? edit.preeditText : ""
        if (preedit === "")
            return edit.text
        return edit.text.slice(0, edit.cursorPosition) + preedit + edit.text.slice(edit.cursorPosition)
    }

    // Calls the service for the kind; true when the service took the message.
    function sendToRecipient(text) {
        if (!clientService || !selfUser)
            return false
        switch (messageType) {
        case DirectMessageContentLayout.MessageType.SendMsgToUser:
            return !!user && clientService.sendDirectMsgToUser(text, selfUser.id, user.id)
        case DirectMessageContentLayout.MessageType.ReplyToUser:
            return !!messageToReply && clientService.sendDirectMsgToUser(text, selfUser.id, messageToReply.fromUserId)
        case DirectMessageContentLayout.MessageType.SendMsgToCurrentRoom:
            return clientService.sendDirectMsgToCurrentRoom(text, selfUser.id)
        case DirectMessageContentLayout.MessageType.SendMsgToSubroom:
            return !!subroom && clientService.sendDirectMsgToSubroom(text, selfUser.id, subroom.id)
        }
        return false
    }

    function send() {
        if (sendTimer.running)
            return
        const text = composedText()
        if (!clientService || !clientService.canSendChat(text))
            return
        const trimmed = text.trim()
        if (trimmed === "") {
            clearTextField()
            return
        }
        if (!sendToRecipient(trimmed)) {
            console.error("failed to send direct message")
            return
        }
        if (messageType === DirectMessageContentLayout.MessageType.ReplyToUser && messageToReply)
            messageToReply.replied = true
        sendTimer.arm(100)
    }

    objectName: "directMessageComposeView"
    backButton.visible: true
    title.text: {
        switch (messageType) {
        case DirectMessageContentLayout.MessageType.SendMsgToUser:
            return I18n.dTr("chat", "tr_short_message_to_user_compose_title").arg(escapeHtml(user ? user.name : ""))
        case DirectMessageContentLayout.MessageType.ReplyToUser:
            return I18n.dTr("chat", "tr_reply_to").arg(escapeHtml(messageToReply ? messageToReply.fromDisplayName : ""))
        case DirectMessageContentLayout.MessageType.SendMsgToCurrentRoom:
            return I18n.dTr("chat", "tr_short_message_to_room_compose_title")
        case DirectMessageContentLayout.MessageType.SendMsgToSubroom:
            return I18n.dTr("chat", "tr_short_message_to_group_compose_title").arg(escapeHtml(subroomName))
        }
        return ""
    }
    footerButton.text: messageType === DirectMessageContentLayout.MessageType.ReplyToUser
                       ? I18n.dTr("chat", "tr_send_reply") : I18n.dTr("chat", "tr_send")
    footerButton.icon.source: Icons.iconSend
    footerButton.enabled: chatAllowed && !overLimit && fieldText.trim() !== ""
    footerButton.busy: sendTimer.running
    footerButton.onClicked: send()
    onChatAllowedChanged: {
        if (!chatAllowed)
            clearTextField()
    }

    // Real time: the guard is a pause the user sees.
    WallClockTimer {
        id: sendTimer

        onElapsed: {
            root.messageSent(null)
            root.clearTextField()
        }
    }

    TextFieldMultiline {
        id: field

        objectName: "directMessageComposeField"
        width: parent ? parent.width : 0
        height: DesignTokens.sizeHeightDirectMessageTextFieldMedium
        targetHeight: DesignTokens.sizeHeightDirectMessageTextFieldMedium
        // A disabled editor that is no longer visible stops listening to the clipboard first.
        enabled: visible && root.chatAllowed
        inputAllowLineBreaks: false
        placeholder.text: root.chatAllowed ? I18n.dTr("chat", "tr_type_message") : I18n.dTr("chat", "tr_chat_disabled")
        accessiblePlaceholder: I18n.dTr("chat", "tr_type_message_to").arg(root.user ? root.user.name : root.subroomName)
        displayError: root.overLimit || root.overSoftLimit
        colorError: root.overLimit ? DesignTokens.colorFeedbackDangerBase : DesignTokens.colorFeedbackWarningBase
        error.text: displayError ? I18n.dTr("chat", "tr_message_invalid") : ""
        onAccepted: function (event) {
            root.send()
        }
    }
}
