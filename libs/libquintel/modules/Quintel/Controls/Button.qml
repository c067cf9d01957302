import QtQuick
import QtQuick.Templates as T
import Quintel
import Quintel.Accessibility
import Quintel.Utils

// The library's push button: state colours, icon, eliding label with tool tip, busy spinner,
// outside-controlled check state, keyboard, screen-reader and shortcut activation.
T.Button {
    id: control

    enum TooltipAutoShowPolicy {
        Never = 0,
        Hover = 1,
        Focus = 2
    }

    readonly property bool isQuintelButton: true
    property bool activeFocusOnKeyboardNav: true
    property bool allowShortcutHandling: visible && enabled
    property ColorAnimation animationBackgroundColor: null
    property OpacityAnimator animatorBackgroundOpacity: null
    readonly property alias backdropRectangle: backdrop
    readonly property alias backgroundRectangle: backgroundRect
    property bool busy: false
    readonly property alias busyIndicator: spinner
    property ControlStateColor colorBackground: ControlStateColor {}
    property ControlStateColor colorBackgroundChecked: ControlStateColor {}
    property color colorBackgroundDisabled
    property color colorBorderFlat
    property color colorContent
    property color colorContentChecked
    property color colorContentDisabled
    property color colorContentFlat
    readonly property alias containsMouse: cursorArea.containsMouse
    readonly property alias contentItemRow: contentRow
    property alias cursorShape: cursorArea.shape
    property color effectiveContentColor: flat && !internal.lit ? colorContentFlat : colorContent
    property bool enableFocusScaleAnimation: true
    property bool enableTooltipSupport: Platform.primaryInputDeviceMouse
    readonly property real feebackScale: enableFocusScaleAnimation && (containsMouse || hasKeyboardFocus) ? focusScale : 1
    property real focusScale: 1.03
    property Animation focusScaleAnimation: null
    readonly property bool hasKeyboardFocus: enabled && activeFocus && FocusTool.isKeyboardLastFocusReason
    property color iconColor: effectiveContentColor
    property bool interactionKeyIsPressed: false
    property bool interactive: true
    readonly property bool isHovered: containsMouse || hasKeyboardFocus || internal.accessibilityFocus
    property real maximumWidth: Number.POSITIVE_INFINITY
    property real preferredWidth: 0
    property real radius: 0
    property alias remoteChecked: remote.remoteChecked
    property var shortcut: []
    property bool showTooltip: false
    property alias showTrailing: trailingLoader.active
    property int sizeFont: 0
    readonly property bool tooltipAutoShow: (((tooltipAutoShowPolicy & Button.TooltipAutoShowPolicy.Hover) && containsMouse)
                                             || ((tooltipAutoShowPolicy & Button.TooltipAutoShowPolicy.Focus) && hasKeyboardFocus))
                                            && (display === T.AbstractButton.IconOnly || tooltipText !== text
                                                || internal.labelTruncated)
    property int tooltipAutoShowPolicy: Button.TooltipAutoShowPolicy.Hover | Button.TooltipAutoShowPolicy.Focus
    property alias trailing: trailingLoader.sourceComponent
    readonly property alias visualFocusIndicator: focusIndicator
    property int weightFont: 0
    property real widthBorderFlat: 0
    readonly property string tooltipText: T.ToolTip.text

    signal wantsToggle()

    display: T.AbstractButton.TextBesideIcon
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    leftInset: 0
    rightInset: 0
    leftPadding: 0
    rightPadding: 0
    spacing: 0
    hoverEnabled: interactive
    Accessible.name: text
    Accessible.ignored: !enabled || DialogCheck.isBehindDialog
    Accessible.onPressAction: {
        control.released()
        control.clicked()
    }
    Accessible.onToggleAction: {
        control.released()
        control.clicked()
        control.toggled()
    }
    activeFocusOnTab: tabHelper.controlCanHaveActiveFocusOnTab(control)

    T.ToolTip.text: text
    T.ToolTip.visible: enableTooltipSupport && T.ToolTip.text !== "" && (tooltipAutoShow || showTooltip)

    onRemoteCheckedChanged: checked = remoteChecked
    onActiveFocusChanged: {
        if (!activeFocus)
            interactionKeyIsPressed = false
    }

    Keys.onPressed: function (event) {
        if (QuintelAccessibility.keyInteract.indexOf(event.key) < 0)
            return
        // Repetitions of a held key are swallowed, so that the template never clicks on them.
        event.accepted = true
        if (event.isAutoRepeat)
            return
        control.interactionKeyIsPressed = true
        control.released()
        control.clicked()
    }
    Keys.onReleased: function (event) {
        if (!event.isAutoRepeat && QuintelAccessibility.keyInteract.indexOf(event.key) >= 0)
            control.interactionKeyIsPressed = false
    }

    QtObject {
        id: internal

        property bool accessibilityFocus: false
        property bool labelTruncated: labelLoader.item ? labelLoader.item.truncated : false
        readonly property real availableTextWidth: control.maximumWidth - control.leftPadding - control.rightPadding
                                                   - (iconLoader.item ? iconLoader.item.width + control.spacing : 0)
                                                   - (trailingLoader.item ? trailingLoader.item.width + control.spacing : 0)
        // The look by interaction state, the first that holds: disabled, checked and pressed,
        // checked under the mouse, checked (or highlighted), pressed (or an interaction key held),
        // hovered, else at rest (""). Plain bindings rather than a state group: buttons are made by
        // the list, and a state group costs several objects and bindings per button. The button's
        // own `state` stays free for types built on it.
        readonly property string look: !control.enabled ? "disabled"
                                    : control.checked && control.pressed ? "checked_pressed"
                                    : control.checked && control.containsMouse ? "checked_hover"
                                    : control.checked || control.highlighted ? "checked_up"
                                    : control.pressed || control.interactionKeyIsPressed ? "pressed"
                                    : control.isHovered ? "hover"
                                    : ""
        readonly property bool checkedLook: look === "checked_pressed" || look === "checked_hover"
                                            || look === "checked_up"
        // Checked, pressed or hovered: a solid background and the plain content colour.
        readonly property bool lit: look !== "" && look !== "disabled"

        property color labelColor: look === "disabled" ? control.colorContentDisabled
                                   : checkedLook ? control.colorContentChecked
                                   : control.effectiveContentColor
        property color currentIconColor: look === "disabled" ? control.colorContentDisabled
                                         : checkedLook ? control.colorContentChecked
                                         : control.iconColor
        property color backgroundColor: {
            switch (look) {
            case "disabled":
                return control.colorBackgroundDisabled
            case "checked_pressed":
                return control.colorBackgroundChecked.pressed
            case "checked_hover":
                return control.colorBackgroundChecked.hover
            case "checked_up":
                return control.colorBackgroundChecked.up
            case "pressed":
                return control.colorBackground.pressed
            case "hover":
                return control.colorBackground.hover
            }
            return control.flat ? control.colorBackground.flat : control.colorBackground.up
        }
        property real backgroundBorderWidth: !lit && control.flat && control.enabled ? control.widthBorderFlat : 0
        property real backgroundOpacity: !lit && control.flat && control.widthBorderFlat === 0 ? 0 : 1
    }

    background: Item {
        implicitWidth: 0
        implicitHeight: 0
        scale: control.feebackScale

        Behavior on scale {
            enabled: control.enableFocusScaleAnimation && control.focusScaleAnimation !== null
            animation: control.focusScaleAnimation
        }

        Rectangle {
            id: backdrop
            anchors.fill: parent
            radius: control.radius
            visible: false
        }

        Rectangle {
            id: backgroundRect
            anchors.fill: parent
            radius: control.radius
            border.color: control.flat ? control.colorBorderFlat : "transparent"
            border.width: internal.backgroundBorderWidth
            opacity: internal.backgroundOpacity
            gradient: GradientControlBackground {
                color: internal.backgroundColor
            }

            Behavior on opacity {
                enabled: control.animatorBackgroundOpacity !== null
                animation: control.animatorBackgroundOpacity
            }
        }

        VisualFocusIndicator {
            id: focusIndicator
            target: control
            anchors.margins: -3
        }
    }

    contentItem: Item {
        implicitHeight: contentRow.implicitHeight
        implicitWidth: Math.min(Math.max(contentRow.width, control.preferredWidth - control.leftPadding - control.rightPadding),
                                control.maximumWidth - control.leftPadding - control.rightPadding)

        Row {
            id: contentRow
            anchors.centerIn: parent
            spacing: control.spacing
            visible: !spinner.visible

            // An unloaded slot keeps the size of its last item: hidden, the row leaves no room
            // for it (a tab that turned text-only in a narrower bar keeps no icon's space).
            Loader {
                id: iconLoader
                anchors.verticalCenter: parent.verticalCenter
                visible: item !== null
                active: String(control.icon.source) !== "" && (control.display === T.AbstractButton.IconOnly
                                                               || control.display === T.AbstractButton.TextBesideIcon)
                sourceComponent: Icon {
                    name: String(control.icon.source)
                    size: control.icon.height > 0 ? control.icon.height : 24
                    color: internal.currentIconColor
                }
            }

            Loader {
                id: labelLoader
                anchors.verticalCenter: parent.verticalCenter
                visible: item !== null
                active: control.text !== "" && (control.display === T.AbstractButton.TextOnly
                                                 || control.display === T.AbstractButton.TextBesideIcon)
                sourceComponent: Item {
                    readonly property alias truncated: label.truncated

                    implicitHeight: label.implicitHeight
                    implicitWidth: Math.min(internal.availableTextWidth, metrics.advanceWidth + 4)
                    width: implicitWidth
                    height: implicitHeight

                    TextMetrics {
                        id: metrics
                        text: control.text
                        font.family: label.font.family
                        font.pixelSize: label.font.pixelSize
                        font.bold: true
                    }

                    Text {
                        id: label
                        anchors.centerIn: parent
                        width: Math.min(internal.availableTextWidth, implicitWidth)
                        text: control.text
                        size: control.sizeFont
                        weight: control.weightFont
                        color: internal.labelColor
                        elide: Text.ElideRight
                        accessible: false
                    }
                }
            }

            Loader {
                id: trailingLoader
                anchors.verticalCenter: parent.verticalCenter
                visible: item !== null
                active: sourceComponent !== null

                GeometryDebugOverlay {
                    index: 2
                }
            }
        }

        BusyIndicator {
            id: spinner
            anchors.centerIn: parent
            Accessible.ignored: true
            borderWidth: 1
            color: control.effectiveContentColor
            size: 0.6 * control.height
            visible: control.busy
        }
    }

    RemoteCheckable {
        id: remote
        target: control
        onWantsToggle: control.wantsToggle()
    }

    // Made only for a button that has a shortcut: an application shortcut costs far more than
    // the rest of a button, and lists make many buttons without one.
    Loader {
        active: !!control.shortcut && control.shortcut.length > 0
        sourceComponent: Shortcut {
            shortcut: control.shortcut
            enabled: control.allowShortcutHandling && QuintelAccessibility.enableShortcuts
            onActivated: control.clicked()
        }
    }

    CursorShapeArea {
        id: cursorArea
        anchors.fill: parent
        hoverEnabled: true
        shape: Qt.PointingHandCursor
        active: Platform.deviceDesktop && !control.DialogCheck.isBehindDialog && !control.busy && control.interactive
    }

    ScrollToHelper {}

    NestedTabFocusHelper {
        id: tabHelper
    }
}
