import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Components

// The title of a device page: back, the centred title and description, and a round button that
// switches between the grid and the list.
ListItemTitleStackSubView {
    id: root

    property int layoutType: LayoutTypes.Grid

    signal toggleLayout()

    centeredTitle: true
    preferredHeight: layoutType === LayoutTypes.List ? DesignTokens.sizeHeightListItemSmall : DesignTokens.sizeHeightListItemLarge
    secondaryText.visible: layoutType !== LayoutTypes.List

    ButtonRound {
        objectName: "buttonToggleDeviceLayout"
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        flat: true
        icon.source: root.layoutType === LayoutTypes.Grid ? Icons.iconReorder : Icons.iconApps
        text: root.layoutType === LayoutTypes.Grid ? I18n.dTr("mediashare", "tr_list_layout")
                                                   : I18n.dTr("mediashare", "tr_grid_layout")
        onClicked: root.toggleLayout()
    }
}
