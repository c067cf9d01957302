import QtQml
import QtQuick as QQ
import Quintel

// A flickable that scrolls by keyboard, scrolls items into view and clips only when needed.
QQ.Flickable {
    id: view

    readonly property real contentHorizontalLimit: contentWidth - width
    readonly property real contentVerticalLimit: contentHeight - height
    readonly property bool canScrollHorizontal: contentHorizontalLimit > leftMargin + rightMargin
    readonly property bool canScrollVertical: contentVerticalLimit > topMargin + bottomMargin
    readonly property bool canScroll: canScrollHorizontal || canScrollVertical
    readonly property bool shouldClip: contentItem.y < 0 || contentItem.y + contentItem.height > height || canScroll
    readonly property FlickableHelper flickableHelper: FlickableHelper {
        id: helper
        flickable: view
    }
    property alias scrollToItemPadding: helper.scrollToItemPadding

    function positionViewAtBeginning() { flickableHelper.positionViewAtBeginning() }
    function positionViewAtEnd() { flickableHelper.positionViewAtEnd() }
    function positionViewAtItem(item) {
        if (!item || moving)
            return
        flickableHelper.positionViewAtItemHorizontalAtItem(item)
        flickableHelper.positionViewAtItemVerticalAtItem(item)
    }

    clip: shouldClip
    interactive: !DialogCheck.isBehindDialog
    QQ.Keys.onPressed: function (event) { flickableHelper.handleScrollKey(event) }

    QtObject {
        id: remembered
        property int width: 0
        property int height: 0
    }
    onWidthChanged: {
        if (Math.floor(width) !== remembered.width) {
            remembered.width = Math.floor(width)
            flickableHelper.positionViewAtItemHorizontalAtItem(flickableHelper.lastPositionedItem)
        }
    }
    onHeightChanged: {
        if (Math.floor(height) !== remembered.height) {
            remembered.height = Math.floor(height)
            flickableHelper.positionViewAtItemVerticalAtItem(flickableHelper.lastPositionedItem)
        }
    }
}
