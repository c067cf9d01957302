import QtQuick
import Quintel as Q
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The room's groups, each with its people; the same list shows the waiting room's groups.
ListItemColumn {
    id: root

    property QtObject model: null
    property real defaultControlHeight: DesignTokens.sizeHeightButtonMedium
    property bool displayDivider: false
    property int filterFlagsUserPresence: UserProxyModel.FilterFlagsUserPresenceInRoom
    property bool includeSpectators: {
        const settings = typeof app !== "undefined" && app ? app.settings : null
        return !!settings && !!settings.showSpectatorsOnSidebar && settings.showSpectatorsOnSidebar.value === true
    }
    property real itemHeight: DesignTokens.sizeHeightListItemXxSmall

    objectName: "listItemColumnParticipantList"

    // One pool of person rows for all the groups: a person who changes groups keeps a made row.
    ParticipantRowPool {
        id: sharedRowPool
        rowWidth: root.width
        rowHeight: root.itemHeight
        clientService: App.clientService
        alwaysShowSecondaryControls: Q.Platform.primaryInputDeviceTouch
        defaultControlHeight: root.defaultControlHeight
    }

    Repeater {
        model: root.model
        delegate: ListItemRoomSubroom {
            required property var model
            subroom: model.subroom !== undefined ? model.subroom : null
            objectName: "subroom_" + subroomId
            width: root.width
            defaultControlHeight: root.defaultControlHeight
            itemHeight: root.itemHeight
            includeSpectators: root.includeSpectators
            filterFlagsUserPresence: root.filterFlagsUserPresence
            displayDivider: root.displayDivider
            rowPool: sharedRowPool
        }
    }
}
