import QtQuick
import Quintel
import Quintel.Accessibility
import Quintel.Controls
import Quintel.Utils

// A row of controls that acts as one keyboard stop and scrolls sideways when they do not fit.
BaseControl {
    id: control

    default property alias __rowData: row.data
    property bool allowTabShielding: includeInKeyNavigation
    readonly property alias background: background
    readonly property bool includeInKeyNavigation: visibleItemCount > 1
    readonly property int itemCount: row.children.length
    readonly property int visibleItemCount: {
        var count = 0
        for (var i = 0; i < row.children.length; ++i) {
            if (row.children[i].visible)
                ++count
        }
        return count
    }
    readonly property alias row: row
    property alias spacing: row.spacing

    Accessible.role: Accessible.List
    Accessible.ignored: !(includeInKeyNavigation && enabled && !DialogCheck.isBehindDialog)
    activeFocusOnKeyboardNav: false
    activeFocusOnTab: includeInKeyNavigation && !QuintelAccessibility.fullTabNavigation
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    keyboardInteractionEnabled: includeInKeyNavigation
    keyboardNavigationDirection: KeyboardControl.KeyboardNavigationDirection.Horizontal
    keyboardNavigationTarget: row
    mouseInteractionEnabled: false

    data: [
        Rectangle {
            id: background
            anchors.fill: parent
            visible: false
        },
        Flickable {
            id: flickable
            anchors.fill: parent
            clip: canScroll
            contentHeight: row.height
            contentWidth: row.implicitWidth

            Row {
                id: row
                height: Math.max(control.height, implicitHeight)
                width: Math.max(control.width, implicitWidth)
                onVisibleChanged: {
                    flickable.contentX = 0
                    flickable.contentY = 0
                }
            }
        },
        DialogLayerHelper {}
    ]
}
