import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.Util
import Korvanta.UIKit
import "RoomListLayout.js" as RoomListLayout

// The company's rooms while in a room: the favourites above the room structure at its top level,
// the structure as the tree or the folder browser, and below them the switch between the two.
// The directory service runs while the panel is visible and during its first seconds, so the list
// is filled before it is first shown.
PanelSidebarBase {
    id: root

    objectName: "panelSidebarRoomList"
    readonly property bool directoryServiceHeld: enabler.active
    readonly property bool startWindowRunning: startWindow.running
    // The directory; an owner (or a test) may hand in another.
    property QtObject platformManager: App.platformManager

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject layoutSetting: mainWindow && mainWindow.settings
                                              ? mainWindow.settings.layoutTypeSidebarRoomList || null : null
    readonly property bool treeLayout: RoomListLayout.showTree(mainWindow, layoutSetting, LayoutTypes.Tree)
    // Narrow panels keep the rows' controls for the hovered row.
    readonly property bool controlsOnHover: width < 360
    readonly property Item list: contentLoader.item
    // The folder browser's top level, or the tree, which has no folders to be in.
    readonly property bool atRoot: !list || list.atRoot
    readonly property bool favoritesShown: !!list && list.favoritesShown

    title: I18n.dTr("sidebar", "tr_rooms")

    // Outside the panel's content column: an item there would take the content's place and push
    // the list below the panel's bottom.
    backgroundLayer: [
        Timer {
            id: startWindow

            objectName: "panelSidebarRoomListStartWindow"
            interval: 5000
            running: true
        },
        PlatformServiceEnabler {
            id: enabler

            objectName: "panelSidebarRoomListServiceEnabler"
            active: root.visible || startWindow.running
        }
    ]

    content: Item {
        id: body

        readonly property alias flickable: flickable
        readonly property alias favoritesBlock: favoritesBlock
        readonly property alias favorites: favorites
        readonly property alias structuredList: structuredLoader
        readonly property alias footer: footer
        readonly property Item pushView: structuredLoader.item && !root.treeLayout ? structuredLoader.item : null
        readonly property bool atRoot: !pushView || pushView.atRoot === true
        readonly property bool favoritesShown: atRoot && favorites.model.size > 0

        Flickable {
            id: flickable

            objectName: "sidebarRoomListFlickable"
            anchors.top: parent.top
            anchors.bottom: footer.visible ? footer.top : parent.bottom
            width: parent.width
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column

                width: flickable.width

                Column {
                    id: favoritesBlock

                    objectName: "sidebarRoomListFavorites"
                    width: parent.width
                    visible: body.favoritesShown

                    SpacingXSmall {}

                    ListCategory {
                        objectName: "sidebarRoomListFavoritesCategory"
                        width: parent.width
                        text: I18n.dTr("app", "tr_favorite_rooms")
                    }

                    RoomListFlat {
                        id: favorites

                        objectName: "sidebarRoomListFavoriteRooms"
                        width: parent.width
                        denseLayout: true
                        model.filterFavorite: true
                        platformManager: root.platformManager
                        preferToShowControlsOnHover: root.controlsOnHover
                    }

                    ListDivider {
                        width: parent.width
                    }

                    ListCategory {
                        objectName: "sidebarRoomListRoomsCategory"
                        width: parent.width
                        text: I18n.dTr("app", "tr_rooms")
                    }
                }

                Loader {
                    id: structuredLoader

                    objectName: "sidebarRoomListStructuredLoader"
                    width: parent.width
                    height: item ? item.implicitHeight : 0
                    focus: true
                    sourceComponent: root.treeLayout ? treeComponent : pushComponent
                }
            }
        }

        PanelFadeout {
            objectName: "sidebarRoomListFadeoutTop"
            anchors.top: flickable.top
            width: flickable.width
            fadeoutColor: root.background.color
            show: !flickable.atYBeginning
        }

        PanelFadeout {
            objectName: "sidebarRoomListFadeoutBottom"
            anchors.bottom: flickable.bottom
            width: flickable.width
            fadeoutColor: root.background.color
            invert: true
            show: !flickable.atYEnd
        }

        FooterSidebarRoomList {
            id: footer

            anchors.bottom: parent.bottom
            width: parent.width
            setting: root.layoutSetting
        }

        Component {
            id: treeComponent

            TreeViewRoomListStructured {
                width: structuredLoader.width
                denseLayout: true
                includeTopMargin: !body.favoritesShown
                platformManager: root.platformManager
                preferToShowControlsOnHover: root.controlsOnHover
            }
        }

        Component {
            id: pushComponent

            PushViewRoomListStructured {
                id: pushView

                width: structuredLoader.width
                focus: true
                denseLayout: true
                includeTopMargin: !body.favoritesShown
                platformManager: root.platformManager
                preferToShowControlsOnHover: root.controlsOnHover
                breadcrumbDivider.anchors.leftMargin: DesignTokens.sizeSpacingSmall
                breadcrumbDivider.anchors.rightMargin: DesignTokens.sizeSpacingSmall
                // Another folder starts at its top.
                onParentRoomChanged: flickable.positionViewAtBeginning()
            }
        }
    }
}
