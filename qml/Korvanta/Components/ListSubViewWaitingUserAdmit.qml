import QtQuick
import QtQml
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The moderators' admit list: the waiting people, each to select and admit, "Select all", the
// button that admits everyone selected, and the waiting room's switch and options below.
ListSubView {
    id: root

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    property QtObject model: _main ? _main.waitingNonAdminProxyModel || null : null
    property QtObject clientService: App.clientService
    readonly property bool waitingRoomEnabled: !!clientService && clientService.waitingRoomEnabled === true
    readonly property int rowCount: model ? model.size : 0
    readonly property bool denseLayout: height < 500

    // The selected people's ids, each at most once.
    property var selectedIds: []
    readonly property bool allSelected: rowCount > 0 && selectedIds.length === rowCount

    // What the empty state says, by whether the waiting room is on.
    readonly property string emptyStateTitle: waitingRoomEnabled
                                              ? I18n.dTr("waitingroom", "tr_waiting_room_empty_enabled_title")
                                              : I18n.dTr("waitingroom", "tr_waiting_room_empty_disabled_title")
    readonly property string emptyStateDescription: waitingRoomEnabled
                                                    ? I18n.dTr("waitingroom", "tr_waiting_room_empty_enabled_description")
                                                    : I18n.dTr("waitingroom", "tr_waiting_room_empty_disabled_description")

    signal goToWaitingRoomCustomMessage()
    signal goToWaitingUserJoin()

    // Only a connected person, or one on a break, can be selected and admitted.
    function userCanBeAdmitted(user) {
        return !!user && (user.state === UserState.Connected || user.state === UserState.OnBreak)
    }

    function isSelected(userId) {
        return selectedIds.indexOf(userId) >= 0
    }

    function select(userId) {
        if (userId === "" || isSelected(userId))
            return
        selectedIds = selectedIds.concat([userId])
    }

    function deselect(userId) {
        if (!isSelected(userId))
            return
        selectedIds = selectedIds.filter(function (id) { return id !== userId })
    }

    function toggleChecked(user) {
        if (!user)
            return
        if (isSelected(user.id))
            deselect(user.id)
        else
            select(user.id)
    }

    function toggleSelectAll() {
        if (allSelected) {
            selectedIds = []
            return
        }
        let ids = selectedIds.slice()
        for (let i = 0; i < watchers.count; ++i) {
            const watcher = watchers.objectAt(i)
            const user = watcher ? watcher.user : null
            if (userCanBeAdmitted(user) && ids.indexOf(user.id) < 0)
                ids.push(user.id)
        }
        selectedIds = ids
    }

    // The selection is emptied at once, also when the platform refuses the move afterwards.
    function admitSelected() {
        const ids = selectedIds
        selectedIds = []
        if (ids.length === 0 || !clientService)
            return
        clientService.moveUsersToLobby(ids)
    }

    objectName: "listSubViewWaitingUserAdmit"
    title: I18n.dTr("waitingroom", "tr_waiting_room_control")

    // Every waiting person is watched, also those scrolled out of the list's view: a person whose
    // state leaves the admissible ones drops out of the selection.
    readonly property Instantiator _watchers: Instantiator {
        id: watchers
        model: root.model
        delegate: QtObject {
            required property var model
            readonly property QtObject user: model.user !== undefined ? model.user : null
            readonly property int state: user ? user.state : UserState.Unknown
            onStateChanged: {
                if (user && !root.userCanBeAdmitted(user))
                    root.deselect(user.id)
            }
        }
    }

    readonly property Connections _removals: Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onUserAboutToBeRemoved(user) {
            if (user)
                root.deselect(user.id)
        }
    }

    footer: FooterWaitingRoomAdmit {
        objectName: "footerWaitingRoomAdmit"
        denseLayout: root.denseLayout
        clientService: root.clientService
        onGoToWaitingRoomCustomMessage: root.goToWaitingRoomCustomMessage()
        onGoToWaitingUserJoin: root.goToWaitingUserJoin()
    }

    Item {
        id: body

        readonly property bool empty: root.rowCount === 0

        // The empty state goes here: its texts are the view's emptyStateTitle and
        // emptyStateDescription.
        Item {
            objectName: "waitingUserAdmitEmptyState"
            anchors.fill: parent
            visible: body.empty
        }

        Column {
            id: top
            width: parent.width
            visible: !body.empty

            HeaderWaitingUserAdmit {
                objectName: "headerWaitingUserAdmit"
                width: parent.width
                denseLayout: root.denseLayout
                isAdmitPossible: root.selectedIds.length > 0
                showBottomDivider: true
                onButtonAdmitClicked: root.admitSelected()
            }

            ListItemCheckBox {
                objectName: "waitingUserSelectAll"
                width: parent.width
                text: I18n.dTr("waitingroom", "tr_select_all")
                boldLabel: true
                denseLayout: root.denseLayout
                checked: root.allSelected
                onClicked: root.toggleSelectAll()
            }
        }

        ListView {
            id: list
            objectName: "waitingUserAdmitList"
            anchors.top: top.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            visible: !body.empty
            clip: true
            spacing: 1
            reuseItems: true
            keyNavigationEnabled: true
            model: root.model
            delegate: ListItemRoomUserWaitingRoomAdmit {
                required property var model
                width: ListView.view ? ListView.view.width : 0
                user: model.user !== undefined ? model.user : null
                objectName: "waitingUser_" + userId
                denseLayout: root.denseLayout
                clientService: root.clientService
                userCanBeAdmitted: root.userCanBeAdmitted(user)
                checkable: userCanBeAdmitted
                checked: root.selectedIds.indexOf(userId) >= 0
                onWantsToggleChecked: root.toggleChecked(user)
            }
        }

        PanelFadeout {
            anchors.top: list.top
            width: list.width
            show: !list.atYBeginning
        }

        PanelFadeout {
            anchors.bottom: list.bottom
            width: list.width
            invert: true
            show: !list.atYEnd
        }
    }
}
