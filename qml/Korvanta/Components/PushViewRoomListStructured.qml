import QtQuick
import qtvexo
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import "RoomMoreOptions.js" as RoomMoreOptions

// The room structure as a folder browser: the departments and static rooms of one department
// (or of the top level), in the directory's order, with a breadcrumb back up to the top.
BasePushView {
    id: root

    property bool allowMoreOptionsContextMenu: false
    readonly property bool atRoot: parentRoom === null
    readonly property alias breadcrumbDivider: breadcrumbDivider
    readonly property alias breadcrumb: breadcrumb
    readonly property alias breadcrumbRow: breadcrumbRow
    readonly property alias column: column
    readonly property alias rows: rows
    property bool denseLayout: false
    property bool includeTopMargin: true
    readonly property QtObject parentRoom: internal.shownRoom
    property bool preferToShowControlsOnHover: false
    readonly property alias roomProxyModel: proxy
    // The directory; an owner (or a test) may hand in another.
    property QtObject platformManager: App.platformManager
    readonly property QtObject roomModel: platformManager ? platformManager.roomModel || null : null

    // Shows a department (null: the top level); any other room leaves the browser as it is.
    function show(room, push) {
        if (room && !room.isDepartment)
            return
        // From here on the shown folder is the user's, no longer the current room's.
        internal.shownRoom = room ? room : null
        Qt.callLater(internal.focusFirstRow)
        animate(push === undefined ? true : push)
    }

    function goBack() {
        if (parentRoom)
            show(parentRoom.parentRoom, false)
    }

    objectName: "pushViewRoomListStructured"
    implicitHeight: column.implicitHeight
    height: implicitHeight
    state: denseLayout ? "dense_layout" : ""

    Keys.onBackPressed: function (event) {
        event.accepted = !root.atRoot
        if (!root.atRoot)
            root.goBack()
    }

    states: State {
        name: "dense_layout"
        PropertyChanges {
            target: breadcrumb
            height: DesignTokens.sizeHeightListItemMedium
        }
    }

    QtObject {
        id: internal

        // Starts at the folder of the room the user is in.
        property QtObject shownRoom: root.roomModel && root.roomModel.currentRoom
                                     ? root.roomModel.currentRoom.parentRoom || null : null

        function focusFirstRow() {
            const first = rows.count > 0 ? rows.itemAt(0) : null
            if (first)
                first.forceActiveFocus()
        }
    }

    RoomProxyModel {
        id: proxy
        sourceModel: root.roomModel
        departmentFilter: RoomProxyModel.ShowDepartmentsWithStaticRooms
        sortType: RoomProxyModel.SortIndex
        showResultsOnEmptyFilterName: true
        filterParentId: root.parentRoom ? root.parentRoom.id : (root.roomModel ? root.roomModel.topLevelParentId : "")
    }

    // The department the user is in has just lost its last room: back to the top a moment later
    // (a moment of real time; the scene's animation clock may run ahead of it).
    WallClockTimer {
        id: returnToRoot
        objectName: "returnToRootTimer"
        onElapsed: {
            if (!root.atRoot && proxy.size === 0)
                root.show(null, false)
        }
    }

    Connections {
        target: proxy
        function onSizeChanged() {
            if (!root.atRoot && proxy.size === 0)
                returnToRoot.arm(10)
        }
    }

    Column {
        id: column

        width: root.width

        Item {
            objectName: "pushViewTopMargin"
            width: parent.width
            height: DesignTokens.sizeSpacingXSmall
            visible: root.atRoot && root.includeTopMargin
        }

        Item {
            id: breadcrumb

            objectName: "pushViewBreadcrumb"
            width: parent.width
            height: DesignTokens.sizeHeightListItemLarge
            visible: !root.atRoot

            ButtonRound {
                id: rootButton
                objectName: "pushViewRootButton"
                anchors.left: parent.left
                anchors.leftMargin: DesignTokens.sizeSpacingSmall
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                icon.source: Icons.iconFolder
                text: I18n.dTr("app", "tr_go_back_to_root")
                onClicked: root.show(null, false)
            }

            Icon {
                id: rootArrow
                anchors.left: rootButton.right
                anchors.verticalCenter: parent.verticalCenter
                source: Icons.iconChevronRight
                size: DesignTokens.sizeIconSmall
                color: DesignTokens.colorIconHint
            }

            Flickable {
                id: breadcrumbRow

                function scrollToEnd() {
                    contentX = Math.max(0, contentWidth - width)
                }

                objectName: "pushViewBreadcrumbRow"
                anchors.left: rootArrow.right
                anchors.right: parent.right
                anchors.rightMargin: DesignTokens.sizeSpacingSmall
                anchors.top: parent.top
                anchors.bottom: breadcrumbDivider.top
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: crumbs.width
                contentHeight: height
                onContentWidthChanged: scrollToEnd()
                onWidthChanged: scrollToEnd()

                Row {
                    id: crumbs

                    height: breadcrumbRow.height
                    spacing: DesignTokens.sizeSpacingSmall

                    Repeater {
                        model: RoomParentChainModel {
                            id: chain
                            room: root.parentRoom
                        }

                        delegate: Row {
                            id: crumb

                            required property int index
                            required property QtObject room
                            readonly property bool isLast: index === chain.size - 1

                            anchors.verticalCenter: parent.verticalCenter
                            spacing: DesignTokens.sizeSpacingSmall

                            Button {
                                objectName: "pushViewCrumb_" + (crumb.room ? crumb.room.id : "")
                                anchors.verticalCenter: parent.verticalCenter
                                flat: true
                                height: DesignTokens.sizeHeightButtonMedium
                                preferredWidth: 0
                                text: crumb.room ? crumb.room.name : ""
                                weightFont: crumb.isLast ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
                                // The shown department is drawn like the others but does nothing.
                                enabled: !crumb.isLast
                                colorContentDisabled: colorContentFlat
                                onClicked: root.show(crumb.room, false)
                            }

                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !crumb.isLast
                                source: Icons.iconChevronRight
                                size: DesignTokens.sizeIconSmall
                                color: DesignTokens.colorIconHint
                            }
                        }
                    }
                }
            }

            Rectangle {
                objectName: "pushViewBreadcrumbFadeLeft"
                anchors.left: breadcrumbRow.left
                anchors.top: breadcrumbRow.top
                anchors.bottom: breadcrumbRow.bottom
                width: DesignTokens.sizeSpacingLarge
                opacity: breadcrumbRow.atXBeginning ? 0 : 1
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: DesignTokens.colorBackgroundPanelBase }
                    GradientStop { position: 0.7; color: "transparent" }
                }

                Behavior on opacity {
                    NumberAnimation { duration: DesignTokens.timeDurationXFast }
                }
            }

            Rectangle {
                objectName: "pushViewBreadcrumbFadeRight"
                anchors.right: breadcrumbRow.right
                anchors.top: breadcrumbRow.top
                anchors.bottom: breadcrumbRow.bottom
                width: DesignTokens.sizeSpacingLarge
                opacity: breadcrumbRow.atXEnd ? 0 : 1
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.3; color: "transparent" }
                    GradientStop { position: 1; color: DesignTokens.colorBackgroundPanelBase }
                }

                Behavior on opacity {
                    NumberAnimation { duration: DesignTokens.timeDurationXFast }
                }
            }

            DividerFullBleed {
                id: breadcrumbDivider
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
        }

        Column {
            width: parent.width

            Repeater {
                id: rows

                model: proxy

                delegate: PlatformFlickableItemLoader {
                    id: rowLoader

                    required property int index
                    required property QtObject room

                    objectName: "pushViewRow_" + (room ? room.id : "")
                    width: column.width
                    height: DesignTokens.sizeHeightListItemSmall
                    index: rowLoader.index
                    extendLoadMargin: 10 * DesignTokens.sizeHeightListItemSmall
                    sourceComponent: ListItemPlatformRoom {
                        id: item
                        width: rowLoader.width
                        room: rowLoader.room
                        platformManager: root.platformManager
                        denseLayout: root.denseLayout
                        preferredHeight: DesignTokens.sizeHeightListItemSmall
                        preferToShowControlsOnHover: root.preferToShowControlsOnHover
                        onClicked: {
                            // Rows come alive once the slide has come to rest.
                            if (root.isAnimationFinished && item.room && item.room.isDepartment)
                                root.show(item.room)
                        }

                        Connections {
                            target: item.moreOptionsButton
                            function onClicked() {
                                RoomMoreOptions.trigger(typeof app !== "undefined" ? app : null, item.room,
                                                        item.moreOptionsButton, root.allowMoreOptionsContextMenu)
                            }
                        }
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: DesignTokens.sizeSpacingXSmall
        }
    }
}
