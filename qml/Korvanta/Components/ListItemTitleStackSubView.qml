import QtQuick
import Quintel.Accessibility
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The title bar of a sub-view: a round back button on the left and the title; with a centred
// title the right side keeps the back button's width, so the title stays centred.
ListItemTitle {
    id: item

    readonly property alias buttonBack: buttonBack

    signal goBack()

    centeredTitle: false
    contentLeftMargin: 0
    preferredHeight: DesignTokens.sizeHeightListItemMedium
    primaryText.size: DesignTokens.sizeFontMedium
    showDivider: text !== ""

    Keys.onPressed: event => {
        if (QuintelAccessibility.keyInteract.indexOf(event.key) >= 0 && !event.isAutoRepeat) {
            event.accepted = true
            item.goBack()
        }
    }

    ButtonRoundBack {
        id: buttonBack
        parent: item.primary
        anchors.centerIn: parent
        onClicked: item.goBack()
    }

    Item {
        parent: item.secondary
        visible: item.centeredTitle
        width: item.primary.width
        height: 1
        LayoutMirroring.enabled: true
    }
}
