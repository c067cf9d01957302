import QtQuick

// A circle of the render benchmark: fades in, grows, drifts to random places and changes colour.
// It moves with property animations on the interface thread or with animators on the render
// thread.
Rectangle {
    id: circle

    property bool usePropertyAnimation: true
    property real areaWidth: parent ? parent.width : 0
    property real areaHeight: parent ? parent.height : 0
    property real targetX: 0
    property real targetY: 0
    property int legDuration: 3000
    property color targetColor: randomColor()
    property int colorDuration: 5000

    function randomColor() {
        return Qt.rgba(Math.random(), Math.random(), Math.random(), 0.7)
    }

    function nextLeg() {
        targetX = Math.random() * Math.max(0, areaWidth - width)
        targetY = Math.random() * Math.max(0, areaHeight - height)
        legDuration = 3000 + Math.floor(Math.random() * 2000)
        if (usePropertyAnimation)
            propertyMove.restart()
        else
            animatorMove.restart()
    }

    function nextColor() {
        targetColor = randomColor()
        colorDuration = 5000 + Math.floor(Math.random() * 3000)
        colorChange.restart()
    }

    width: 50
    height: 50
    radius: width / 2
    color: randomColor()
    opacity: 0
    scale: 0.5
    x: Math.random() * Math.max(0, areaWidth - width)
    y: Math.random() * Math.max(0, areaHeight - height)

    Component.onCompleted: {
        appear.start()
        grow.start()
        nextLeg()
        nextColor()
    }

    NumberAnimation {
        id: appear
        target: circle
        property: "opacity"
        from: 0
        to: 1
        duration: 1000
    }

    NumberAnimation {
        id: grow
        target: circle
        property: "scale"
        from: 0.5
        to: 1
        duration: 2000
    }

    ParallelAnimation {
        id: propertyMove
        NumberAnimation {
            target: circle
            property: "x"
            to: circle.targetX
            duration: circle.legDuration
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: circle
            property: "y"
            to: circle.targetY
            duration: circle.legDuration
            easing.type: Easing.InOutQuad
        }
        onFinished: circle.nextLeg()
    }

    ParallelAnimation {
        id: animatorMove
        XAnimator {
            target: circle
            to: circle.targetX
            duration: circle.legDuration
            easing.type: Easing.InOutQuad
        }
        YAnimator {
            target: circle
            to: circle.targetY
            duration: circle.legDuration
            easing.type: Easing.InOutQuad
        }
        onFinished: circle.nextLeg()
    }

    ColorAnimation {
        id: colorChange
        target: circle
        property: "color"
        to: circle.targetColor
        duration: circle.colorDuration
        onFinished: circle.nextColor()
    }
}
