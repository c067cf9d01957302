import QtQuick
import Quintel

// Scrolls the nearest view that offers positionViewAtItem to its target when the target is focused.
Item {
    id: helper

    property Item target: parent
    readonly property var parentFlickable: enabled ? TraversalTools.getParentWithProperty(helper, "positionViewAtItem") : null

    function requestScrollTo() {
        if (parentFlickable)
            parentFlickable.positionViewAtItem(target)
    }

    function _windowJustActivated() {
        var window = helper.Window.window
        if (!window || window.wasRecentlyActivated === undefined)
            return true
        return window.wasRecentlyActivated()
    }

    Component.onCompleted: {
        if (target && target.activeFocus)
            requestScrollTo()
    }

    Connections {
        target: helper.parentFlickable ? helper.target : null
        function onActiveFocusChanged() {
            if (helper.target.activeFocus && !helper._windowJustActivated())
                helper.requestScrollTo()
        }
    }
}
