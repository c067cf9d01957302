import QtQml
import QtQuick as QQ
import Quintel

// The library's list view: keyboard scrolling, items scrolled into view, clipping only when needed.
QQ.ListView {
    id: view

    readonly property real contentHorizontalLimit: contentWidth - width
    readonly property real contentVerticalLimit: contentHeight - height
    readonly property bool canScrollHorizontal: contentHorizontalLimit > leftMargin + rightMargin
    readonly property bool canScrollVertical: contentVerticalLimit > topMargin + bottomMargin
    readonly property bool canScroll: canScrollHorizontal || canScrollVertical
    readonly property bool isBottomToTopDirection: verticalLayoutDirection === QQ.ListView.BottomToTop
    readonly property bool shouldClip: isBottomToTopDirection
                                       ? (contentItem.y < contentItem.height || contentItem.y > height)
                                       : (contentItem.y < 0 || contentItem.y + contentItem.height > height || canScroll)
    readonly property FlickableHelper flickableHelper: FlickableHelper { flickable: view }

    function indexOfItem(item) {
        if (!item)
            return -1
        for (var i = 0; i < count; ++i) {
            if (itemAtIndex(i) === item)
                return i
        }
        return -1
    }

    function positionViewAtItem(item) {
        if (!item)
            return
        var delegate = item
        while (delegate && delegate.parent !== contentItem)
            delegate = delegate.parent
        if (!delegate)
            return
        var index = indexOfItem(delegate)
        if (index >= 0)
            positionViewAtIndex(index, QQ.ListView.Contain)
        flickableHelper.lastPositionedItem = item
    }

    clip: shouldClip
    interactive: !DialogCheck.isBehindDialog
    reuseItems: false
    cacheBuffer: reuseItems ? 0 : 2147483647
    keyNavigationEnabled: false
    QQ.Keys.onPressed: function (event) { flickableHelper.handleScrollKey(event) }

    QtObject {
        id: remembered
        property int width: 0
        property int height: 0
    }
    onWidthChanged: {
        if (Math.floor(width) !== remembered.width) {
            remembered.width = Math.floor(width)
            if (flickableHelper.lastPositionedItem)
                positionViewAtItem(flickableHelper.lastPositionedItem)
        }
    }
    onHeightChanged: {
        if (Math.floor(height) !== remembered.height) {
            remembered.height = Math.floor(height)
            if (flickableHelper.lastPositionedItem)
                positionViewAtItem(flickableHelper.lastPositionedItem)
        }
    }
}
