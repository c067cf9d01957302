.pragma library

// Whether the main window's feature access offers the room lists' tree.
function treeFeatureAvailable(mainWindow) {
    return !!mainWindow && !!mainWindow.uiFeatureAccessManager
            && mainWindow.uiFeatureAccessManager.featureRoomListTreeViewAvailable === true
}

// Whether a room list laid out by `setting` (a setting holding a LayoutTypes.Layout value) shows
// the tree (`treeValue`, LayoutTypes.Tree): only where the tree is offered and the setting asks
// for it; otherwise the folder browser, a stored grid included.
function showTree(mainWindow, setting, treeValue) {
    return treeFeatureAvailable(mainWindow) && !!setting && setting.value === treeValue
}
