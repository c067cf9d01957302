import QtQuick
import Quintel
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// One received short message as a card: sender line, time, replied mark and close button over
// the body; expanded, a Reply button. The body is the model's escaped html (only web and mail
// links marked up); links open through the external-link rule.
Panel {
    id: root

    property QtObject message: null
    property bool expanded: false
    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property QtObject settings: typeof app !== "undefined" && app ? app.settings : null
    readonly property bool allowReply: !!selfUser && selfUser.chatAllowed !== false
    readonly property alias actionButton: replyButton
    readonly property alias closeButton: closeButton
    readonly property alias bodyText: body
    readonly property alias senderText: sender
    readonly property bool replyAreaOpen: expanded && allowReply
    readonly property real fontFactor: {
        const chat = settings && settings.fontScaleFactorChat ? Number(settings.fontScaleFactorChat.value) : -1
        if (chat > 0)
            return chat
        const base = settings && settings.fontScaleFactor ? Number(settings.fontScaleFactor.value) : 1
        return base > 0 ? base : 1
    }
    readonly property string senderLine: {
        if (!message)
            return ""
        switch (message.subType) {
        case ChatMsgType.ToGroup:
            return I18n.dTr("chat", "tr_message_preview_from_user_to_group").arg(message.fromDisplayName)
        case ChatMsgType.ToRoom:
            return I18n.dTr("chat", "tr_message_preview_from_user_to_room").arg(message.fromDisplayName)
        }
        return message.fromDisplayName
    }

    signal heightAnimationFinished()

    objectName: "panelDirectMessagePreview"
    width: DesignTokens.sizeWidthMessageCardBase
    implicitHeight: cardColumn.implicitHeight
    height: implicitHeight
    elevation: 2

    HoverHandler {
        id: hover
    }

    Column {
        id: cardColumn

        width: parent.width
        padding: DesignTokens.sizeSpacingSmall
        spacing: DesignTokens.sizeSpacingXSmall

        Item {
            width: cardColumn.width - 2 * cardColumn.padding
            height: Math.max(sender.implicitHeight, infoRow.height)

            Text {
                id: sender

                objectName: "panelDirectMessagePreviewSender"
                // The whole info row is reserved so the name does not re-wrap when the close
                // button shows.
                width: parent.width - infoRow.fullWidth - DesignTokens.sizeSpacingXSmall
                text: root.senderLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                weight: DesignTokens.weightFontMedium
            }

            Row {
                id: infoRow

                readonly property real fullWidth: repliedIcon.width + timeLabel.implicitWidth + closeButton.width + 2 * spacing

                anchors.right: parent.right
                spacing: DesignTokens.sizeSpacingXxSmall

                Icon {
                    id: repliedIcon

                    objectName: "panelDirectMessagePreviewReplied"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !!root.message && root.message.replied
                    size: DesignTokens.sizeIconSmall
                    source: Icons.iconReplied
                    color: DesignTokens.colorIconSecondary
                }

                Text {
                    id: timeLabel

                    anchors.verticalCenter: parent.verticalCenter
                    text: root.message && root.message.timestamp
                          ? new Date(root.message.timestamp).toLocaleTimeString(Qt.locale(), Locale.ShortFormat) : ""
                    textFormat: Text.PlainText
                    color: DesignTokens.colorFontHint
                    size: DesignTokens.sizeFontXSmall
                }

                ButtonRoundClose {
                    id: closeButton

                    objectName: "panelDirectMessagePreviewClose"
                    anchors.verticalCenter: parent.verticalCenter
                    size: DesignTokens.sizeHeightButtonXSmall
                    iconSize: DesignTokens.sizeIconXSmall
                    opacity: hover.hovered || !Platform.deviceDesktop || root.activeFocus || closeButton.activeFocus
                             || replyButton.activeFocus ? 1 : 0
                    enabled: opacity > 0
                }
            }
        }

        // Text, not an editor: it takes a press only on a link, so a click elsewhere selects the card.
        Text {
            id: body

            readonly property string linkColor: root.settings && root.settings.darkTheme && root.settings.darkTheme.value
                                                ? "#ffffff" : String(DesignTokens.colorFontLinkAccent)

            objectName: "panelDirectMessagePreviewBody"
            width: cardColumn.width - 2 * cardColumn.padding
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            size: DesignTokens.sizeFontMedium * root.fontFactor
            text: root.message ? "<style>a { color: " + linkColor + "; }</style>" + root.message.html : ""
            onLinkActivated: function (link) {
                ExternalLink.openUrl(link)
            }
        }

        Item {
            id: replyArea

            objectName: "panelDirectMessagePreviewReplyArea"
            width: cardColumn.width - 2 * cardColumn.padding
            height: root.replyAreaOpen ? replyButton.height + DesignTokens.sizeSpacingXSmall : 0
            clip: true

            Behavior on height {
                SequentialAnimation {
                    NumberAnimation {
                        duration: DesignTokens.timeDurationNormal
                    }
                    ScriptAction {
                        script: root.heightAnimationFinished()
                    }
                }
            }

            ButtonAccent {
                id: replyButton

                objectName: "panelDirectMessagePreviewReply"
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                height: DesignTokens.sizeHeightButtonLarge
                preferredWidth: DesignTokens.sizeWidthButtonMinWidthXLarge
                icon.source: Icons.iconReply
                text: I18n.dTr("chat", "tr_reply")
                enabled: root.replyAreaOpen
            }
        }
    }

    // A click anywhere on the card gives it the focus and passes on to the owner (the feed selects).
    backgroundLayer: MouseArea {
        width: root.width
        height: root.height
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: root.allowReply ? Qt.PointingHandCursor : Qt.ArrowCursor
        onPressed: function (mouse) {
            root.forceActiveFocus()
            mouse.accepted = false
        }
    }
}
