import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The top of a room's details: the room's name, the favourite heart, the close (or back) button
// and the tabs. The tabs ask for a content type; the owner decides.
Column {
    id: root

    property QtObject room: null
    property int contentType: ContentRoomDetail.ContentType.Subrooms
    readonly property alias backButton: backButton
    readonly property alias closeButton: closeButton
    readonly property alias favoriteButton: favoriteButton
    readonly property alias tabMenu: tabMenu
    readonly property alias titleText: titleText
    readonly property alias titlebar: titlebar
    readonly property bool denseLayout: internal.mainWindow ? internal.mainWindow.denseLayout === true : false
    readonly property bool canReadUserNames: internal.permissions ? internal.permissions.canReadUserNames === true : false
    readonly property bool canEditRoom: internal.mainWindow && internal.mainWindow.helpers
                                        ? internal.mainWindow.helpers.userCanEditRoom(room) : false
    // The application's service; an owner (or a test) may hand in another.
    property QtObject clientService: App.clientService

    // Whether the shown tab is still one the user may see.
    readonly property bool contentTypeAllowed: contentType === ContentRoomDetail.ContentType.Userlist ? canReadUserNames
                                             : contentType === ContentRoomDetail.ContentType.ManageRoom ? canEditRoom
                                             : true

    signal contentTypeRequested(int value)

    objectName: "headerRoomDetail"
    width: parent ? parent.width : implicitWidth

    // A tab whose right is gone (or was never there) gives way to the groups.
    onContentTypeAllowedChanged: internal.fallBackIfNotAllowed()
    Component.onCompleted: internal.fallBackIfNotAllowed()

    QtObject {
        id: internal
        readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property QtObject permissions: root.clientService ? root.clientService.backendPermissions : null
        readonly property real margin: root.denseLayout ? DesignTokens.sizeSpacingSmall : DesignTokens.sizeSpacingMedium

        // Asked for after the change that took the right, not within it.
        function fallBackIfNotAllowed() {
            if (!root.contentTypeAllowed)
                Qt.callLater(requestGroups)
        }

        function requestGroups() {
            if (!root.contentTypeAllowed)
                root.contentTypeRequested(ContentRoomDetail.ContentType.Subrooms)
        }
    }

    Item {
        id: titlebar
        objectName: "roomDetailTitlebar"
        width: parent.width
        height: root.denseLayout ? DesignTokens.sizeHeightListItemSmall : DesignTokens.sizeHeightListItemMedium

        ButtonRoundBack {
            id: backButton
            objectName: "roomDetailBackButton"
            anchors.left: parent.left
            anchors.leftMargin: DesignTokens.sizeSpacingXSmall
            anchors.verticalCenter: parent.verticalCenter
            visible: false
        }

        TextH4 {
            id: titleText
            objectName: "roomDetailTitle"
            anchors.left: backButton.visible ? backButton.right : parent.left
            anchors.leftMargin: backButton.visible ? DesignTokens.sizeSpacingXSmall : internal.margin
            anchors.right: controls.left
            anchors.rightMargin: DesignTokens.sizeSpacingXSmall
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.room ? root.room.name : ""
        }

        Row {
            id: controls
            anchors.right: parent.right
            anchors.rightMargin: DesignTokens.sizeSpacingXSmall
            anchors.verticalCenter: parent.verticalCenter
            spacing: DesignTokens.sizeSpacingXSmall

            // Static rooms only. The condition sits here: bound to the button's own visibility,
            // this holder would hide for good once the button was hidden with it.
            Item {
                width: favoriteButton.width
                height: favoriteButton.height
                visible: !!root.room && root.room.isStaticRoom === true

                ButtonRound {
                    id: favoriteButton
                    objectName: "roomDetailFavoriteButton"
                    readonly property bool favorite: !!root.room && root.room.favorite === true
                    flat: true
                    icon.source: favorite ? Icons.iconFavorite : Icons.iconFavoriteBorder
                    icon.color: favorite ? DesignTokens.colorFeedbackDangerBase : DesignTokens.colorIconSecondary
                    text: favorite ? I18n.dTr("roomdetail", "tr_remove_from_favorites")
                                   : I18n.dTr("roomdetail", "tr_add_to_favorites")
                    onClicked: {
                        if (!root.room)
                            return
                        root.room.favorite = !root.room.favorite
                        if (root.room.favorite)
                            heartbeat.restart()
                    }
                }

                // The heart beats once when the room becomes a favourite.
                Icon {
                    id: heartbeatIcon
                    objectName: "roomDetailHeartbeat"
                    anchors.centerIn: parent
                    source: Icons.iconFavorite
                    size: favoriteButton.iconSize * 1.7
                    color: DesignTokens.colorFeedbackDangerDark2
                    opacity: 0
                    scale: 0.5
                }

                ParallelAnimation {
                    id: heartbeat
                    NumberAnimation {
                        target: heartbeatIcon
                        property: "scale"
                        from: 0.5
                        to: 1
                        duration: 550
                        easing.type: Easing.InOutExpo
                    }
                    NumberAnimation {
                        target: heartbeatIcon
                        property: "opacity"
                        from: 1
                        to: 0
                        duration: 550
                        easing.type: Easing.OutExpo
                    }
                }
            }

            DividerVertical {
                anchors.verticalCenter: parent.verticalCenter
                height: DesignTokens.sizeIconMedium
                visible: favoriteButton.visible && closeButton.visible
            }

            ButtonRoundClose {
                id: closeButton
                objectName: "roomDetailCloseButton"
                text: I18n.dTr("control", "tr_close")
            }
        }
    }

    TabBarClassic {
        id: tabMenu
        objectName: "roomDetailTabs"
        // Indexed by the content type.
        readonly property var tabs: [groupsTab, participantsTab, manageTab]
        leftMargin: internal.margin
        rightMargin: internal.margin
        selectedButton: tabs[root.contentType] || null

        TabBarClassicItem {
            id: groupsTab
            objectName: "roomDetailTabGroups"
            text: I18n.dTr("roomdetail", "tr_groups")
            selected: root.contentType === ContentRoomDetail.ContentType.Subrooms
            preferredWidth: root.denseLayout ? 0 : DesignTokens.sizeWidthButtonMinWidthSmall
            leftPadding: root.denseLayout ? DesignTokens.sizeSpacingXxSmall : DesignTokens.sizeSpacingXSmall
            rightPadding: leftPadding
            onClicked: root.contentTypeRequested(ContentRoomDetail.ContentType.Subrooms)
        }

        TabBarClassicItem {
            id: participantsTab
            objectName: "roomDetailTabParticipants"
            text: I18n.dTr("roomdetail", "tr_participants")
            visible: root.canReadUserNames
            selected: root.contentType === ContentRoomDetail.ContentType.Userlist
            preferredWidth: groupsTab.preferredWidth
            leftPadding: groupsTab.leftPadding
            rightPadding: leftPadding
            onClicked: root.contentTypeRequested(ContentRoomDetail.ContentType.Userlist)
        }

        TabBarClassicItem {
            id: manageTab
            objectName: "roomDetailTabManage"
            text: I18n.dTr("roomdetail", "tr_manage_room")
            visible: root.canEditRoom
            selected: root.contentType === ContentRoomDetail.ContentType.ManageRoom
            preferredWidth: groupsTab.preferredWidth
            leftPadding: groupsTab.leftPadding
            rightPadding: leftPadding
            onClicked: root.contentTypeRequested(ContentRoomDetail.ContentType.ManageRoom)
        }
    }
}
