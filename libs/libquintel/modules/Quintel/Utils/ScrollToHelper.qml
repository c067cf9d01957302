import QtQuick
import Quintel

// Scrolls the nearest view that offers positionViewAtItem to its target when the target is focused.
Item {
    id: helper

    property Item target: parent
    readonly property var parentFlickable: enabled ? _foundFlickable : null

    // The view is looked up when the helper is complete, when it is moved (into another parent or
    // window) or switched on, and when its target takes focus; not in a binding: such a binding
    // walks all ancestors and runs again whenever one of them is reparented, and every control
    // holds one of these helpers.
    property var _foundFlickable: null

    function _findFlickable() {
        _foundFlickable = _completed ? TraversalTools.getParentWithProperty(helper, "positionViewAtItem") : null
    }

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
        if (!_completed || !_targetFocused)
            return
        _findFlickable()
        if (parentFlickable && !_windowJustActivated())
            requestScrollTo()
    }
    onParentChanged: _findFlickable()
    onEnabledChanged: _findFlickable()
    Window.onWindowChanged: _findFlickable()

    Component.onCompleted: {
        _completed = true
        _findFlickable()
        if (target && target.activeFocus)
            requestScrollTo()
    }
}
