import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The directory search: a field, then people, rooms and (for developers) the groups of the
// current room that match what was typed, from the second character on.
Column {
    id: root

    property real minContentHeight: 0
    property real maximumContentHeight: Number.POSITIVE_INFINITY
    readonly property alias searchInput: searchField
    // The typed text with what the input method still composes; nothing below two characters.
    readonly property string searchString: {
        const typed = searchField.text + searchField.input.preeditText
        return typed.length >= 2 ? typed : ""
    }
    readonly property bool hasSearchResults: userResults.count > 0 || roomResults.count > 0 || groupResults.count > 0
    readonly property bool groupSearchActive: !!internal.devMode && !!internal.currentRoomSubrooms
                                              && internal.currentRoomSubrooms.size > 0
    readonly property string state: !internal.loggedIn ? "not_logged_in"
                                  : searchString === "" ? "search_empty"
                                  : !hasSearchResults ? "no_result" : "results"
    readonly property bool denseLayout: internal.mainWindow ? internal.mainWindow.denseLayout === true : false
    // The application's services; an owner (or a test) may hand in others.
    property QtObject clientService: App.clientService
    property QtObject platformManager: App.platformManager
    property bool devMode: App.devMode === true
    property QtObject currentPlatformRoom: internal.mainWindow ? internal.mainWindow.currentPlatformRoom || null : null

    signal openRoomDetailsDialog(Room room, int contentType)

    // The search text for a styled line: its markup characters as entities.
    function escapeHtml(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    objectName: "contentPlatformSearch"
    width: parent ? parent.width : implicitWidth

    QtObject {
        id: internal
        readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property bool loggedIn: !!root.clientService && root.clientService.loggedIn === true
        readonly property bool devMode: root.devMode
        readonly property QtObject currentRoomSubrooms: root.currentPlatformRoom ? root.currentPlatformRoom.subrooms || null : null
        readonly property string selfUserId: root.platformManager && root.platformManager.userModel
                                             && root.platformManager.userModel.selfUser
                                             ? root.platformManager.userModel.selfUser.id : ""
        readonly property real dividerPadding: root.denseLayout ? DesignTokens.sizeSpacingSmall : DesignTokens.sizeSpacingMedium
    }

    FlatPlatformUserProxyModel {
        id: userProxy
        sourceModel: root.platformManager ? root.platformManager.flatUserModel || null : null
        filterString: root.searchString
        showResultsOnEmptyFilterString: false
        excludedUserIds: internal.selfUserId !== "" ? [internal.selfUserId] : []
    }

    RoomProxyModel {
        id: roomProxy
        sourceModel: root.platformManager ? root.platformManager.roomModel || null : null
        departmentFilter: RoomProxyModel.ShowOnlyStaticRooms
        filterRoomName: root.searchString
        showResultsOnEmptyFilterName: false
    }

    PlatformSubroomProxyModel {
        id: groupProxy
        sourceModel: root.groupSearchActive ? internal.currentRoomSubrooms : null
        filterName: root.searchString
        showResultsOnEmptyFilterName: false
    }

    Item {
        id: header
        objectName: "platformSearchHeader"
        width: parent.width
        height: searchField.height + 2 * DesignTokens.sizeSpacingSmall
        enabled: internal.loggedIn

        TextField {
            id: searchField
            objectName: "platformSearchInput"
            anchors.left: parent.left
            anchors.right: clearButton.visible ? clearButton.left : parent.right
            anchors.margins: DesignTokens.sizeSpacingSmall
            anchors.verticalCenter: parent.verticalCenter
            targetHeight: DesignTokens.sizeHeightInputMedium
            background.radius: DesignTokens.sizeRadiusInputRound
            // The frame stays calm under the pointer and the focus.
            colorBorder.hover: DesignTokens.colorBorderInputBase
            colorBorder.focused: DesignTokens.colorBorderInputBase
            widthBorderFocused: DesignTokens.sizeBorderInputBase
            leadingIcon.source: Icons.iconSearch
            defocusOnEscape: false
            placeholder.text: root.groupSearchActive ? I18n.dTr("search", "tr_placeholder_with_groups")
                                                     : I18n.dTr("search", "tr_placeholder")
        }

        ButtonAccent {
            id: clearButton
            objectName: "platformSearchClearButton"
            anchors.right: parent.right
            anchors.rightMargin: DesignTokens.sizeSpacingSmall
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            text: I18n.dTr("search", "tr_clear")
            opacity: root.searchString !== "" ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation {
                    duration: DesignTokens.timeDurationXxFast
                }
            }
            onClicked: {
                searchField.clear()
                searchField.input.forceActiveFocus()
            }
        }
    }

    Flickable {
        id: results
        objectName: "platformSearchResults"
        width: parent.width
        height: Math.max(root.minContentHeight - header.height,
                         Math.min(root.maximumContentHeight - header.height, contentHeight))
        contentHeight: root.hasSearchResults && root.searchString !== "" ? resultColumn.implicitHeight : emptyState.implicitHeight
        clip: true

        Column {
            id: resultColumn
            width: results.width
            visible: root.state === "results"

            PlatformSearchCategoryResults {
                id: userResults
                objectName: "platformSearchUsers"
                readonly property int count: userProxy.size
                visible: count > 0
                categoryText: I18n.dTr("search", "tr_users")
                showHeading: root.searchString !== ""
                model: userProxy
                delegate: ListItemPlatformUser {
                    required property var model
                    width: userResults.width
                    platformUserWithRoom: model.userWithRoom
                    clientService: root.clientService
                    platformManager: root.platformManager
                    denseLayout: root.denseLayout
                    preferredHeight: DesignTokens.sizeHeightListItemMedium
                }
            }

            ListDivider {
                objectName: "platformSearchDividerUsersRooms"
                width: parent.width
                topPadding: internal.dividerPadding
                bottomPadding: internal.dividerPadding
                visible: userResults.visible && (roomResults.visible || groupResults.visible)
            }

            PlatformSearchCategoryResults {
                id: roomResults
                objectName: "platformSearchRooms"
                readonly property int count: roomProxy.size
                visible: count > 0
                categoryText: I18n.dTr("search", "tr_rooms")
                showHeading: root.searchString !== ""
                model: roomProxy
                delegate: ListItemPlatformRoom {
                    required property var model
                    width: roomResults.width
                    room: model.room
                    clientService: root.clientService
                    platformManager: root.platformManager
                    denseLayout: root.denseLayout
                    preferredHeight: DesignTokens.sizeHeightListItemMedium
                    moreOptionsButton.onClicked: root.openRoomDetailsDialog(room, ContentRoomDetail.ContentType.Subrooms)
                }
            }

            ListDivider {
                objectName: "platformSearchDividerRoomsGroups"
                width: parent.width
                topPadding: internal.dividerPadding
                bottomPadding: internal.dividerPadding
                visible: roomResults.visible && groupResults.visible
            }

            PlatformSearchCategoryResults {
                id: groupResults
                objectName: "platformSearchGroups"
                readonly property int count: root.groupSearchActive ? groupProxy.size : 0
                visible: count > 0
                categoryText: I18n.dTr("search", "tr_groups_in_your_room")
                showHeading: root.searchString !== ""
                model: root.groupSearchActive ? groupProxy : null
                delegate: ListItemPlatformSubroom {
                    required property var model
                    width: groupResults.width
                    room: root.currentPlatformRoom
                    subroom: model.subroom
                    clientService: root.clientService
                    platformManager: root.platformManager
                    denseLayout: root.denseLayout
                    preferredHeight: DesignTokens.sizeHeightListItemMedium
                }
            }
        }

        InfoEmptyState {
            id: emptyState
            objectName: "platformSearchEmptyState"
            width: results.width
            topPadding: DesignTokens.sizeSpacingMedium
            bottomPadding: DesignTokens.sizeSpacingMedium
            show: root.state !== "results"
            icon: root.state === "search_empty" ? Icons.iconSearch
                                                : "qrc:/qt/qml/Korvanta/Assets/Decoration/EmptyState/dc_search_empty.svg"
            iconSize: root.state === "search_empty" ? DesignTokens.sizeIconEmptyStateBase : DesignTokens.sizeIconXxxLarge
            primaryText.textFormat: root.state === "no_result" ? Text.StyledText : Text.PlainText
            text: root.state === "not_logged_in" ? I18n.dTr("search", "tr_not_logged_in")
                : root.state === "no_result" ? I18n.dTr("search", "tr_no_results_found").arg(root.escapeHtml(root.searchString))
                : root.state === "search_empty" ? searchField.placeholder.text : ""
        }
    }
}
