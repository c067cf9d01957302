import QtQml

// The number of waiting users who want to enter one group, for the waiting room's admit items.
// An empty group id keeps the last count.
QtObject {
    id: root

    property string subroomId: ""
    readonly property QtObject model: typeof app !== "undefined" && app ? app.waitingUserSubroomModel : null
    readonly property int userCount: internal.count

    readonly property QtObject internal: QtObject {
        property int count: 0
    }

    function update() {
        if (subroomId === "" || !model)
            return
        const users = model.getUsersForSubroomId(subroomId)
        internal.count = users ? users.length : 0
    }

    onSubroomIdChanged: update()
    onModelChanged: update()
    Component.onCompleted: update()

    readonly property Connections modelConnections: Connections {
        target: root.model
        function onUsersChanged() { root.update() }
    }
}
