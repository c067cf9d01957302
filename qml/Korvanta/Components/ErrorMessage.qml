import QtQuick
import Quintel as Q
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A red box with an error icon and a rich text, announced to screen readers whenever its text
// turns non-empty. Without a text it takes no space.
Column {
    id: root

    objectName: "errorMessage"

    // Rich text; links are drawn in the text's own colour and reported through linkActivated.
    property string text: ""
    readonly property alias errorText: errorText
    // The text as a screen reader reads it: the rich text's plain form.
    readonly property string plainText: plainForm.length > 0 ? plainForm.getText(0, plainForm.length) : ""
    // Where the message is read out: the main window's screen-reader announcements.
    property QtObject announcements: typeof app !== "undefined" && app ? app.accessibleAnnouncements : null

    signal linkActivated(string link)

    visible: root.text !== ""
    height: root.visible ? implicitHeight : 0
    width: parent ? parent.width : implicitWidth
    spacing: 0

    onPlainTextChanged: {
        if (root.plainText !== "" && root.announcements)
            root.announcements.announce(root.plainText)
    }

    // Qt's own rich-text reading gives the plain text; never shown.
    TextEdit {
        id: plainForm
        visible: false
        textFormat: TextEdit.RichText
        text: root.text
    }

    SpacingXSmall {}

    Rectangle {
        id: box
        width: root.width
        height: Math.max(DesignTokens.sizeHeightInputLarge, errorText.implicitHeight + DesignTokens.sizeSpacingSmall)
        radius: DesignTokens.sizeRadiusInputMedium
        color: DesignTokens.colorFeedbackDangerBase

        Icon {
            id: icon
            anchors.left: parent.left
            anchors.leftMargin: DesignTokens.sizeSpacingSmall
            anchors.verticalCenter: parent.verticalCenter
            source: Icons.iconError
            color: DesignTokens.colorBaseWhite
            size: DesignTokens.sizeIconSmall
        }

        RichText {
            id: errorText
            objectName: "errorMessageText"
            anchors.left: icon.right
            anchors.leftMargin: DesignTokens.sizeSpacingXSmall
            anchors.right: parent.right
            anchors.rightMargin: DesignTokens.sizeSpacingSmall
            anchors.verticalCenter: parent.verticalCenter
            color: DesignTokens.colorBaseWhite
            linkColor: DesignTokens.colorBaseWhite
            richText: root.text
            onLinkActivated: link => root.linkActivated(link)
        }
    }
}
