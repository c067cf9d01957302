import QtQuick
import Quintel.Controls

// Holds views in one container and slides it in from the right (push) or the left (pop).
KeyboardControl {
    id: view

    readonly property alias animator: slide
    readonly property bool isAnimationFinished: !slide.running
    default property alias subviews: container.data
    property alias transitionBezierCurve: slide.easing.bezierCurve
    property alias transitionDuration: slide.duration
    property alias transitionEasingType: slide.easing.type
    readonly property alias viewContainer: container

    function animate(push) {
        internal.push = push === undefined ? true : push
        slide.restart()
    }

    clip: slide.running

    QtObject {
        id: internal
        property bool push: true
    }

    FocusScope {
        id: container
        width: view.width
        height: view.height
    }

    NumberAnimation {
        id: slide
        target: container
        property: "x"
        from: internal.push ? view.width : -view.width
        to: 0
        duration: 250
        easing.type: Easing.Linear
    }
}
