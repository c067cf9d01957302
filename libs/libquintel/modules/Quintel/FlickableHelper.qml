import QtQuick
import Quintel.Accessibility

// The scrolling behaviour shared by the library's Flickable and ListView.
QtObject {
    id: helper

    property var flickable: null
    property Item lastPositionedItem: null
    property real scrollToItemPadding: 8

    function handleScrollKey(event) {
        var velocity = QuintelAccessibility.keyboardScrollVelocity * ((event.modifiers & Qt.ShiftModifier) ? 3 : 1)
        switch (event.key) {
        case Qt.Key_Home:
            event.accepted = true
            positionViewAtBeginning()
            break
        case Qt.Key_End:
            event.accepted = true
            positionViewAtEnd()
            break
        case Qt.Key_PageUp:
            event.accepted = true
            flickable.flick(0, velocity)
            break
        case Qt.Key_PageDown:
            event.accepted = true
            flickable.flick(0, -velocity)
            break
        }
    }

    function positionViewAtBeginning() {
        flickable.contentY = flickable.originY - flickable.topMargin
    }

    function positionViewAtEnd() {
        flickable.contentY = flickable.contentHeight - flickable.height + flickable.bottomMargin
    }

    function positionViewAtItemHorizontalAtItem(item) {
        if (!item || flickable.moving)
            return
        lastPositionedItem = item
        var mappedX = item.mapToItem(flickable.contentItem, 0, 0).x
        if (item.width > flickable.width) {
            flickable.contentX = mappedX
            return
        }
        var beginX = Math.max(mappedX - scrollToItemPadding, flickable.originX - flickable.leftMargin)
        if (flickable.contentX > beginX) {
            flickable.contentX = beginX
            return
        }
        var endX = Math.min(mappedX + item.width + scrollToItemPadding, flickable.contentWidth + flickable.rightMargin)
        if (endX > flickable.contentX + flickable.width)
            flickable.contentX = endX - flickable.width
    }

    function positionViewAtItemVerticalAtItem(item) {
        if (!item || flickable.moving)
            return
        lastPositionedItem = item
        var mappedY = item.mapToItem(flickable.contentItem, 0, 0).y
        if (item.height > flickable.height) {
            flickable.contentY = mappedY
            return
        }
        var beginY = Math.max(mappedY - scrollToItemPadding, flickable.originY - flickable.topMargin)
        if (flickable.contentY > beginY) {
            flickable.contentY = beginY
            return
        }
        var endY = Math.min(mappedY + item.height + scrollToItemPadding, flickable.contentHeight + flickable.bottomMargin)
        if (endY > flickable.contentY + flickable.height)
            flickable.contentY = endY - flickable.height
    }
}
