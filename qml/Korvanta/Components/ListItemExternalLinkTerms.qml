import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The terms and conditions. A single-line entry that opens the page outside the client.
ListItemAccordionSingleLine {
    id: item

    objectName: "listItemExternalLinkTerms"
    width: parent ? parent.width : 0
    interactive: true
    isLinkToExternal: true
    preferredHeight: DesignTokens.sizeHeightListItemXxSmall
    text: I18n.dTr("setting", "tr_terms_of_use")
    onClicked: ExternalLink.terms()

    Icon {
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        size: DesignTokens.sizeIconSmall
        source: Icons.iconOpenInNew
        color: DesignTokens.colorIconSecondary
    }
}
