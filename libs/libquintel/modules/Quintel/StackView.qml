import QtQuick
import Quintel

// A navigation stack of views declared as children: one shown at a time, slides on push and pop.
BasePushView {
    id: stack

    property Item rootView: null
    property var views: [rootView]
    readonly property int currentIndex: internal.currentIndex
    readonly property Item currentView: views[currentIndex] !== undefined ? views[currentIndex] : null
    readonly property bool atRoot: currentIndex === 0
    property bool popWhenBackKeyPressed: true

    implicitHeight: currentView ? currentView.height : 0
    implicitWidth: parent ? parent.width : 0

    function push(view, animated) {
        if (!view)
            return
        if (animated === undefined)
            animated = true
        var index = views.indexOf(view)
        if (index === currentIndex && index >= 0)
            return
        if (index < 0) {
            var list = views.slice()
            list.push(view)
            views = list
            index = views.length - 1
        }
        internal.show(index)
        if (animated)
            animate(true)
    }

    function pop(view, animated) {
        if (animated === undefined)
            animated = true
        if (views.length <= 1)
            return currentView
        if (view) {
            var index = views.indexOf(view)
            if (index < 0 || index === currentIndex)
                return undefined
            var shown = currentView
            views = views.slice(0, index + 1)
            internal.show(index, shown)
        } else {
            var below = currentIndex - 1
            var current = currentView
            views = views.slice(0, views.length - 1)
            internal.show(below, current)
        }
        if (animated)
            animate(false)
        return currentView
    }

    function go(view, animated) {
        if (views.indexOf(view) >= 0)
            return pop(view, animated)
        return push(view, animated)
    }

    function popToRoot(animated) {
        return go(rootView, animated === undefined ? false : animated)
    }

    onKeyBackPressed: function (event) {
        if (!popWhenBackKeyPressed || atRoot)
            return
        pop()
        event.accepted = true
    }

    Component.onCompleted: internal.show(0)

    QtObject {
        id: internal

        property int currentIndex: 0

        function setActive(view, active) {
            if (view && view.active !== undefined)
                view.active = active
        }

        // `previous` is the shown view when the stack was cut before this step.
        function show(index, previous) {
            index = Math.max(0, Math.min(index, stack.views.length - 1))
            var target = stack.views[index]
            if (!target)
                return
            var current = previous !== undefined ? previous : stack.views[currentIndex]
            if (current && current !== target) {
                current.visible = false
                setActive(current, false)
            }
            target.visible = true
            setActive(target, true)
            if (target.autoFocusAllowed === true && typeof target.focusFirstInContent === "function")
                target.focusFirstInContent()
            else
                FocusTool.autoFocusFirst(target)
            currentIndex = index
        }
    }
}
