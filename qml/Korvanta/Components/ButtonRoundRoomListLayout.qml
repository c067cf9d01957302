import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.UIKit

// Switches a room list between the folder browser and the tree. Any value other than the list
// layout (a stored grid, say) counts as "not the list" and turns into the list.
ButtonRound {
    id: root

    // A setting holding a LayoutTypes.Layout value.
    property QtObject setting: null

    readonly property bool _isList: !!setting && setting.value === LayoutTypes.List

    objectName: "buttonRoundRoomListLayout"
    flat: true
    icon.source: _isList ? Icons.iconAccountTree : Icons.iconList
    text: _isList ? I18n.dTr("app", "tr_tree_layout") : I18n.dTr("app", "tr_list_layout")
    visible: typeof app !== "undefined" && !!app && !!app.uiFeatureAccessManager
             && app.uiFeatureAccessManager.featureRoomListTreeViewAvailable === true
    onClicked: {
        if (setting)
            setting.value = LayoutTypes.toggle(setting.value, LayoutTypes.List, LayoutTypes.Tree)
    }
}
