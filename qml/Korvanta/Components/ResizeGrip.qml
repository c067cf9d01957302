import QtQuick
import Quintel
import Korvanta.Style.Tokens

// The handle between two parts of a split. Wider than high it resizes up and down, else left and
// right. The offset is measured on the screen from the press, so it stays right while the grip
// moves with the split it resizes.
Item {
    id: root

    property real interactionMargin: DesignTokens.sizeSpacingXxSmall
    readonly property bool resizing: mouseArea.pressed && internal.active
    readonly property bool vertical: width > height

    signal start
    signal resize(real offset)
    signal stopped
    signal reset

    enabled: visible && Platform.primaryInputDeviceMouse
    z: 999

    QtObject {
        id: internal

        property point pressPosition: Qt.point(0, 0)
        property bool active: false

        function globalPosition(mouse) {
            return mouseArea.mapToGlobal(mouse.x, mouse.y)
        }
    }

    MouseArea {
        id: mouseArea

        objectName: "resizeGripArea"
        anchors.fill: parent
        anchors.margins: -root.interactionMargin
        hoverEnabled: true
        cursorShape: root.vertical ? Qt.SplitVCursor : Qt.SplitHCursor

        onPressed: function (mouse) {
            internal.pressPosition = internal.globalPosition(mouse)
            internal.active = true
            root.start()
        }
        onPositionChanged: function (mouse) {
            if (!pressed || !internal.active)
                return
            const position = internal.globalPosition(mouse)
            // Right is positive, and for a grip resizing up and down, up is positive.
            root.resize(root.vertical ? internal.pressPosition.y - position.y
                                      : position.x - internal.pressPosition.x)
        }
        onReleased: {
            if (!internal.active)
                return
            internal.active = false
            root.stopped()
        }
        onDoubleClicked: {
            internal.active = false
            root.reset()
        }
    }

    Rectangle {
        objectName: "resizeGripBar"
        anchors.centerIn: parent
        width: root.vertical ? 56 : 4
        height: root.vertical ? 4 : 56
        radius: 2
        color: DesignTokens.colorBackgroundScrollbarBase
        opacity: mouseArea.containsMouse || root.resizing ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }
    }
}
