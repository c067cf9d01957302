import QtQuick

// Turns a horizontal touch drag into one swipe signal.
DragHandler {
    id: handler

    property bool acceptSwipe: true
    property real minSwipeVelocity: 0.8

    signal leftSwipe()
    signal rightSwipe()

    acceptedDevices: PointerDevice.TouchScreen
    target: null
    xAxis.enabled: true
    yAxis.enabled: false

    onCentroidChanged: {
        var velocity = centroid.velocity.x
        if (velocity === 0)
            acceptSwipe = true
        if (!acceptSwipe || Math.abs(velocity) < minSwipeVelocity)
            return
        acceptSwipe = false
        if (velocity < 0)
            leftSwipe()
        else
            rightSwipe()
    }
}
