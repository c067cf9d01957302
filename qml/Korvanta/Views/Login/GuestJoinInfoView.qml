import QtQuick
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// Tells a guest how to join: by opening the invitation link, which reaches the client as a
// launch link. The page only instructs.
ListSubView {
    id: root

    objectName: "guestJoinInfoView"

    showTitleInHeader: false

    Column {
        id: column
        width: parent ? parent.width : 0
        padding: DesignTokens.sizeSpacingSmall
        spacing: DesignTokens.sizeSpacingSmall

        TextH3 {
            objectName: "guestJoinInfoTitle"
            width: column.width - 2 * column.padding
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: I18n.dTr("entry", "tr_guest_join_info_title")
        }

        Rectangle {
            width: column.width - 2 * column.padding
            height: instruction.implicitHeight + 2 * DesignTokens.sizeSpacingSmall
            radius: DesignTokens.sizeRadiusSmall
            color: DesignTokens.colorBackgroundInfobox

            RichText {
                id: instruction
                objectName: "guestJoinInfoInstruction"
                anchors.fill: parent
                anchors.margins: DesignTokens.sizeSpacingSmall
                richText: I18n.dTr("entry", "tr_guest_join_info_instruction")
            }
        }
    }

    footer: Column {
        width: parent ? parent.width : 0
        padding: DesignTokens.sizeSpacingSmall
        spacing: DesignTokens.sizeSpacingXSmall

        DividerFullBleed {
            width: parent.width - 2 * parent.padding
            visible: root.autoSizeHeight
        }

        TextSecondary {
            anchors.horizontalCenter: parent.horizontalCenter
            text: I18n.dTr("entry", "tr_need_help")
        }

        TextLink {
            objectName: "guestJoinInfoSupportCenter"
            anchors.horizontalCenter: parent.horizontalCenter
            linkText: I18n.dTr("entry", "tr_open_support_center")
            onClicked: ExternalLink.supportCenter(ExternalLink.supportFirstStepsJoinAnKorvantaRoom)
        }
    }
}
