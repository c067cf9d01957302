import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The footer of the network views: the question for help and the link to the page on system and
// network requirements; the using view's children follow below.
Column {
    id: footer

    default property alias extraData: extras.data

    objectName: "footerNetworkError"
    width: parent ? parent.width : 0
    spacing: DesignTokens.sizeSpacingXSmall
    bottomPadding: DesignTokens.sizeSpacingSmall

    data: [
        DividerFullBleed {
            width: footer.width
        },
        TextSecondary {
            objectName: "footerNetworkErrorNeedHelp"
            width: footer.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: I18n.dTr("control", "tr_need_help")
        },
        TextLink {
            objectName: "footerNetworkErrorSupportLink"
            width: footer.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            linkText: "<u>" + I18n.dTr("networkerror", "tr_network_support") + "</u>"
            onClicked: ExternalLink.supportCenter(ExternalLink.supportSystemAndNetworkRequirements)
        },
        Column {
            id: extras
            width: footer.width
            spacing: DesignTokens.sizeSpacingXSmall
        }
    ]
}
