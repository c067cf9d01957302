import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The note that sharing one application's sound takes the sound of all its windows; closed once,
// it stays away.
Rectangle {
    id: root

    readonly property var __settings: typeof app !== "undefined" && app ? app.settings : null

    objectName: "infoMessageMediaShareAppSelection"
    color: DesignTokens.colorBackgroundInfobox
    radius: DesignTokens.sizeRadiusSmall
    implicitHeight: Math.max(infoText.implicitHeight, closeButton.height) + 2 * DesignTokens.sizeSpacingXSmall

    Icon {
        id: infoIcon
        anchors.left: parent.left
        anchors.leftMargin: DesignTokens.sizeSpacingXSmall
        anchors.verticalCenter: parent.verticalCenter
        source: Icons.iconInfo
        color: DesignTokens.colorIconSecondary
    }

    Text {
        id: infoText
        anchors.left: infoIcon.right
        anchors.right: closeButton.left
        anchors.margins: DesignTokens.sizeSpacingXSmall
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        size: DesignTokens.sizeFontSmall
        text: I18n.dTr("mediashare", "tr_info_message_app_share_sound")
    }

    ButtonRoundClose {
        id: closeButton
        objectName: "buttonCloseAppShareSoundInfo"
        anchors.right: parent.right
        anchors.rightMargin: DesignTokens.sizeSpacingXxSmall
        anchors.verticalCenter: parent.verticalCenter
        onClicked: {
            if (root.__settings)
                root.__settings.showAppAudioShareInfo.value = false
        }
    }
}
