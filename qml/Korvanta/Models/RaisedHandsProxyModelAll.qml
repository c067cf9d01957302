import QtQuick
import qtvexo 1.0

// The raised hands of the self user's subroom, the self user's included.
RaisedHandsProxyModel {
    readonly property QtObject _self: App.userModel ? App.userModel.self : null

    filterSubroomId: _self ? _self.subroomId : ""
    sortOrder: Qt.AscendingOrder
    sourceModel: App.userModel
}
