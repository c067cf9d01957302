import QtQuick as QQ
import Quintel
import Korvanta.UIKit
import Korvanta.Style.Tokens

// The quick setup's headline over the name of the room being entered. Screen readers hear both
// in the headline; the room name line itself stays silent.
QQ.Column {
    id: title

    readonly property string headline: I18n.dTr("entry", "tr_quick_setup_headline")
    property string roomName

    function focusHeadline() {
        headlineText.forceActiveFocus(QQ.Qt.OtherFocusReason)
    }

    spacing: 0

    TextH2 {
        id: headlineText
        objectName: "quickSetupHeadline"
        width: title.width
        text: title.headline
        weight: DesignTokens.weightFontNormal
        horizontalAlignment: QQ.Text.AlignHCenter
        wrapMode: QQ.Text.Wrap
        activeFocusOnTab: true
        QQ.Accessible.name: title.headline + ": " + title.roomName
    }

    SpacingSmall {}

    TextH2 {
        id: roomNameText
        objectName: "quickSetupRoomName"
        width: title.width
        text: title.roomName
        horizontalAlignment: QQ.Text.AlignHCenter
        elide: QQ.Text.ElideMiddle
        accessible: false
    }
}
