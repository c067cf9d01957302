import QtQuick
import QtQuick.Window
import Quintel
import Quintel.Controls
import Quintel.Utils

// A block with an always-shown title and a body that opens and closes; members of one exclusive
// group are open one at a time.
KeyboardControl {
    id: expandable

    default property alias __data: body.data
    property real backgroundBottomMargin: 0
    property color backgroundColorCollapsed
    property color backgroundColorExpanded
    readonly property alias backgroundItem: background
    property real backgroundLeftMargin: 0
    property Animation backgroundOpacityAnimation: null
    property real backgroundRightMargin: 0
    property real backgroundTopMargin: 0
    readonly property alias contentItem: contentHolder
    property real contentSpacing: 0
    property ExclusiveActiveItemGroup exclusiveItemGroup: parentWithExclusiveGroup ? parentWithExclusiveGroup.exclusiveActiveItemGroup : null
    readonly property bool expanded: exclusiveItemGroup ? exclusiveItemGroup.activeItem === expandable : internal.locallyExpanded
    property Animation heightAnimation: null
    property real itemsBottomMargin: 0
    readonly property alias itemsColumn: body
    property real itemsTopMargin: 0
    property alias model: objectModelLoader.sourceModel
    property ObjectModelLoader modelLoader: objectModelLoader
    readonly property var parentWithExclusiveGroup: TraversalTools.getParentWithProperty(expandable, "exclusiveActiveItemGroup")
    property alias titleChildren: titleArea.children

    function open() {
        if (exclusiveItemGroup)
            exclusiveItemGroup.activate(expandable)
        else
            internal.locallyExpanded = true
    }

    function close() {
        if (exclusiveItemGroup)
            exclusiveItemGroup.activate(null)
        else
            internal.locallyExpanded = false
    }

    function toggle() {
        if (expanded)
            close()
        else
            open()
    }

    clip: expanded
    implicitHeight: internal.effectiveHeight
    implicitWidth: parent ? parent.width : 0
    keyboardInteractionEnabled: expanded
    keyboardNavigationDirection: KeyboardControl.KeyboardNavigationDirection.Vertical

    onEnabledChanged: {
        if (!enabled && expanded)
            close()
    }
    onVisibleChanged: {
        if (!visible && expanded)
            close()
    }
    onExpandedChanged: {
        if (expanded)
            return
        var window = expandable.Window.window
        if (window && QuintelUtils.hasItemAsAncestor(expandable, window.activeFocusItem))
            FocusTool.autoFocusFirst(titleArea)
    }

    ObjectModelLoader {
        id: objectModelLoader
        active: expandable.expanded || QuintelConfig.alwaysKeepExpandablesLoaded
    }

    Item {
        id: internal

        property bool locallyExpanded: false
        readonly property real collapsedHeight: titleArea.height + expandable.backgroundTopMargin + expandable.backgroundBottomMargin
        readonly property real expandedHeight: collapsedHeight + body.implicitHeight + expandable.itemsTopMargin
                                               + expandable.itemsBottomMargin
        property real effectiveHeight: collapsedHeight

        states: State {
            name: "expanded"
            when: expandable.expanded
            PropertyChanges { target: internal; effectiveHeight: internal.expandedHeight }
        }

        Behavior on effectiveHeight {
            enabled: expandable.heightAnimation !== null
            animation: expandable.heightAnimation
        }
    }

    Item {
        anchors.fill: parent

        Rectangle {
            id: background
            anchors.fill: parent
            anchors.leftMargin: expandable.backgroundLeftMargin
            anchors.rightMargin: expandable.backgroundRightMargin
            color: expandable.backgroundColorExpanded
            opacity: 0
            visible: opacity > 0

            Behavior on opacity {
                enabled: expandable.backgroundOpacityAnimation !== null
                animation: expandable.backgroundOpacityAnimation
            }

            states: [
                State {
                    name: "expanded"
                    when: expandable.expanded
                    PropertyChanges { target: background; opacity: 1 }
                },
                State {
                    name: "collapsed"
                    when: true
                    PropertyChanges { target: background; opacity: 0 }
                }
            ]
        }

        Item {
            id: contentHolder
            anchors.fill: parent

            FocusScope {
                id: titleArea
                anchors.top: parent.top
                anchors.topMargin: expandable.backgroundTopMargin
                width: parent.width
                height: childrenRect.height
            }

            Column {
                id: body
                anchors.top: titleArea.bottom
                anchors.topMargin: expandable.itemsTopMargin
                anchors.bottom: parent.bottom
                width: parent.width
                spacing: expandable.contentSpacing
                opacity: 0
                visible: opacity > 0
                enabled: visible

                states: [
                    State {
                        name: "expanded"
                        when: expandable.expanded
                        PropertyChanges { target: body; opacity: 1 }
                    },
                    State {
                        name: "collapsed"
                        when: true
                        PropertyChanges { target: body; opacity: 0 }
                    }
                ]

                Repeater {
                    model: expandable.modelLoader ? expandable.modelLoader.model : null
                }
            }
        }
    }
}
