import QtQuick
import Quintel as Q
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Models
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// One group of the room's list: a header row to expand, join or open the group's menu, the
// group's people below it, and an optional divider.
Column {
    id: root

    property QtObject subroom: null
    readonly property string subroomId: subroom ? subroom.id : ""
    property real defaultControlHeight: DesignTokens.sizeHeightButtonMedium
    property real itemHeight: DesignTokens.sizeHeightListItemXxSmall
    property bool includeSpectators: false
    property alias filterFlagsUserPresence: users.filterFlagsUserPresence
    property alias displayDivider: divider.visible
    property QtObject clientService: App.clientService

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property QtObject _helpers: _main ? _main.helpers || null : null
    readonly property QtObject _selfUser: App.userModel ? App.userModel.self : null
    readonly property bool isCurrentSubroom: !!_selfUser && subroomId !== "" && _selfUser.subroomId === subroomId
    readonly property bool allowedToJoin: !isCurrentSubroom
    property bool alwaysShowSecondaryControls: Q.Platform.primaryInputDeviceTouch
    readonly property bool mayShowRaisedHands: !!_helpers && _helpers.localUserIsAllowedToDisplayRaisedHands() === true
    readonly property int userCount: users.size
    // Without a mouse as the primary input the rows' controls show without hovering: every row is
    // a full row from the start.
    readonly property bool fullRowsOnly: alwaysShowSecondaryControls || !Q.Platform.primaryInputDeviceMouse
    readonly property QtObject _userMenu: _main ? _main.dialogUserContext || null : null

    function _wantRowAt(position) {
        const host = userList.childAt(position.x, position.y)
        if (host && host.item !== undefined && host.item && !host.item.fullRow)
            host.want()
    }
    // Expansion: allowed for a group with people in it or the own group, and then as preferred.
    property bool expansionPreferred: true
    readonly property bool expansionAllowed: userCount >= 1 || isCurrentSubroom
    readonly property bool expanded: expansionAllowed && expansionPreferred
    readonly property bool canShowGroupMenu: !!_helpers && !!subroom
                                             && _helpers.canShowSubroomContextDialog(subroom) === true
    readonly property QtObject _groupMenu: _main ? _main.dialogSubroomContext || null : null
    readonly property bool groupMenuOpen: !!_groupMenu && _groupMenu.active === true && _groupMenu.subroom === subroom
    readonly property bool trailingControlsShown: header.isHovered || alwaysShowSecondaryControls || groupMenuOpen
    readonly property bool countPillShown: !expanded && userCount > 0
                                           && (Q.Platform.deviceMobile || !trailingControlsShown)

    function join() {
        if (!clientService || subroomId === "" || !allowedToJoin)
            return
        clientService.subroomId = subroomId
    }

    function toggleGroupMenu() {
        if (!_groupMenu)
            return
        if (groupMenuOpen) {
            _groupMenu.close()
            return
        }
        if (canShowGroupMenu)
            _groupMenu.openAtItem(subroom, menuButton, "room_subroom")
    }

    objectName: "listItemRoomSubroom"
    width: parent ? parent.width : 0

    // When the group's menu closes, the keyboard focus goes back to the header.
    property bool _menuWasOpen: false
    onGroupMenuOpenChanged: {
        if (groupMenuOpen) {
            _menuWasOpen = true
        } else if (_menuWasOpen) {
            _menuWasOpen = false
            header.forceActiveFocus()
        }
    }

    Component.onDestruction: {
        if (groupMenuOpen)
            _groupMenu.close()
        // The rows of a group that goes away go back to the pool, too.
        for (let i = 0; i < rowRepeater.count; ++i) {
            const row = rowRepeater.itemAt(i)
            if (row && row.item) {
                _rowPool.give(row.item)
                row.item = null
            }
        }
    }

    onSubroomChanged: {
        if (groupMenuOpen && typeof _groupMenu.updateTargetItem === "function")
            _groupMenu.updateTargetItem(header)
    }

    UserProxyModelBase {
        id: users
        filterSubroomId: root.subroomId
        filterFlagsUserPresence: UserProxyModel.FilterFlagsUserPresenceInRoom
        includeSpectators: root.includeSpectators
        includeSpectatorsWithMediaShareActive: true
        includeSpectatorsWithRaisedHand: root.mayShowRaisedHands
        raisedHandsAlwaysOnTop: root.mayShowRaisedHands
    }

    // The pool the person rows come from; a list of many groups shares one, so that a person
    // moving between groups keeps a made row. Without one the group makes and destroys its own,
    // made only then.
    property Item rowPool: null
    readonly property Item _rowPool: rowPool || (ownRowPool.item ? ownRowPool.item : null)

    Loader {
        id: ownRowPool
        active: !root.rowPool
        visible: false
        sourceComponent: ParticipantRowPool {
            keepRows: false
            rowWidth: root.width
            rowHeight: root.itemHeight
            clientService: root.clientService
            alwaysShowSecondaryControls: root.alwaysShowSecondaryControls
            defaultControlHeight: root.defaultControlHeight
        }
    }

    // The rows follow a re-sort by moving the rows that changed places; every other row keeps its
    // person.
    MovingRowsModel {
        id: rows
        sourceModel: users
    }

    ListItemSingleLine {
        id: header
        objectName: "subroomHeader"
        width: parent.width
        preferredHeight: root.itemHeight
        leftPadding: DesignTokens.sizeSpacingSmall
        interactive: true
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        text: root._main && typeof root._main.getSubroomName === "function"
              ? root._main.getSubroomName(root.subroom, root._main.currentRoom) : (root.subroom ? root.subroom.name : "")
        primaryText.textFormat: Text.PlainText
        primaryText.size: DesignTokens.sizeFontMedium
        boldLabel: root.isCurrentSubroom || highlight
        Accessible.role: Accessible.Button
        Accessible.name: I18n.dTr("userlist", "tr_press_to_join") + " " + I18n.dTr("userlist", "tr_breakout_group")
                         + " " + text
        Accessible.onPressAction: root.join()

        onClicked: function (mouse) {
            if (!mouse) {
                root.join()
                return
            }
            if (mouse.button === Qt.RightButton) {
                if (root.canShowGroupMenu && root._groupMenu)
                    root._groupMenu.openAtPoint(root.subroom, header, Qt.point(mouse.x, mouse.y))
                return
            }
            if (Q.Platform.primaryInputDeviceTouch)
                root.join()
        }

        Connections {
            target: header.mouseArea
            function onDoubleClicked(mouse) {
                if (mouse.button === Qt.LeftButton)
                    root.join()
            }
        }

        ButtonRoundExpand {
            objectName: "subroomExpandButton"
            parent: header.primary
            anchors.centerIn: parent
            flat: true
            enabled: root.expansionAllowed
            expanded: root.expanded
            icon.source: root.isCurrentSubroom ? Icons.iconFiberManualRecord
                                             : expanded ? Icons.iconArrowDropDown : Icons.iconArrowDropRight
            colorContentDisabled: DesignTokens.colorFontButtonDisabled
            onClicked: root.expansionPreferred = !root.expansionPreferred
        }

        Row {
            parent: header.secondary
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            spacing: DesignTokens.sizeSpacingXxSmall

            Rectangle {
                objectName: "subroomUserCountPill"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.countPillShown
                width: Math.max(DesignTokens.sizeSpacingMedium, countText.implicitWidth + DesignTokens.sizeSpacingXSmall)
                height: countText.implicitHeight
                radius: height / 2
                color: "transparent"
                border.width: 1
                border.color: DesignTokens.colorFontHint

                Text {
                    id: countText
                    anchors.centerIn: parent
                    color: DesignTokens.colorFontHint
                    size: DesignTokens.sizeFontSmall
                    text: root.userCount
                }
            }

            ButtonRoundMore {
                id: menuButton
                objectName: "subroomMenuButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.trailingControlsShown && root.canShowGroupMenu
                flat: true
                text: I18n.dTr("userlist", "tr_group_context_dialog")
                onClicked: root.toggleGroupMenu()
            }

            Button {
                objectName: "subroomJoinButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.trailingControlsShown
                enabled: root.allowedToJoin
                preferredWidth: DesignTokens.sizeWidthButtonMinWidthXSmall
                text: I18n.dTr("userlist", "tr_join")
                onClicked: root.join()
            }
        }
    }

    Column {
        id: userList
        objectName: "subroomUserList"
        width: parent.width
        spacing: 1
        visible: root.expanded
        // The rows lie within the column: clipping to it changes nothing that shows, and lets the
        // pointer's hover skip the groups it is not over.
        clip: true

        // The own row takes the focus again whenever the list is shown (one handler for the
        // group rather than one per row).
        onVisibleChanged: {
            if (!visible)
                return
            for (let i = 0; i < rowRepeater.count; ++i) {
                const row = rowRepeater.itemAt(i)
                if (row && row.item && row.item.isSelfUser)
                    row.item.forceActiveFocus()
            }
        }

        Repeater {
            id: rowRepeater
            model: rows
            // A removed row's person row goes back to the pool before its place is destroyed.
            onItemRemoved: function (index, item) {
                if (item.item)
                    root._rowPool.give(item.item)
                item.item = null
            }
            delegate: Item {
                id: rowHost
                required property var model
                readonly property QtObject user: model.user !== undefined ? model.user : null
                readonly property bool listShown: userList.visible
                // The person row, once loaded; it stays. A light row stands in for the full row
                // until the row is used; the full row then stays, too.
                property Item item: null
                property bool wanted: false
                readonly property bool _menuOpenForUser: !!root._userMenu && root._userMenu.active === true
                                                         && !!user && root._userMenu.user === user
                readonly property bool needsFullRow: wanted || _menuOpenForUser || root.fullRowsOnly
                                                     || (!!user && user.self === true)
                width: parent ? parent.width : 0
                height: root.itemHeight
                onUserChanged: {
                    if (item)
                        item.user = user
                }
                onNeedsFullRowChanged: {
                    if (needsFullRow && item && !item.fullRow)
                        showFullRow()
                }

                // The row is used: the pointer came over it, a press, the keyboard focus.
                function want() {
                    wanted = true
                }

                function showFullRow() {
                    const light = item
                    const hadFocus = light.activeFocus
                    item = root._rowPool.take(rowHost, true)
                    root._rowPool.drop(light)
                    // After the focus change that asked for the row has ended.
                    if (hadFocus)
                        Qt.callLater(focusRow)
                }

                function focusRow() {
                    if (item)
                        Q.Utils.forceActiveFocusWithLastReason(item)
                }

                // Rows load a little apart, so that a long list does not build in one frame.
                Timer {
                    interval: MathHelper.getRndInteger(10, 400)
                    running: true
                    onTriggered: rowHost.item = root._rowPool.take(rowHost, rowHost.needsFullRow)
                }
            }
        }

        // One tracker for the group's rows rather than one per row: the row under the pointer
        // or a press becomes a full row.
        HoverHandler {
            enabled: !root.fullRowsOnly
            onPointChanged: root._wantRowAt(point.position)
        }
        TapHandler {
            enabled: !root.fullRowsOnly
            onPressedChanged: {
                if (pressed)
                    root._wantRowAt(point.position)
            }
        }
    }

    Divider {
        id: divider
        objectName: "subroomDivider"
        width: parent.width
        leftPadding: DesignTokens.sizeSpacingSmall + DesignTokens.sizeWidthListItemPrimarySmall
        visible: false
    }
}
