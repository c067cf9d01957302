import QtQuick
import qtvexo 1.0

// The stage's video list: in a room with alphabetical video sorting by name, otherwise in order of
// arrival on the stage; people on coffee break leave it while the user hides them.
UserProxyModelBase {
    readonly property QtObject _mainWindow: (typeof app !== "undefined" && app) || null
    readonly property QtObject _room: (_mainWindow && _mainWindow.currentRoom) || null
    readonly property bool _hideOnBreakUsers: {
        const settings = _mainWindow ? _mainWindow.settings : null
        return !!settings && !!settings.hideOnBreakUsers && !!settings.hideOnBreakUsers.value
    }

    filterFlagsUserAttribute: _hideOnBreakUsers ? UserProxyModel.FilterFlagsUserAttributeIsNotOnBreak
                                                : UserProxyModel.FilterFlagsUserAttributeNone
    sortType: _room && _room.sortVideoGridAlphabetically ? UserSortProxyModel.SortName
                                                         : UserSortProxyModel.SortStageAppearanceTime
}
