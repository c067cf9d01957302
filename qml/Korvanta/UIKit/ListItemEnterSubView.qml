import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A row that opens a sub-view: a chevron at its end, an optional icon in front.
ListItemTwoLine {
    id: item

    property alias icon: leadingIcon

    interactive: true
    contentLeftMargin: 0
    primaryText.weight: DesignTokens.weightFontMedium
    Accessible.name: I18n.dTr("control", "tr_open") + ": " + text
    displayPrimaryPreferred: String(leadingIcon.source) !== ""

    Icon {
        id: leadingIcon
        parent: item.primary
        anchors.centerIn: parent
        color: DesignTokens.colorIconSecondary
    }

    Icon {
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        source: Icons.iconChevronRight
        color: DesignTokens.colorIconSecondary
    }
}
