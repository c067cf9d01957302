import QtQuick
import Quintel
import Quintel.Accessibility

// Leaves controls inside a shielding container out of the Tab chain.
Item {
    id: helper

    readonly property Item parentWithNestedTabExclusion: TraversalTools.getParentWithProperty(helper, "allowTabShielding")
    readonly property bool focusOnTabAllowed: QuintelAccessibility.fullTabNavigation
                                              || parentWithNestedTabExclusion === null
                                              || !parentWithNestedTabExclusion.allowTabShielding

    function controlCanHaveActiveFocusOnTab(targetControl) {
        if (!targetControl)
            return false
        if (targetControl.activeFocus)
            return true
        return targetControl.visible && targetControl.enabled && targetControl.opacity > 0 && focusOnTabAllowed
    }

    implicitWidth: parent ? parent.width : 0
    implicitHeight: parent ? parent.height : 0

    DebugRectangle {
        index: 0
        show: QuintelDebug.highlightTabExclusions && !helper.focusOnTabAllowed
    }
}
