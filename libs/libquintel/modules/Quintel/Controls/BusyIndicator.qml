import QtQuick
import Quintel

// A rotating half ring over a faint full ring.
Loader {
    id: indicator

    property color backgroundColor: Qt.rgba(color.r, color.g, color.b, 0.08)
    property real borderWidth: 1
    property color color
    property int rotationDuration: 600
    property real size: 48

    width: size
    height: size
    active: enabled && visible
    Accessible.role: Accessible.ProgressBar
    Accessible.ignored: !active || !visible || DialogCheck.isBehindDialog

    sourceComponent: Rectangle {
        width: indicator.size
        height: indicator.size
        radius: width / 2
        color: "transparent"
        border.width: indicator.borderWidth
        border.color: indicator.backgroundColor

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: indicator.rotationDuration
            loops: Animation.Infinite
            running: true
        }

        Loader {
            anchors.fill: parent
            sourceComponent: Platform.osWasm ? maskedHalf : clippedHalf
        }

        Component {
            id: clippedHalf
            Item {
                clip: true
                x: width / 2

                Rectangle {
                    x: -parent.width / 2
                    width: indicator.size
                    height: indicator.size
                    radius: width / 2
                    color: "transparent"
                    border.width: indicator.borderWidth
                    border.color: indicator.color
                }
            }
        }

        Component {
            id: maskedHalf
            Item {
                Rectangle {
                    id: ring
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: indicator.borderWidth
                    border.color: indicator.color
                    visible: false
                }
                Item {
                    id: rightHalf
                    anchors.fill: parent
                    visible: false
                    Rectangle {
                        x: parent.width / 2
                        width: parent.width / 2
                        height: parent.height
                    }
                }
                Mask {
                    anchors.fill: parent
                    source: ring
                    mask: rightHalf
                }
            }
        }
    }
}
