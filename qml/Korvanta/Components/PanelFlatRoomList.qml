import QtQuick
import qtvexo
import Korvanta.Style.Tokens

// A home section listing rooms alphabetically; the owner picks the rows (the favourites) through
// `roomProxyModel`.
PanelHomeViewSection {
    id: root

    property bool allowMoreOptionsContextMenu: false
    property bool denseLayout: false
    readonly property alias roomProxyModel: list.model
    property alias platformManager: list.platformManager
    readonly property alias list: list

    objectName: "panelFlatRoomList"
    topPadding: DesignTokens.sizeSpacingXSmall
    bottomPadding: DesignTokens.sizeSpacingXSmall

    RoomListFlat {
        id: list
        width: root.width
        denseLayout: root.denseLayout
        allowMoreOptionsContextMenu: root.allowMoreOptionsContextMenu
    }
}
