import QtQuick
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

    Icon {
        objectName: "directMessageSendStatusGraphic"
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        size: DesignTokens.sizeHeightButtonXxLarge
        source: "qrc:/qt/qml/Korvanta/Assets/Feedback/fb_success.svg"
        color: DesignTokens.colorIconFeedbackInfo
    }
}
