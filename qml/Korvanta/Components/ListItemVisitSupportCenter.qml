import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The way to the support centre's web site.
ListItemTwoLine {
    id: item

    objectName: "listItemVisitSupportCenter"
    width: parent ? parent.width : 0
    interactive: true
    isLinkToExternal: true
    contentLeftMargin: 0
    primaryText.weight: DesignTokens.weightFontMedium
    text: I18n.dTr("control", "tr_visit_support_center")
    onClicked: ExternalLink.supportCenter()

    Icon {
        parent: item.primary
        anchors.centerIn: parent
        source: Icons.iconContactSupport
        color: DesignTokens.colorIconSecondary
    }
    Icon {
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        source: Icons.iconOpenInNew
        color: DesignTokens.colorIconSecondary
    }
}
