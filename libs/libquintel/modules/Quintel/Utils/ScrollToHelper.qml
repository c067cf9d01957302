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

    // The target gaining active focus is what scrolls. A property and its handler rather than a
    // Connections object: every control holds one of these helpers.
    readonly property bool _targetFocused: target !== null && target.activeFocus
    property bool _completed: false

    on_TargetFocusedChanged: {
        if (_completed && _targetFocused && parentFlickable && !_windowJustActivated())
            requestScrollTo()
    }

    Component.onCompleted: {
        _completed = true
        if (target && target.activeFocus)
            requestScrollTo()
    }
}
