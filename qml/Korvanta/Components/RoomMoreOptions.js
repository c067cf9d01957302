.pragma library

// The room details dialog's first tab, the room's groups.
var roomDetailGroupsTab = 0

// What a room row's more-options button does in the home lists: toggle the shared room menu at
// the button where the list offers it, else show the room's details on its groups tab.
function trigger(mainWindow, room, button, allowContextMenu) {
    if (!mainWindow || !room)
        return
    if (allowContextMenu) {
        const menu = mainWindow.dialogRoomContext
        if (!menu)
            return
        if (menu.isOpen && menu.targetItem === button)
            menu.close()
        else
            menu.open(room, button)
        return
    }
    mainWindow.openRoomDetailsDialog(room, roomDetailGroupsTab)
}
