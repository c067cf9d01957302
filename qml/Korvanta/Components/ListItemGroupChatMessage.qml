import QtQuick
import QtQuick as QQ
import Quintel
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// One message of the group chat: a header for the first message of a sender's group, then the
// bubble. The body is the message's html, which the chat model has already escaped and in which
// only web and mail links are marked up; links open through the external-link rule.
Column {
    id: root

    property QtObject chatMsg: null
    property string selfUserId: typeof app !== "undefined" && app && app.selfUser ? app.selfUser.id : ""
    property QtObject settings: typeof app !== "undefined" && app ? app.settings : null
    property QtObject notificationManager: App.notificationManager
    // The copy notification's context, made with the first copy of a message.
    property QtObject notificationContext: null
    readonly property bool ownMessage: !!chatMsg && chatMsg.fromUserId !== "" && chatMsg.fromUserId === selfUserId
    readonly property bool showHeader: !!chatMsg && chatMsg.firstInGroup
    readonly property real fontFactor: {
        const chat = settings && settings.fontScaleFactorChat ? Number(settings.fontScaleFactorChat.value) : -1
        if (chat > 0)
            return chat
        const base = settings && settings.fontScaleFactor ? Number(settings.fontScaleFactor.value) : 1
        return base > 0 ? base : 1
    }
    readonly property string timeText: chatMsg && chatMsg.timestamp
                                       ? new Date(chatMsg.timestamp).toLocaleTimeString(Qt.locale(), Locale.ShortFormat) : ""
    readonly property alias bubble: bubble
    // The selectable text edit of the body, null while the plain label shows the body.
    property Item bodyEdit: null
    // The body as it shows now: the selectable text edit once made, else the plain label.
    readonly property Item bodyText: bodyEdit ? bodyEdit : bodyLabel
    readonly property real bubbleTopPadding: DesignTokens.sizeSpacingXSmall
    // The lines of the text as written: every line break of the text is one in the body.
    readonly property int writtenLineCount: chatMsg ? chatMsg.text.split("\n").length : 1
    // A text that needs no markup (no links, nothing to escape, no line breaks) and has single
    // spaces between its words shows the same as plain text as it does as rich text, and plain
    // text is much cheaper to make: there is no markup to parse. Any other white space (runs,
    // ends, tabs) keeps the rich text's rules.
    readonly property bool plainBody: !!chatMsg && chatMsg.html === chatMsg.text && /^\S+( \S+)*$/.test(chatMsg.text)
    // A plain body shows as a label until the user can select in it: the pointer over the bubble,
    // a press on it or the focus on it makes the selectable text edit, which then stays. A text
    // with markup has its text edit from the start (its links are live).
    property bool selectionWanted: false
    readonly property bool bodyEditWanted: !plainBody || selectionWanted

    // Makes the text edit when the body needs it and drops it when it no longer does.
    function updateBodyEdit() {
        if (bodyEditWanted && !bodyEdit) {
            bodyEdit = bodyEditComponent.createObject(bubble)
        } else if (!bodyEditWanted && bodyEdit) {
            bodyEdit.destroy()
            bodyEdit = null
        }
    }

    signal relativeCursorRectangleYChanged(real relativeCursorRectangleY)

    objectName: "listItemGroupChatMessage"
    topPadding: showHeader ? DesignTokens.sizeSpacingXSmall : DesignTokens.sizeSpacingXxSmall
    onBodyEditWantedChanged: updateBodyEdit()
    Component.onCompleted: updateBodyEdit()

    // A message fades in as it is made.
    NumberAnimation on opacity {
        from: 0
        to: 1
        duration: DesignTokens.timeDurationNormal
    }

    Component {
        id: notificationContextComponent

        NotificationContext {
            name: "chat"
        }
    }

    // The name and time are made for the messages that show them only.
    Loader {
        id: header

        objectName: "listItemGroupChatMessageHeader"
        visible: root.showHeader
        width: root.width
        height: visible ? DesignTokens.sizeSpacingMedium : 0
        active: root.showHeader
        sourceComponent: Item {
            Text {
                id: nameText

                objectName: "listItemGroupChatMessageName"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - timeLabel.implicitWidth - DesignTokens.sizeSpacingSmall)
                visible: !root.ownMessage
                text: root.chatMsg ? root.chatMsg.fromDisplayName : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                LayoutMirroring.enabled: false
                color: DesignTokens.colorFontSecondary
                size: DesignTokens.sizeFontSmall * root.fontFactor
                weight: DesignTokens.weightFontMedium
            }

            Text {
                id: timeLabel

                objectName: "listItemGroupChatMessageTime"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.timeText
                textFormat: Text.PlainText
                color: DesignTokens.colorFontHint
                size: DesignTokens.sizeFontXSmall * root.fontFactor
            }
        }
    }

    Rectangle {
        id: bubble

        readonly property real maxWidth: root.width - (root.width < 320 ? 0 : DesignTokens.sizeSpacingMedium)
        readonly property real textPadding: DesignTokens.sizeSpacingSmall
        // The text's width on one line per written line: a text that had to wrap is wider than
        // the bubble's room; otherwise its widest line, which the wrapped layout already measured.
        // (Asking the body for its unwrapped width would lay the text out twice more.)
        readonly property bool textWrapped: root.bodyText.lineCount > root.writtenLineCount
        readonly property real naturalTextWidth: textWrapped ? Infinity : root.bodyText.contentWidth

        objectName: "listItemGroupChatMessageBubble"
        x: root.ownMessage ? root.width - width : 0
        width: Math.ceil(Math.min(naturalTextWidth + 2 * textPadding, maxWidth))
        height: root.bodyText.implicitHeight
        radius: DesignTokens.sizeRadiusLarge
        color: root.ownMessage ? DesignTokens.colorBackgroundPanelChatBubbleSelfBase
                               : DesignTokens.colorBackgroundPanelChatBubbleOtherBase
        activeFocusOnTab: true
        Accessible.role: Accessible.StaticText
        Accessible.name: I18n.dTr("chat", "tr_chat_message_from").arg(root.chatMsg ? root.chatMsg.fromDisplayName : "")
                         .arg(root.timeText) + ", " + (root.chatMsg ? root.chatMsg.text : "")

        // Copies the plain text of the whole message.
        function copyMessage() {
            if (!root.chatMsg)
                return
            QuintelUtils.copyToClipboard(root.chatMsg.text)
            if (!root.notificationManager)
                return
            if (!root.notificationContext)
                root.notificationContext = notificationContextComponent.createObject(root)
            root.notificationManager.notify(root.notificationContext, NotificationInfo.Priority_Default,
                                            I18n.dTr("infomessage", "tr_message_copied"), "")
        }

        onActiveFocusChanged: {
            if (activeFocus)
                root.selectionWanted = true
        }
        Keys.onPressed: function (event) {
            if (event.matches(StandardKey.Copy)) {
                event.accepted = true
                copyMessage()
            }
        }

        // Swallows the clicks so that the list behind does not open its menu. The pointer coming
        // over the bubble or a press on it makes the body selectable.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            hoverEnabled: root.plainBody && !root.selectionWanted
            onEntered: root.selectionWanted = true
            onPressed: root.selectionWanted = true
        }

        // What a plain body looks like in the text edit, without the cost of one.
        QQ.Text {
            id: bodyLabel

            objectName: "listItemGroupChatMessageLabel"
            x: bubble.textPadding
            width: Math.max(0, bubble.maxWidth - 2 * bubble.textPadding)
            visible: !root.bodyEdit
            topPadding: root.bubbleTopPadding
            bottomPadding: DesignTokens.sizeSpacingXSmall
            textFormat: QQ.Text.PlainText
            wrapMode: QQ.Text.Wrap
            text: root.plainBody ? root.chatMsg.text : ""
            color: root.ownMessage ? DesignTokens.colorBaseWhite : DesignTokens.colorFontPrimary
            // The text edit's font and rendering.
            font.family: SystemFont.fontFamily
            font.hintingPreference: SystemFont.fontHinting
            font.weight: QQ.Font.Normal
            font.pixelSize: DesignTokens.sizeFontMedium * root.fontFactor
            renderType: SystemFont.renderType
            // What the text edit tells assistive technology.
            QQ.Accessible.role: QQ.Accessible.EditableText
            QQ.Accessible.name: text
            QQ.Accessible.multiLine: lineCount > 1
            QQ.Accessible.ignored: !visible
        }

        Component {
            id: bodyEditComponent

            TextEdit {
                id: body

                objectName: "listItemGroupChatMessageBody"
                // The side padding is the body's place in the bubble, not its own padding: a text edit
                // with side padding lays its text out again on every size update.
                x: bubble.textPadding
                width: Math.max(0, bubble.maxWidth - 2 * bubble.textPadding)
                topPadding: root.bubbleTopPadding
                bottomPadding: DesignTokens.sizeSpacingXSmall
                readOnly: true
                selectByMouse: true
                persistentSelection: false
                textFormat: root.plainBody ? TextEdit.PlainText : TextEdit.RichText
                wrapMode: TextEdit.Wrap
                // Only a text with links needs the style rule (parsing it is not free).
                text: {
                    if (root.plainBody)
                        return root.chatMsg.text
                    const html = root.chatMsg ? root.chatMsg.html : ""
                    return html.indexOf("<a ") < 0 ? html : "<style>a { color: " + linkColor + "; }</style>" + html
                }
                color: root.ownMessage ? DesignTokens.colorBaseWhite : DesignTokens.colorFontPrimary
                selectionColor: root.ownMessage ? DesignTokens.colorBackgroundPanelChatBubbleSelfTextSelection
                                                : DesignTokens.colorBackgroundPanelChatBubbleOtherTextSelection
                font.pixelSize: DesignTokens.sizeFontMedium * root.fontFactor
                onLinkActivated: function (link) {
                    ExternalLink.openUrl(link)
                }
                onCursorRectangleChanged: {
                    if (selectedText === "")
                        return
                    let y = cursorRectangle.y
                    if (cursorRectangle.y <= topPadding)
                        y -= DesignTokens.sizeSpacingXSmall + topPadding
                    else if (cursorRectangle.y + cursorRectangle.height >= height - bottomPadding)
                        y += DesignTokens.sizeSpacingXSmall + bottomPadding
                    root.relativeCursorRectangleYChanged(bubble.y + y)
                }

                // Rich text takes the link colour from a style rule, not from the item.
                readonly property string linkColor: root.ownMessage ? DesignTokens.colorBaseWhite : DesignTokens.colorFontLinkAccent

                // The copy menu acts on selected text only: it is made with the first selection and
                // then kept.
                property bool clipboardActionsNeeded: false
                onSelectedTextChanged: {
                    if (selectedText !== "")
                        clipboardActionsNeeded = true
                }

                Loader {
                    anchors.fill: parent
                    active: body.clipboardActionsNeeded
                    sourceComponent: TextClipboardActions {
                        target: body
                    }
                }
            }
        }
    }
}
