import QtQuick
import Quintel

// Drives a stack view by one property, the view to show.
Item {
    id: controller

    property Item view: null
    property bool enablePushViewAnimation: true
    property alias rootView: stack.rootView
    readonly property alias atRoot: stack.atRoot
    property alias transitionDuration: stack.transitionDuration
    property alias transitionEasingType: stack.transitionEasingType
    property alias transitionBezierCurve: stack.transitionBezierCurve
    readonly property alias stackView: stack
    default property alias subviews: stack.subviews

    implicitHeight: stack.implicitHeight
    implicitWidth: parent ? parent.width : 0

    onViewChanged: stack.go(view, enablePushViewAnimation)

    StackView {
        id: stack
        anchors.fill: parent
        popWhenBackKeyPressed: false
    }
}
