import QtQuick
import Quintel
import Quintel.Accessibility

// A keyboard control with a mouse area, hover tracking and a keyboard focus frame.
KeyboardControl {
    id: control

    default property alias __data: mouseArea.data
    property alias acceptedButtons: mouseArea.acceptedButtons
    property bool activeFocusWhenPressed: true
    property bool checkable: false
    property bool checked: false
    property int cursorShape: acceptedButtons !== Qt.NoButton ? Qt.PointingHandCursor : Qt.ArrowCursor
    readonly property bool hasKeyboardFocus: enabled && FocusTool.isKeyboardLastFocusReason
                                             && (control.activeFocus || focusScope.activeFocus)
    property bool hoverEnabled: false
    property bool interactive: true
    readonly property bool isHovered: enabled && hoverEnabled
                                      && ((Platform.primaryInputDeviceMouse && !control.DialogCheck.isBehindDialog
                                           && hoverHandler.hovered)
                                          || (mouseArea.hoverEnabled && mouseArea.containsMouse)
                                          || hasKeyboardFocus)
    readonly property bool isPressed: mouseArea.pressed
    readonly property alias mouseArea: mouseArea
    // The pointer is over the control, whether or not it takes hover or clicks: the one hover
    // tracker of the control, for types built on it (a tool tip, controls shown while hovered).
    readonly property bool pointerHovered: hoverHandler.hovered || (mouseArea.hoverEnabled && mouseArea.containsMouse)
    property bool mouseInteractionEnabled: true
    readonly property alias visualFocusIndicator: visualFocusIndicator

    signal clicked(var mouse)
    signal pressAndHold(var mouse)
    signal pressed(var mouse)
    signal released(var mouse)

    Accessible.checkable: checkable
    Accessible.focusable: true
    Keys.enabled: visible && enabled && keyboardInteractionEnabled
    activeFocusOnKeyboardNav: true
    activeFocusOnTab: true

    onKeyInteractPressed: function (event) {
        if (event)
            event.accepted = true
        control.released(null)
        control.clicked(null)
    }

    HoverHandler {
        id: hoverHandler
    }

    FocusScope {
        id: focusScope
        anchors.fill: parent

        MouseArea {
            id: mouseArea
            anchors.fill: parent
            enabled: control.mouseInteractionEnabled && control.interactive
            hoverEnabled: control.hoverEnabled
            acceptedButtons: enabled ? Qt.LeftButton : Qt.NoButton
            cursorShape: Platform.primaryInputDeviceMouse ? control.cursorShape : Qt.ArrowCursor
            onPressed: function (mouse) {
                if (control.activeFocusWhenPressed)
                    control.forceActiveFocus(Qt.MouseFocusReason)
                control.pressed(mouse)
            }
            onClicked: function (mouse) { control.clicked(mouse) }
            onPressAndHold: function (mouse) { control.pressAndHold(mouse) }
            onReleased: function (mouse) { control.released(mouse) }
        }
    }

    VisualFocusIndicator {
        id: visualFocusIndicator
        target: control
    }
}
