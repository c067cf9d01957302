import QtQuick
import qtvexo 1.0

// Everyone in the waiting room, whichever subroom they wait for, in order of arrival.
UserProxyModel {
    filterFlagsUserPresence: UserProxyModel.FilterFlagsUserPresenceInWaitingRoom
    filterFlagsUserType: UserProxyModel.FilterFlagsUserTypeNone
    interpretersAlwaysOnTop: false
    sortType: UserSortProxyModel.SortStageAppearanceTime
    sortOrder: Qt.AscendingOrder
    sourceModel: App.userModel
}
