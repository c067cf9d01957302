import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A page of devices to share: the title row, the devices as a grid or a list, and the page's
// footer.
Column {
    id: root

    enum ViewType {
        Application,
        Screen,
        SecondCamera
    }

    property string title: ""
    property string description: ""
    property int layoutType: LayoutTypes.Grid
    property var model: null
    property int preferredGridColumnCount: 4
    property real preferredGridItemWidth: 10
    property int previewFps: 2
    property real gridSpacing: 0
    property real maximumContentHeight: Number.POSITIVE_INFINITY
    readonly property alias headerItem: header
    property alias footer: footerSlot.data
    readonly property real contentWidth: layoutType === LayoutTypes.Grid
                                         ? preferredGridColumnCount * preferredGridItemWidth
                                           + Math.max(0, preferredGridColumnCount - 1) * gridSpacing
                                           + 2 * DesignTokens.sizeSpacingSmall
                                         : DesignTokens.sizeWidthDialogSmall

    signal goBack()
    signal mouseEntered(var device)
    signal mouseExited(var device)
    signal toggleLayout()
    signal toggleShareDevice(var device)
    signal wantsToAlterGridItemWidth(int delta)

    objectName: "videoDeviceSelection"
    width: contentWidth

    ListItemTitleVideoDeviceSelection {
        id: header
        width: root.width
        text: root.title
        description: root.description
        layoutType: root.layoutType
        onGoBack: root.goBack()
        onToggleLayout: root.toggleLayout()
    }

    Flickable {
        objectName: "videoDeviceSelectionContent"
        width: root.width
        height: Math.min(contentHeight, root.maximumContentHeight)
        contentHeight: layoutLoader.item ? layoutLoader.item.height + 2 * DesignTokens.sizeSpacingXSmall : 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Loader {
            id: layoutLoader
            y: DesignTokens.sizeSpacingXSmall
            width: parent.width
            sourceComponent: root.layoutType === LayoutTypes.List ? listComponent : gridComponent
        }
    }

    Column {
        id: footerSlot
        width: root.width
    }

    Component {
        id: gridComponent
        LayoutGridVideoDeviceSelection {
            width: root.width
            model: root.model
            columnCount: root.preferredGridColumnCount
            itemPreferredWidth: root.preferredGridItemWidth
            spacing: root.gridSpacing
            onToggleShareDevice: function (device) { root.toggleShareDevice(device) }
            onMouseEntered: function (device) { root.mouseEntered(device) }
            onMouseExited: function (device) { root.mouseExited(device) }
            onWantsToAlterItemWidth: function (delta) { root.wantsToAlterGridItemWidth(delta) }
        }
    }

    Component {
        id: listComponent
        LayoutListVideoDeviceSelection {
            width: root.width
            model: root.model
            onToggleShareDevice: function (device) { root.toggleShareDevice(device) }
            onMouseEntered: function (device) { root.mouseEntered(device) }
            onMouseExited: function (device) { root.mouseExited(device) }
        }
    }
}
