import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// A room or department of the company directory: its name, how many people are in it, and the
// Join and more-options buttons. Whether Join is offered follows the join-state list below.
ListItemTwoLine {
    id: root

    property QtObject room: null
    property QtObject subroom: null
    property QtObject platformUser: null
    property bool denseLayout: false
    property bool expandable: false
    property bool expanded: false
    property bool preferToShowControlsOnHover: false
    property bool showJoinButton: true
    property bool showMoreOptionsButton: !!room && !room.isDepartment
    property bool contextDialogIsOpen: {
        const dialog = internal.mainWindow ? internal.mainWindow.dialogRoomContext : null
        return !!dialog && dialog.active === true && dialog.targetItem === moreOptionsButton
    }
    // The people of this room (or group); its own proxy unless an owner gives another.
    property QtObject flatPlatformUserProxyModel: ownProxy
    // The group the proxy counts: empty for the whole room.
    property string subroomFilterId: ""
    // The application's services; an owner (or a test) may hand in others.
    property QtObject clientService: App.clientService
    property QtObject platformManager: App.platformManager

    readonly property string joinState: internal.joinState
    readonly property bool canJoin: joinState === "can_join_subroom" || joinState === "can_join_room"
    readonly property bool isJoined: joinState === "in_subroom" || joinState === "in_room"
    readonly property bool isLocked: joinState === "room_locked"
    readonly property bool isDepartment: joinState === "department"
    readonly property bool populated: !!flatPlatformUserProxyModel && flatPlatformUserProxyModel.size > 0
    readonly property bool highlighted: isHovered || contextDialogIsOpen
    readonly property bool controlsShown: !(preferToShowControlsOnHover && Platform.deviceDesktop) || highlighted
    readonly property alias moreOptionsButton: moreOptionsButton
    readonly property alias joinButton: joinButton
    readonly property alias userIndicator: userIndicator
    readonly property alias iconOnBreak: iconOnBreak
    // Made only for a department in a tree: the other rows of a long list never show it.
    readonly property Item expandButton: expandLoader.item

    signal toggleExpanded

    function join() {
        console.assert(!isJoined, "join pressed but the user is already joined (admittedly)")
        console.assert(canJoin, "join pressed but the user should not be able to join")
        console.assert(!isLocked, "join pressed but the room is locked")
        if (!room)
            return
        if (room.isDepartment) {
            console.error("illegal action! attempted to join deptartment.", room.name, room.id)
            return
        }
        // Joining a locked room would leave the current one for nothing, joining the current
        // one again would reconnect it.
        if (isJoined || isLocked || !canJoin)
            return
        if (!clientService)
            return
        if (subroom)
            clientService.joinRoom(room.id, subroom.id)
        else
            clientService.joinRoom(room.id)
    }

    objectName: "listItemPlatformRoom"
    interactive: true
    hoverEnabled: true
    highlight: contextDialogIsOpen
    text: room ? room.name : ""
    boldLabel: isDepartment || populated
    showPressedBackgroundColor: !Platform.primaryInputDeviceMouse || isDepartment
    preferredHeight: denseLayout ? DesignTokens.sizeHeightListItemSmall : DesignTokens.sizeHeightListItemMedium
    leftPadding: DesignTokens.sizeSpacingSmall
    contentLeftMargin: denseLayout ? DesignTokens.sizeSpacingXSmall : DesignTokens.sizeSpacingSmall
    contentRightMargin: DesignTokens.sizeSpacingXSmall
    contentVerticalPadding: denseLayout ? DesignTokens.sizeSpacingXxSmall : DesignTokens.sizeSpacingXSmall
    secondary.spacing: denseLayout ? DesignTokens.sizeSpacingXxSmall : DesignTokens.sizeSpacingXSmall

    Accessible.name: isDepartment
                     ? (room ? room.name : "") + ", " + I18n.dTr("control", "tr_open") + " " + I18n.dTr("app", "tr_folder")
                     : joinButton.text + ": " + (room ? room.name : "") + ". " + I18n.dTr("app", "tr_users_online") + ": "
                       + (flatPlatformUserProxyModel ? flatPlatformUserProxyModel.size : 0)

    onClicked: {
        if (!Platform.primaryInputDeviceMouse && moreOptionsButton.visible && moreOptionsButton.enabled)
            moreOptionsButton.clicked()
    }
    onKeyInteractPressed: function (event) {
        if (joinButton.visible && joinButton.enabled)
            joinButton.clicked()
    }

    QtObject {
        id: internal

        readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property bool isCurrentRoom: !!root.room && !!root.clientService && root.clientService.roomId === root.room.id
        readonly property QtObject selfUser: mainWindow ? mainWindow.selfUser || null : null
        readonly property QtObject selfPlatformUser: root.platformManager && root.platformManager.userModel
                                                     ? root.platformManager.userModel.selfUser || null : null
        readonly property string currentSubroomId: root.clientService ? root.clientService.subroomId : ""

        // The first that holds, in this order.
        readonly property string joinState: {
            if (!root.room)
                return ""
            if (root.room.isDepartment)
                return "department"
            if (!root.room.joinable)
                return "room_locked"
            if (isCurrentRoom && !!selfUser && selfUser.inWaitingRoom === true)
                return "joined_but_in_waiting_room"
            if (!!root.platformUser && root.platformUser.inWaitingRoom === true && root.platformUser !== selfPlatformUser)
                return "platform_user_in_waiting_room"
            if (isCurrentRoom && !!root.subroom && root.subroom.id === currentSubroomId)
                return "in_subroom"
            if (!!root.subroom && root.subroom.id !== currentSubroomId)
                return "can_join_subroom"
            if (isCurrentRoom && root.clientService.connected === true)
                return "in_room"
            if (!isCurrentRoom)
                return "can_join_room"
            return ""
        }
    }

    FlatPlatformUserProxyModel {
        id: ownProxy
        filterRoomId: root.room ? root.room.id : "invalid"
        filterSubroomId: root.subroomFilterId
    }

    // Many rows are made at once: each filters the directory a moment after it exists.
    Timer {
        interval: 1
        running: true
        onTriggered: ownProxy.sourceModel = root.platformManager ? root.platformManager.flatUserModel || null : null
    }

    // A department leads with its expand button in the tree, else with a folder icon.
    primary.data: [
        Icon {
            objectName: "listItemPlatformRoomFolderIcon"
            anchors.centerIn: parent
            visible: root.isDepartment && !root.expandable
            source: Icons.iconFolder
            size: DesignTokens.sizeIconMedium
        },
        Loader {
            id: expandLoader
            anchors.centerIn: parent
            active: root.isDepartment && root.expandable
            visible: active
            sourceComponent: ButtonRoundExpand {
                objectName: "listItemPlatformRoomExpandButton"
                flat: false
                expanded: root.expanded
                onClicked: root.toggleExpanded()
            }
        }
    ]
    displayPrimaryPreferred: root.isDepartment

    Icon {
        id: iconOnBreak
        objectName: "listItemPlatformRoomBreakIcon"
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        visible: false
        source: Icons.iconCoffee
        size: DesignTokens.sizeIconSmall
    }

    IndicatorRoomUserCount {
        id: userIndicator
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        visible: !root.isDepartment
        room: root.room
        flatPlatformUserProxyModel: root.flatPlatformUserProxyModel
        labelColor: root.populated ? DesignTokens.colorFontButtonAccent : DesignTokens.colorFontHint
        labelFontWeight: root.populated ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
        backgroundColor: root.populated ? DesignTokens.colorBackgroundButtonAccentBase : DesignTokens.colorBackgroundButtonDefaultBase
    }

    ButtonAccent {
        id: joinButton
        objectName: "listItemPlatformRoomJoinButton"
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        height: DesignTokens.sizeHeightButtonMedium
        preferredWidth: root.denseLayout ? DesignTokens.sizeWidthButtonMinWidthXSmall : DesignTokens.sizeWidthButtonMinWidthSmall
        text: root.isLocked ? I18n.dTr("app", "tr_locked") : I18n.dTr("app", "tr_join")
        enabled: root.canJoin
        visible: !root.isDepartment && (root.isJoined || (root.showJoinButton && root.controlsShown) || root.contextDialogIsOpen)
        onClicked: root.join()
    }

    ButtonRoundMore {
        id: moreOptionsButton
        objectName: "listItemPlatformRoomMoreOptionsButton"
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        text: I18n.dTr("app", "tr_open_room_details")
        flat: !root.contextDialogIsOpen
        visible: (root.showMoreOptionsButton && root.controlsShown) || root.contextDialogIsOpen
    }

    Icon {
        objectName: "listItemPlatformRoomChevron"
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        visible: root.isDepartment && !root.expandable
        source: Icons.iconChevronRight
        size: DesignTokens.sizeIconSmall
        color: DesignTokens.colorIconHint
    }
}
