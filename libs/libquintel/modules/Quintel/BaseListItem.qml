import QtQuick
import Quintel
import Quintel.Accessibility
import Quintel.Controls
import Quintel.Utils

// One row of a list or menu: optional leading slot, flexible middle, trailing row, on a
// background that changes with press, hover and highlight.
BaseControl {
    id: item

    property bool allowNavigationFocus: interactive
    readonly property alias background: backgroundRect
    property ControlStateColor colorBackground: ControlStateColor {}
    readonly property alias content: contentSlot
    property real contentHeight: -1
    property real contentLeftMargin: 0
    property real contentRightMargin: 0
    property real contentVerticalPadding: 8
    property bool displayPrimaryPreferred: true
    readonly property alias divider: dividerRect
    readonly property real effectivePreferredHeight: preferredHeight
    property bool forceFocusIfChecked: false
    property bool highlight: false
    property bool highlightWhenChecked: false
    property real indentation: 0
    property bool isLinkToExternal: false
    property real leftPadding: 0
    property real preferredHeight: 48
    readonly property alias primary: primarySlot
    property real primarySize: 40
    property real rightPadding: 0
    readonly property alias secondary: secondaryRow
    property bool showPressedBackgroundColor: true

    Accessible.ignored: !enabled || !visible || DialogCheck.isBehindDialog
    Accessible.role: interactive ? (isLinkToExternal ? Accessible.Link : Accessible.Button) : Accessible.ListItem
    acceptedButtons: (interactive || isPressed) ? Qt.LeftButton : Qt.NoButton
    activeFocusOnKeyboardNav: allowNavigationFocus
    activeFocusOnTab: activeFocus || (QuintelAccessibility.fullTabNavigation && allowNavigationFocus)
    cursorShape: (acceptedButtons !== Qt.NoButton && showPressedBackgroundColor) ? Qt.PointingHandCursor : Qt.ArrowCursor
    hoverEnabled: interactive
    implicitHeight: Math.max(effectivePreferredHeight, contentHeight + 2 * contentVerticalPadding)
    implicitWidth: parent ? parent.width : 48
    interactive: false
    keyboardInteractionEnabled: interactive
    // KeyboardControl.KeyboardNavigationDirection None (0) or Horizontal (2), as numbers (see
    // effectiveKeyboardNavigationDirection).
    keyboardNavigationDirection: QuintelAccessibility.fullTabNavigation ? 0 : 2
    keyboardNavigationIgnoreEmpty: true
    layer.enabled: QuintelConfig.enableListItemLayer
    mouseInteractionEnabled: !flickableHelper.parentFlickableIsMoving
    visualFocusIndicator.anchors.leftMargin: backgroundRect.anchors.leftMargin
    visualFocusIndicator.anchors.rightMargin: backgroundRect.anchors.rightMargin

    onCheckedChanged: {
        if (forceFocusIfChecked && checked && visible)
            Utils.forceActiveFocusWithLastReason(item)
    }
    onVisibleChanged: {
        if (forceFocusIfChecked && checked)
            Utils.forceActiveFocusWithLastReason(item)
    }
    onNavigateHorizontal: function (event, offset) {
        if (!event.accepted)
            Utils.forceActiveFocusWithLastReason(item)
    }
    onVerticalNavKeyPressed: function (event) {
        if (!QuintelAccessibility.forceQtFocusChainNavigation && !item.activeFocus)
            Utils.forceActiveFocusWithLastReason(item)
    }

    // Inside the base control's mouse area, so the row's own controls stay clickable. Its colour
    // by state, the first that holds: pressed, hover, highlight, then up (one binding rather than
    // a state group, which every row would otherwise build).
    Rectangle {
        id: backgroundRect
        anchors.fill: parent
        color: (item.isPressed && item.showPressedBackgroundColor) ? item.colorBackground.pressed
               : item.isHovered ? item.colorBackground.hover
               : (item.highlight || (item.highlightWhenChecked && item.checked)) ? item.colorBackground.highlight
               : item.colorBackground.up

        Rectangle {
            id: dividerRect
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0
            color: Qt.rgba(0, 0, 0, 0)
            visible: color.a > 0 && height > 0
        }
    }

    Item {
        id: container
        anchors.left: parent.left
        anchors.leftMargin: item.indentation
        anchors.right: parent.right
        height: item.height

        // A hidden slot takes no room: no margin, no size.
        Item {
            id: primarySlot
            anchors.left: parent.left
            anchors.leftMargin: visible ? item.leftPadding : 0
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? item.primarySize : 0
            height: visible ? item.primarySize : 0
            visible: item.displayPrimaryPreferred && children.length > 0
        }

        Item {
            id: contentSlot
            anchors.left: primarySlot.right
            anchors.leftMargin: primarySlot.visible ? item.contentLeftMargin : item.leftPadding
            anchors.right: secondaryRow.left
            anchors.rightMargin: secondaryRow.visible && secondaryRow.implicitWidth > 0 ? item.contentRightMargin
                                                                                        : item.rightPadding
            height: parent.height
        }

        Row {
            id: secondaryRow
            anchors.right: parent.right
            anchors.rightMargin: visible && implicitWidth > 0 ? item.rightPadding : 0
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
        }
    }

    ListItemFlickableHelper {
        id: flickableHelper
        target: item
    }
}
