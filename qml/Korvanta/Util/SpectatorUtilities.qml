import QtQml
import qtvexo 1.0

// The spectators of the self user's group. The user list is fed only while the current room
// allows spectators, so every count is 0 otherwise.
QtObject {
    id: root

    readonly property QtObject currentRoom: typeof app !== "undefined" && app ? app.currentRoom : null
    readonly property bool spectatorFeatureEnabledInRoom: currentRoom !== null && currentRoom.allowSpectators === true
    readonly property QtObject selfUser: App.userModel ? App.userModel.self : null

    readonly property int spectatorCountWithoutSelf: spectatorFeatureEnabledInRoom ? spectators.size : 0
    readonly property int spectatorCount: spectatorFeatureEnabledInRoom
        ? spectatorCountWithoutSelf + (selfUser && selfUser.spectator ? 1 : 0) : 0

    readonly property UserProxyModel spectators: UserProxyModel {
        sourceModel: root.spectatorFeatureEnabledInRoom ? App.userModel : null
        filterFlagsUserType: UserProxyModel.FilterFlagsUserTypeSpectator
        filterSubroomId: root.selfUser ? root.selfUser.subroomId : ""
        excludeSelf: true
        sortOrder: Qt.AscendingOrder
    }
}
