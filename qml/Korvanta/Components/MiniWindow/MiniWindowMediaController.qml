import QtQuick
import qtvexo

// The mini window's own choice of shared medium, apart from the stage's: nothing is picked by
// itself. suspend() puts the choice aside (the control-only window shows no medium), resume()
// brings it back; when the last medium ends the choice is gone.
Item {
    id: root

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property UserSelector userMediaSelector: selector
    readonly property bool showMedia: selector.selectedUser !== null
    readonly property int mediaCount: selector.model ? selector.model.size : 0
    readonly property bool mediaAvailable: mediaCount > 0
    property QtObject __suspendedUser: null

    function suspend() {
        __suspendedUser = selector.selectedUser
        selector.deselectUser()
    }

    function resume() {
        const user = __suspendedUser
        __suspendedUser = null
        if (user)
            selector.selectUser(user)
    }

    visible: false

    onMediaAvailableChanged: {
        if (mediaAvailable)
            return
        __suspendedUser = null
        selector.deselectUser()
    }

    UserSelector {
        id: selector
        autoSelectUser: false
        model: root.mainWindow && root.mainWindow.userMediaSelectorProxyModel
               ? root.mainWindow.userMediaSelectorProxyModel : null
    }
}
