import QtQuick
import Quintel
import Quintel.Accessibility
import Quintel.Utils

// Loads its item only while it lies near the visible part of its scrolling parent.
FocusScope {
    id: root

    property Component sourceComponent
    property bool show: true
    property bool enableViewportChecks: false
    property int index: 0
    property int extendLoadMargin: 10 * height
    readonly property var flickableParent: enableViewportChecks ? TraversalTools.getParentWithProperty(root, "flicking") : null
    property bool activeFocusOnKeyboardNav: loader.item === null
    readonly property alias item: loader.item

    implicitHeight: loader.item && loader.item.implicitHeight !== undefined ? loader.item.implicitHeight : 0
    implicitWidth: parent ? parent.width : 0
    activeFocusOnTab: QuintelAccessibility.fullTabNavigation && (activeFocus || loader.item === null)

    function checkViewport() {
        if (!enableViewportChecks) {
            loader.active = true
            return
        }
        console.assert(flickableParent !== null, "you must assign the property flickableParent on this component")
        if (!flickableParent)
            return
        var top = root.mapToItem(flickableParent, 0, 0).y
        var start = top - extendLoadMargin
        var end = top + root.height + extendLoadMargin
        loader.active = index !== -1 && start <= flickableParent.height && end >= 0
    }

    Component.onCompleted: checkViewport()
    onIndexChanged: checkViewport()
    onEnableViewportChecksChanged: checkViewport()

    Connections {
        target: root.flickableParent
        ignoreUnknownSignals: true
        function onContentHeightChanged() { root.checkViewport() }
        function onContentYChanged() { root.checkViewport() }
        function onHeightChanged() { root.checkViewport() }
        function onYChanged() { root.checkViewport() }
    }

    Loader {
        id: loader
        width: parent.width
        active: false
        asynchronous: true
        visible: root.show
        sourceComponent: root.sourceComponent
        onLoaded: {
            if (root.activeFocus)
                Utils.forceActiveFocusWithLastReason(loader.item)
        }
    }

    ScrollToHelper {
        enabled: loader.item === null
    }
}
