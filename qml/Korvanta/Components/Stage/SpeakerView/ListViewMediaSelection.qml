import QtQuick
import Korvanta.Components.Stage
import Korvanta.UIKit

// The list of everything shared in the room, one entry per sharer, for choosing what to watch.
Column {
    id: root

    property bool onStage: false
    property bool allowMediaPopoutContextMenu: false
    readonly property QtObject userMediaSelector: typeof app !== "undefined" && app ? app.userMediaSelector : null

    objectName: "listViewMediaSelection"
    spacing: 1

    Repeater {
        model: root.userMediaSelector ? root.userMediaSelector.model : null

        ListItemMediaShare {
            width: root.width
            user: model.user
            index: model.index
            style: root.onStage ? ComponentStyle.ListItem.Stage : ComponentStyle.ListItem.Base
            allowPopoutContextMenu: root.allowMediaPopoutContextMenu
        }
    }
}
