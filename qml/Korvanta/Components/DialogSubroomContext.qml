import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// What the own user may do with a breakout group: join it (on phones and tablets), write to it
// or to all groups, and, for the main group, see the directory room's details.
SingleInstanceContextDialogLoader {
    id: root

    // The room details open on their groups tab.
    readonly property int roomDetailsGroupsTab: ContentRoomDetail.ContentType.Subrooms
    readonly property QtObject subroom: internal.subroom
    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject helpers: mainWindow && mainWindow.helpers ? mainWindow.helpers : null
    readonly property QtObject selfUser: mainWindow ? mainWindow.selfUser || null : null
    readonly property QtObject platformRoom: mainWindow ? mainWindow.currentPlatformRoom || null : null
    readonly property bool isLobby: !!subroom && subroom.isLobby === true
    readonly property bool selfMayMessageGroups: !!selfUser && selfUser.chatAllowed === true && selfUser.canPromote === true
    readonly property bool showJoinEntry: Platform.deviceMobile && !!subroom && !!selfUser && subroom.id !== selfUser.subroomId
    readonly property bool showGroupMessageEntry: selfMayMessageGroups && !!subroom
    readonly property bool showAllGroupsMessageEntry: selfMayMessageGroups && isLobby
    readonly property bool showRoomDetailsEntry: isLobby && !!platformRoom

    function openAtItem(subroom, targetItem, category) {
        if (!targetItem)
            return
        active = false
        internal.subroom = subroom ? subroom : null
        baseOpenAtItem(targetItem, category === undefined ? "default" : category)
    }

    function openAtPoint(subroom, targetItem, point, category, useLeftPlacement, dialogMargins) {
        if (!targetItem)
            return
        active = false
        internal.subroom = subroom ? subroom : null
        baseOpenInstanceAtPoint(targetItem, point === undefined ? null : point,
                                category === undefined ? "default" : category, useLeftPlacement === true,
                                dialogMargins === undefined ? null : dialogMargins)
    }

    function joinGroup() {
        const group = subroom
        close()
        if (group && App.clientService)
            App.clientService.subroomId = group.id
    }

    function showRoomDetails() {
        const room = platformRoom
        close()
        if (room && mainWindow)
            mainWindow.openRoomDetailsDialog(room, roomDetailsGroupsTab)
    }

    objectName: "dialogSubroomContext"
    allowedToStayOpen: !!helpers && helpers.canShowSubroomContextDialog(subroom) === true

    QtObject {
        id: internal

        property QtObject subroom: null
    }

    sourceComponent: SelectMenuSingleInstanceContextDialog {
        id: menu

        objectName: "dialogSubroomContextMenu"
        closeOnSelect: false
        title: I18n.dTr("dialog", "tr_title_context_menu_subroom").arg(root.subroom ? root.subroom.name : "")

        StackView {
            id: stack

            objectName: "dialogSubroomContextStack"
            width: parent ? parent.width : 0
            height: currentView ? currentView.implicitHeight : 0
            // Only moves between views animate the height: the first sizing of the entries happens
            // after the popup showed, and the popup places itself by its height.
            property bool animateHeight: false

            function goTo(view) {
                animateHeight = menu.isOpen
                push(view)
            }

            function back(toRoot) {
                animateHeight = menu.isOpen
                if (toRoot)
                    popToRoot()
                else
                    pop()
            }

            rootView: entries
            clip: true

            Behavior on height {
                enabled: stack.animateHeight
                NumberAnimation {
                    duration: DesignTokens.timeDurationXFast
                }
            }

            Column {
                id: entries

                objectName: "dialogSubroomContextEntries"
                width: stack.width

                ListItemSelectMenuSingleLine {
                    id: joinEntry
                    objectName: "subroomContextJoin"
                    width: parent.width
                    visible: root.showJoinEntry
                    text: I18n.dTr("control", "tr_join_this_group")
                    onClicked: root.joinGroup()
                }

                ListDivider {
                    objectName: "subroomContextDividerMessages"
                    width: parent.width
                    visible: root.showJoinEntry && root.showGroupMessageEntry
                }

                ListItemSelectMenuSingleLine {
                    objectName: "subroomContextMessageGroup"
                    width: parent.width
                    visible: root.showGroupMessageEntry
                    text: I18n.dTr("control", "tr_short_message_to_this_group")
                    onClicked: {
                        composer.messageType = DirectMessageContentLayout.MessageType.SendMsgToSubroom
                        stack.goTo(composer)
                    }
                }

                ListItemSelectMenuSingleLine {
                    objectName: "subroomContextMessageAllGroups"
                    width: parent.width
                    visible: root.showAllGroupsMessageEntry
                    primaryText.textFormat: Text.StyledText
                    text: I18n.dTr("control", "tr_short_message_to_all_groups")
                    onClicked: {
                        composer.messageType = DirectMessageContentLayout.MessageType.SendMsgToCurrentRoom
                        stack.goTo(composer)
                    }
                }

                ListDivider {
                    objectName: "subroomContextDividerManageRoom"
                    width: parent.width
                    visible: manageRoom.visible && (root.showJoinEntry || root.showGroupMessageEntry)
                }

                // In the lobby, the room's management entries; each leaves the menu before it acts.
                ListItemsManageRoom {
                    id: manageRoom

                    objectName: "subroomContextManageRoom"
                    width: parent.width
                    show: root.isLobby
                    subroom: root.subroom
                    onSelected: root.close()
                }

                ListDivider {
                    objectName: "subroomContextDividerRoomDetails"
                    width: parent.width
                    visible: root.showRoomDetailsEntry
                             && (root.showJoinEntry || root.showGroupMessageEntry || manageRoom.visible)
                }

                ListItemSelectMenuSingleLine {
                    objectName: "subroomContextRoomDetails"
                    width: parent.width
                    visible: root.showRoomDetailsEntry
                    text: I18n.dTr("control", "tr_show_room_details")
                    onClicked: root.showRoomDetails()
                }
            }

            DirectMessageComposeView {
                id: composer

                objectName: "subroomContextComposer"
                width: stack.width
                visible: false
                subroom: root.subroom
                backButton.onClicked: stack.back(false)
                onMessageSent: {
                    sendStatus.messageType = messageType
                    stack.goTo(sendStatus)
                }
            }

            DirectMessageSendStatusView {
                id: sendStatus

                objectName: "subroomContextSendStatus"
                width: stack.width
                visible: false
                backButton.onClicked: stack.back(true)
                footerButton.onClicked: root.close()
            }
        }
    }
}
