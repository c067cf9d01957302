import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The licences of the parts korvanta is built from. A single-line entry that opens the page outside the client.
ListItemAccordionSingleLine {
    id: item

    objectName: "listItemExternalLinkAppendix2"
    width: parent ? parent.width : 0
    interactive: true
    isLinkToExternal: true
    preferredHeight: DesignTokens.sizeHeightListItemXxSmall
    text: I18n.dTr("app", "tr_terms_appendix2")
    onClicked: ExternalLink.termsAppendix2()

    Icon {
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        size: DesignTokens.sizeIconSmall
        source: Icons.iconOpenInNew
        color: DesignTokens.colorIconSecondary
    }
}
