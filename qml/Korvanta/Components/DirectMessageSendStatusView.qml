import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The confirmation after a short message was sent. A reply's confirmation closes by itself,
// so it shows neither back nor close button.
DirectMessageContentLayout {
    id: root

    readonly property bool isReply: messageType === DirectMessageContentLayout.MessageType.ReplyToUser

    objectName: "directMessageSendStatusView"
    backButton.visible: !isReply
    title.text: isReply ? I18n.dTr("chat", "tr_your_reply_was_sent") : I18n.dTr("chat", "tr_your_message_was_sent")
    footerButton.visible: !isReply
    footerButton.text: I18n.dTr("control", "tr_close")
    // Shown by a stack, the view hands the focus to its Close button, so that Enter closes it (the
    // back button, first in the tab order, would otherwise take the key and go back).
    readonly property bool autoFocusAllowed: true
    function focusFirstInContent() {
        if (footerButton.visible)
            footerButton.forceActiveFocus()
        else
            root.forceActiveFocus()
    }

    Keys.onPressed: function (event) {
        if ((event.key === Qt.Key_Enter || event.key === Qt.Key_Return) && !event.isAutoRepeat
                && footerButton.visible) {
            event.accepted = true
            footerButton.clicked()
        }
    }

    Item {
        width: parent ? parent.width : 0
        height: DesignTokens.sizeSpacingXSmall
        visible: !root.isReply
    }

    Q.SVG {
        objectName: "directMessageSendStatusGraphic"
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        width: DesignTokens.sizeHeightButtonXxLarge
        height: DesignTokens.sizeHeightButtonXxLarge
        source: "qrc:/qt/qml/Korvanta/Assets/Feedback/fb_success.svg"
        colorize: true
        color: DesignTokens.colorIconFeedbackInfo
    }
}
