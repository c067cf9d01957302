import QtQuick
import qtvexo

// One group of a directory room, with the people in that group.
ListItemPlatformRoom {
    id: root

    objectName: "listItemPlatformSubroom"
    subroomFilterId: subroom ? subroom.id : "invalid"
    showMoreOptionsButton: false
    text: {
        const main = typeof app !== "undefined" && app ? app : null
        if (main && main.getSubroomName)
            return main.getSubroomName(subroom, room)
        return subroom && room ? App.resolveSubroomName(subroom, room.name) : ""
    }
}
