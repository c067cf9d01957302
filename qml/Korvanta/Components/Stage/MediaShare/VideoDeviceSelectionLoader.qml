import QtQuick
import Quintel
import Korvanta.Style.Tokens
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// A sub-page of the share menu, loaded only while it is the current page: its previews (and for
// applications the listing of windows) exist only as long as the page does.
Loader {
    id: root

    property var model: null
    property var gridItemWidthSetting: null
    property var layoutSetting: null
    property int maxGridColumnCount: 4
    property real maximumAutoHeight: Number.POSITIVE_INFINITY
    readonly property var __columns: StageArithmetic.deviceGridColumns(maxGridColumnCount,
                                                                       model ? model.size : -1)
    readonly property int gridColumnCount: __columns.columns
    readonly property real preferredGridItemWidth: gridItemWidthSetting ? gridItemWidthSetting.value : 48
    readonly property real gridSpacing: DesignTokens.sizeSpacingXSmall
    readonly property real implicitContentWidth: item ? item.width : 0

    // What the page shows and for which kind of share.
    property string title: ""
    property string description: ""
    property int viewType: VideoDeviceSelection.Application
    property int previewFps: 2
    // The device under the mouse, null for none.
    readonly property var hoveredDevice: internal.hoveredDevice
    // Called with the device before it is handed to the video controller (sound rules).
    property var beforeToggle: null

    signal goBack()
    signal itemSelected()

    function toggleLayout() {
        if (layoutSetting)
            layoutSetting.value = layoutSetting.value === LayoutTypes.List ? LayoutTypes.Grid : LayoutTypes.List
    }

    // A sub-page reports a selection only when a share started: clicking the device being shared
    // stops it and leaves the menu open.
    function toggleShareDevice(device) {
        const video = typeof app !== "undefined" && app ? app.video : null
        if (!video)
            return
        if (typeof beforeToggle === "function")
            beforeToggle(device)
        if (video.toggleMediaDeviceInput(device))
            itemSelected()
    }

    active: false
    visible: active
    onActiveChanged: {
        if (!active)
            internal.hoveredDevice = null
    }

    QtObject {
        id: internal
        property var hoveredDevice: null
    }

    sourceComponent: Component {
        VideoDeviceSelection {
            title: root.title
            description: root.description
            model: root.model
            layoutType: root.layoutSetting ? root.layoutSetting.value : LayoutTypes.Grid
            preferredGridColumnCount: root.gridColumnCount
            preferredGridItemWidth: root.preferredGridItemWidth
            gridSpacing: root.gridSpacing
            previewFps: root.previewFps
            maximumContentHeight: root.maximumAutoHeight - headerItem.height - 80
            footer: FooterVideoDeviceSelection {
                width: parent ? parent.width : 0
                viewType: root.viewType
            }
            onGoBack: root.goBack()
            onToggleLayout: root.toggleLayout()
            onToggleShareDevice: function (device) { root.toggleShareDevice(device) }
            onMouseEntered: function (device) { internal.hoveredDevice = device }
            onMouseExited: function (device) {
                if (internal.hoveredDevice === device)
                    internal.hoveredDevice = null
            }
            onWantsToAlterGridItemWidth: function (delta) {
                if (root.gridItemWidthSetting)
                    root.gridItemWidthSetting.value = root.gridItemWidthSetting.value + delta
            }
        }
    }
}
