import QtQuick
import Quintel

// The track and sliding handle of a switch.
Item {
    id: indicator

    property XAnimator animatorHandle: null
    property real backgroundRadius: 0
    property bool checked: false
    property color colorBackground
    property color colorBackgroundChecked
    property color colorBackgroundDisabled
    property color colorHandle
    property color colorHandleChecked
    property color colorHandleDisabled
    property real handleHeight: 8
    property real handleRadius: 0
    property real indicatorBottomMargin: 0
    property real indicatorHeight: 10
    property real indicatorTopMargin: 0

    implicitHeight: indicatorHeight + indicatorTopMargin + indicatorBottomMargin
    implicitWidth: track.implicitWidth

    Rectangle {
        id: track

        property color currentColor: indicator.colorBackground

        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: indicator.indicatorHeight
        implicitWidth: 2 * height - (indicator.indicatorHeight - indicator.handleHeight)
        width: implicitWidth
        height: implicitHeight
        radius: indicator.backgroundRadius
        gradient: GradientControlBackground {
            color: track.currentColor
        }

        Rectangle {
            id: handle

            readonly property real inset: (track.height - height) / 2

            width: indicator.handleHeight
            height: indicator.handleHeight
            radius: indicator.handleRadius
            anchors.verticalCenter: parent.verticalCenter
            x: indicator.checked ? track.width - width - inset : inset
            color: indicator.colorHandle

            Behavior on x {
                enabled: indicator.animatorHandle !== null
                animation: indicator.animatorHandle
            }
        }
    }

    states: [
        State {
            name: "disabled"
            when: !indicator.enabled
            PropertyChanges { target: track; currentColor: indicator.colorBackgroundDisabled }
            PropertyChanges { target: handle; color: indicator.colorHandleDisabled }
        },
        State {
            name: "checked"
            when: indicator.checked
            PropertyChanges { target: track; currentColor: indicator.colorBackgroundChecked }
            PropertyChanges { target: handle; color: indicator.colorHandleChecked }
        }
    ]
}
