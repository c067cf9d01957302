import QtQuick
import Quintel

// Header, content and footer between paddings, filling the parent or sized to the content.
FocusScope {
    id: structure

    property bool autoSizeHeight: false
    property real maximumAutoHeight: Number.POSITIVE_INFINITY
    readonly property real autoHeightValue: heights.autoHeightValue
    readonly property real maximumContentHeight: heights.maximumContentHeight
    property real topPadding: 0
    property real bottomPadding: 0
    readonly property real totalVerticalPadding: topPadding + bottomPadding

    property alias header: headerColumn.data
    default property alias contentColumn: contentColumnItem.data
    property alias contentFixed: contentFixedItem.data
    property alias footer: footerColumn.data
    property alias backgroundLayer: backgroundLayerItem.data
    property alias foregroundLayer: foregroundLayerItem.data

    readonly property alias headerItem: headerColumn
    readonly property alias contentColumnItem: contentColumnItem
    readonly property alias contentFixedItem: contentFixedItem
    readonly property alias contentWrapItem: contentWrap
    readonly property alias footerItem: footerColumn
    readonly property alias backgroundLayerItem: backgroundLayerItem
    readonly property alias foregroundLayerItem: foregroundLayerItem

    function focusFirstInContent() {
        FocusTool.autoFocusFirst(contentWrap)
    }

    implicitWidth: parent ? parent.width : 0
    implicitHeight: parent ? parent.height : 0
    width: implicitWidth
    height: implicitHeight

    states: State {
        name: "inherit_content_height"
        when: structure.autoSizeHeight
        PropertyChanges {
            target: structure
            implicitHeight: structure.autoHeightValue
        }
    }

    QtObject {
        id: heights

        readonly property real headerHeight: headerColumn.visible ? headerColumn.implicitHeight : 0
        readonly property real footerHeight: footerColumn.visible ? footerColumn.implicitHeight : 0
        readonly property real maximumContentHeight: (structure.autoSizeHeight ? structure.maximumAutoHeight : structure.height)
                                                     - (headerHeight + footerHeight + structure.totalVerticalPadding)
        readonly property real totalHeight: headerHeight + contentColumnItem.implicitHeight + footerHeight
                                            + structure.totalVerticalPadding
        readonly property bool fits: structure.autoSizeHeight && totalHeight < structure.maximumAutoHeight
        readonly property real autoHeightValue: !structure.autoSizeHeight ? 0
                                                : fits ? totalHeight : structure.maximumAutoHeight
    }

    Item {
        id: backgroundLayerItem
        anchors.fill: parent
    }

    Column {
        anchors.fill: parent
        spacing: 0
        topPadding: structure.topPadding
        bottomPadding: structure.bottomPadding

        Column {
            id: headerColumn
            width: parent.width
            visible: children.length > 0
            z: 2
        }

        Column {
            id: contentWrap
            width: parent.width
            z: 0

            Column {
                id: contentColumnItem
                width: parent.width
                visible: children.length > 0
                height: structure.maximumContentHeight
                states: State {
                    name: "implicit_height"
                    when: heights.fits
                    PropertyChanges {
                        target: contentColumnItem
                        height: contentColumnItem.implicitHeight
                    }
                }
            }

            Item {
                id: contentFixedItem
                width: parent.width
                visible: children.length > 0
                height: structure.maximumContentHeight
                onChildrenChanged: {
                    if (structure.autoSizeHeight)
                        console.warn("Use 'contentColumn' or default property to assign content children if 'autoSize' is enabled.",
                                     structure, structure.parent)
                }
            }
        }

        Column {
            id: footerColumn
            width: parent.width
            visible: children.length > 0
            z: 1
        }
    }

    Item {
        id: foregroundLayerItem
        anchors.fill: parent
    }
}
