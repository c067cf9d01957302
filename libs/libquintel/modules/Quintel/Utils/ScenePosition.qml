import QtQuick

// The scene position of a point of its target.
Item {
    id: root

    property Item target: root
    property point offset: Qt.point(0, 0)
    property bool enableAutoUpdates: false
    readonly property point position: internal.position

    function _update() {
        if (target)
            internal.position = target.mapToItem(null, offset.x, offset.y)
    }

    QtObject {
        id: internal
        property point position: Qt.point(0, 0)
    }

    onOffsetChanged: _update()
    onTargetChanged: _update()
    Component.onCompleted: _update()

    Timer {
        interval: 16
        repeat: true
        triggeredOnStart: true
        running: root.enableAutoUpdates && root.target !== null
        onTriggered: root._update()
    }
}
