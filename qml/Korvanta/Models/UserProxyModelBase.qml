import QtQuick
import qtvexo 1.0

// The people who may speak or show video on the self user's side of the waiting-room door, in the
// self user's subroom, by name; spectators may be added.
UserProxyModel {
    id: model

    property bool includeSpectators: false
    property bool includeSpectatorsWithRaisedHand: false
    property bool includeSpectatorsWithMediaShareActive: false
    // While true the model has no source: it shows nothing and costs nothing.
    property bool detachSourceModel: false

    readonly property QtObject _self: App.userModel ? App.userModel.self : null

    filterFlagsUserType: includeSpectators
                         ? UserProxyModel.FilterFlagsUserTypeNone
                         : UserProxyModel.FilterFlagsUserTypeParticipant
                           | (includeSpectatorsWithRaisedHand ? UserProxyModel.FilterFlagsUserTypeSpectatorWithRaisedHand : 0)
                           | (includeSpectatorsWithMediaShareActive ? UserProxyModel.FilterFlagsUserTypeSpectatorWithMediaShareActive : 0)
    filterFlagsUserPresence: _self && _self.inWaitingRoom ? UserProxyModel.FilterFlagsUserPresenceInWaitingRoom
                                                          : UserProxyModel.FilterFlagsUserPresenceInRoom
    filterSubroomId: _self ? _self.subroomId : ""
    sortType: UserSortProxyModel.SortName
    sortOrder: Qt.AscendingOrder
    sourceModel: detachSourceModel ? null : App.userModel
}
