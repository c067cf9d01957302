import QtQuick
import QtQuick.Window
import qtvexo
import Quintel
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// A menu of the mini window in a small window of its own, since the floating window cannot hold
// pop-ups well: placed under (or, without room, above) its button, it hides as soon as the input
// focus moves to another window.
QuintelFramelessWindow {
    id: root

    default property alias content: contentItemHolder.data
    property string name: ""
    property var parentScreen: null
    property Item targetItem: null
    property int preferredWidth: 300
    property int preferredHeight: 300
    readonly property real maxHeight: parentScreen && parentScreen.availableGeometry
                                      ? parentScreen.availableGeometry.height / 2 : Number.POSITIVE_INFINITY
    readonly property bool windowHasFocus: active
    // The geometry the last placement asked for; the content shows once the window has it.
    property rect computedGeometry: Qt.rect(0, 0, 0, 0)
    readonly property bool placed: computedGeometry.width > 0 && x === computedGeometry.x
                                   && y === computedGeometry.y && width === computedGeometry.width
                                   && height === computedGeometry.height

    signal focusLost()

    function updateGeometry() {
        if (!parentScreen || !parentScreen.availableGeometry) {
            console.debug("invalid parent screen! screen is null.")
            return
        }
        const area = parentScreen.availableGeometry
        let target = { x: 0, y: 0, width: 0, height: 0 }
        if (targetItem) {
            const topLeft = targetItem.mapToGlobal(0, 0)
            target = { x: topLeft.x, y: topLeft.y, width: targetItem.width, height: targetItem.height }
        }
        const geometry = StageArithmetic.miniWindowPopupGeometry(
            target, preferredWidth, preferredHeight, { x: area.x, y: area.y, width: area.width, height: area.height })
        if (!geometry.valid) {
            console.debug("invalid window target geometry!", JSON.stringify(geometry))
            return
        }
        computedGeometry = Qt.rect(geometry.x, geometry.y, geometry.width, geometry.height)
        minimumWidth = geometry.width
        maximumWidth = geometry.width
        minimumHeight = geometry.height
        maximumHeight = geometry.height
        x = geometry.x
        y = geometry.y
        width = geometry.width
        height = geometry.height
        raiseAndActivateWindow()
        contentItemHolder.forceActiveFocus()
    }

    objectName: "windowMenuPopup"
    width: 1
    height: 1
    visible: true
    color: "transparent"
    windowFlagStaysOnTop: true
    windowFlagAcceptsFocus: true
    resizable: false
    title: {
        const product = App.appInfo ? App.appInfo.productDisplayName : ""
        return name !== "" ? name + " - " + product : product
    }

    onPreferredWidthChanged: placement.restart()
    onPreferredHeightChanged: placement.restart()
    onActiveChanged: {
        if (active || !visible)
            return
        visible = false
        focusLost()
    }
    Component.onCompleted: placement.restart()

    Timer {
        id: placement
        interval: 16
        onTriggered: root.updateGeometry()
    }

    FocusScope {
        id: contentItemHolder
        objectName: "windowMenuPopupContent"
        anchors.fill: parent
        opacity: root.placed ? 1 : 0
        Keys.onBackPressed: root.focusLost()
        Keys.onEscapePressed: root.focusLost()
    }
}
