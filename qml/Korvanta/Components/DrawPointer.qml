import QtQuick
import Korvanta.Style.Tokens

// A pointing pulse at a point of the whiteboard: a dot with a copy behind it that grows to four
// times its size while it fades; then the whole pointer fades and destroys itself.
Item {
    id: root

    property real targetX: 0
    property real targetY: 0
    property color color: DesignTokens.colorFeedbackInfoBase
    property int pulseDuration: 1300
    property int fadeOutDuration: 1000
    property real blendFactor: 0.4

    readonly property real dotSize: 16

    x: targetX - dotSize / 2
    y: targetY - dotSize / 2
    width: dotSize
    height: dotSize

    Rectangle {
        id: pulse
        objectName: "drawPointerPulse"
        anchors.centerIn: parent
        width: root.dotSize
        height: root.dotSize
        radius: width / 2
        color: root.color
    }

    Rectangle {
        objectName: "drawPointerDot"
        anchors.fill: parent
        radius: width / 2
        color: root.color
    }

    ParallelAnimation {
        running: true
        NumberAnimation {
            target: pulse
            property: "scale"
            from: 1
            to: 4
            duration: root.pulseDuration
            easing.type: Easing.OutExpo
        }
        NumberAnimation {
            target: pulse
            property: "opacity"
            from: 1
            to: 0
            duration: root.pulseDuration
            easing.type: Easing.OutExpo
        }
    }

    SequentialAnimation {
        running: true
        PauseAnimation {
            duration: root.pulseDuration * root.blendFactor
        }
        NumberAnimation {
            target: root
            property: "opacity"
            to: 0
            duration: root.fadeOutDuration
            easing.type: Easing.OutExpo
        }
        ScriptAction {
            script: root.destroy()
        }
    }
}
