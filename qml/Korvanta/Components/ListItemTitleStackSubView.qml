import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The title row of a settings sub-view: a back button at the left and, while the title is centred,
// an empty area of the same width at the right, so that the title stays in the middle.
ListItemTitle {
    id: item

    property alias buttonBack: backButton

    signal goBack()

    centeredTitle: false
    contentLeftMargin: 0
    keyboardInteractionEnabled: true
    preferredHeight: DesignTokens.sizeHeightListItemMedium
    primaryText.size: DesignTokens.sizeFontMedium
    showDivider: text !== ""

    onKeyInteractPressed: function (event) {
        if (event)
            event.accepted = true
        item.goBack()
    }

    ButtonRoundBack {
        id: backButton
        objectName: "buttonBackStackSubView"
        parent: item.primary
        anchors.centerIn: parent
        onClicked: item.goBack()
    }

    // Mirrors the primary area, laid out from the right edge.
    Item {
        objectName: "secondaryAreaStackSubView"
        parent: item.secondary
        width: item.primary.width
        height: item.primary.height
        visible: item.centeredTitle
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
    }
}
