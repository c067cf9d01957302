import QtQuick
import qtvexo
import Quintel
import "RoomListLayout.js" as RoomListLayout

// The home section of the room structure: the tree where the tree feature is on and the setting
// asks for it, else the folder browser (a stored grid included).
PanelHomeViewSection {
    id: root

    property bool denseLayout: false
    property QtObject platformManager: App.platformManager
    readonly property bool treeLayout: {
        const main = typeof app !== "undefined" && app ? app : null
        return RoomListLayout.showTree(main, main && main.settings ? main.settings.layoutTypeHomeViewRoomList : null,
                                       LayoutTypes.Tree)
    }
    readonly property alias listLoader: listLoader

    objectName: "panelStructuredRoomList"

    Loader {
        id: listLoader
        objectName: "structuredRoomListLoader"
        width: root.width
        height: item ? item.implicitHeight : 0
        focus: true
        sourceComponent: root.treeLayout ? treeComponent : pushComponent
    }

    Component {
        id: treeComponent
        TreeViewRoomListStructured {
            width: listLoader.width
            denseLayout: root.denseLayout
            platformManager: root.platformManager
        }
    }

    Component {
        id: pushComponent
        PushViewRoomListStructured {
            width: listLoader.width
            focus: true
            denseLayout: root.denseLayout
            platformManager: root.platformManager
        }
    }
}
