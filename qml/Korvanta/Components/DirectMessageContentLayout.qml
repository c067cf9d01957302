import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The frame of the short-message views: an optional back button beside a centred title, the
// view's content, and an accent footer button.
FocusScope {
    id: root

    enum MessageType {
        SendMsgToUser,
        ReplyToUser,
        SendMsgToCurrentRoom,
        SendMsgToSubroom
    }

    property int messageType: DirectMessageContentLayout.MessageType.SendMsgToUser
    default property alias content: contentColumn.data
    readonly property alias backButton: backButton
    readonly property alias title: titleText
    readonly property alias footerButton: footerButton
    readonly property alias contentColumn: contentColumn

    implicitWidth: DesignTokens.sizeWidthMessageCardBase
    implicitHeight: visible ? column.implicitHeight : 0
    Keys.onBackPressed: function (event) {
        if (backButton.visible) {
            event.accepted = true
            backButton.clicked()
        }
    }

    Column {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: DesignTokens.sizeSpacingSmall
        anchors.rightMargin: DesignTokens.sizeSpacingSmall
        spacing: DesignTokens.sizeSpacingSmall
        topPadding: DesignTokens.sizeSpacingSmall
        bottomPadding: DesignTokens.sizeSpacingSmall

        Item {
            width: parent.width
            height: Math.max(titleText.visible ? titleText.implicitHeight : 0,
                             backButton.visible ? backButton.height : 0)
            // From the title's text, not its visibility: a layout created hidden would otherwise
            // keep its header hidden for good once shown.
            visible: titleText.text !== "" || backButton.visible

            ButtonRoundBack {
                id: backButton

                objectName: "directMessageBackButton"
                visible: false
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
            }

            Text {
                id: titleText

                readonly property real sideInset: backButton.visible ? backButton.width + DesignTokens.sizeSpacingXSmall : 0

                objectName: "directMessageTitle"
                anchors.verticalCenter: parent.verticalCenter
                x: sideInset
                width: parent.width - 2 * sideInset
                visible: text !== ""
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                size: DesignTokens.sizeFontMedium
                weight: DesignTokens.weightFontMedium
            }
        }

        Column {
            id: contentColumn

            width: parent.width
            spacing: DesignTokens.sizeSpacingSmall
        }

        ButtonAccent {
            id: footerButton

            objectName: "directMessageFooterButton"
            anchors.horizontalCenter: parent.horizontalCenter
            height: DesignTokens.sizeHeightButtonLarge
            preferredWidth: DesignTokens.sizeWidthButtonMinWidthXLarge
            leftPadding: DesignTokens.sizeSpacingMedium
            rightPadding: DesignTokens.sizeSpacingMedium
        }
    }
}
