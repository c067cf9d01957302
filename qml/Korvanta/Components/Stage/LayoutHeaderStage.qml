import QtQuick
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// A row of three parts: the left part ends where the centred middle part starts, the right part
// takes the rest. The left part hides when it would be too narrow to be of use.
Item {
    id: root

    property real defaultSpacing: 0
    property real denseSpacing: 0
    property bool denseLayout: false
    property real horizontalOffset: 0
    property int maximumWidth: parent ? parent.width : 0
    property real leftItemVisibilityBreakpoint: 10
    property real rightContentMinimumWidth: 10
    property alias leftContent: leftItem.data
    default property alias hCenterContent: centreItem.data
    property alias rightContent: rightItem.data
    readonly property alias leftItem: leftItem
    readonly property alias hCenterItem: centreItem
    readonly property alias rightItem: rightItem
    readonly property bool leftContentHidden: !leftItem.visible
    readonly property real spacing: denseLayout ? denseSpacing : defaultSpacing

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(leftItem.implicitHeight, centreItem.implicitHeight, rightItem.implicitHeight)

    Row {
        id: row
        height: parent.height
        spacing: root.spacing

        Item {
            id: leftItem
            objectName: "layoutHeaderStageLeft"
            height: parent.height
            implicitHeight: childrenRect.height
            width: StageArithmetic.headerLeftWidth(root.maximumWidth, centreItem.width, root.horizontalOffset,
                                                   root.defaultSpacing)
            visible: width > root.leftItemVisibilityBreakpoint
        }

        Item {
            id: centreItem
            objectName: "layoutHeaderStageCentre"
            height: parent.height
            implicitHeight: childrenRect.height
            width: childrenRect.width
        }

        Item {
            id: rightItem
            objectName: "layoutHeaderStageRight"
            height: parent.height
            implicitHeight: childrenRect.height
            width: StageArithmetic.headerRightWidth(root.maximumWidth, centreItem.x, centreItem.width, root.spacing,
                                                    root.rightContentMinimumWidth, root.denseLayout)
        }
    }
}
