import QtQuick
import Quintel
import Quintel.Controls as QuintelControls
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The one-entry menu that pops content out or back in. Opened at a point (a right click) it is
// anchored there, as a fraction of its target; otherwise it hangs above or beside its target.
DialogLoader {
    id: root

    property bool checked: false
    property Item target: parent

    signal clicked(var mouse)

    // Opens the menu at a point of the target, given in the target's coordinates.
    function openAtPoint(targetItem, point) {
        if (!targetItem)
            return
        active = false
        target = targetItem
        internal.pointMode = true
        internal.pointFraction = Qt.point(targetItem.width > 0 ? point.x / targetItem.width : 0,
                                          targetItem.height > 0 ? point.y / targetItem.height : 0)
        open()
    }

    objectName: "selectMenuPopoutContent"
    onActiveChanged: {
        if (!active)
            internal.pointMode = false
    }

    QtObject {
        id: internal

        property bool pointMode: false
        property point pointFraction: Qt.point(0, 0)
        readonly property bool targetVisible: !!root.target && root.target.visible

        onTargetVisibleChanged: {
            if (!targetVisible)
                root.close()
        }
    }

    sourceComponent: SelectMenu {
        id: menu

        readonly property bool pointMode: internal.pointMode
        readonly property point pointFraction: internal.pointFraction

        objectName: "selectMenuPopoutContentMenu"
        preferredWidth: DesignTokens.sizeWidthContextMenuXxSmall
        behavior.attached.target: root.target
        behavior.attached.pointMode: internal.pointMode
        behavior.attached.targetOffset: internal.pointFraction
        behavior.attached.horizontalPreference: internal.pointMode
                                                ? QuintelControls.DialogStyleAttached.AlignmentPreference.RightOrBottom
                                                : QuintelControls.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.verticalPreference: internal.pointMode
                                              ? QuintelControls.DialogStyleAttached.AlignmentPreference.RightOrBottom
                                              : QuintelControls.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.verticalMargin: internal.pointMode || !root.target
                                          ? 0 : root.target.height + DesignTokens.sizeSpacingXSmall

        ListItemSelectMenuSingleLine {
            objectName: "selectMenuPopoutContentEntry"
            width: parent ? parent.width : 0
            text: root.checked ? I18n.dTr("popout", "tr_pop_in") : I18n.dTr("popout", "tr_pop_out")
            primary.data: Icon {
                anchors.centerIn: parent
                size: DesignTokens.sizeIconSmall
                source: Icons.iconPopout
                color: enabled ? DesignTokens.colorIconSecondary : DesignTokens.colorIconHint
            }
            onClicked: function (mouse) {
                root.clicked(mouse)
                root.close()
            }
        }
    }
}
