import QtQuick
import QtQuick.Templates as T
import Quintel
import Quintel.Accessibility
import Quintel.Utils

// A radio button whose state its owner sets.
T.RadioButton {
    id: control

    property bool activeFocusOnKeyboardNav: true
    property color colorText
    property color colorTextChecked
    property color colorTextDisabled
    readonly property bool hasKeyboardFocus: enabled && activeFocus && FocusTool.isKeyboardLastFocusReason
    property alias remoteChecked: remote.remoteChecked
    property int sizeText: 0
    property int textFormat: Text.PlainText
    property int weightFont: 0
    property alias colorIndicatorChecked: indicatorIcon.colorChecked
    property alias colorIndicatorDisabled: indicatorIcon.colorDisabled
    property alias colorUnchecked: indicatorIcon.colorUnchecked
    property color linkColor
    property int sizeIcon: 0
    property alias sourceIndicatorChecked: indicatorIcon.sourceChecked
    property alias sourceIndicatorUnchecked: indicatorIcon.sourceUnchecked

    signal wantsToggle()
    signal linkActivated(var link)

    text: ""
    implicitHeight: Math.max(contentItem.implicitHeight, indicator.implicitHeight)
    implicitWidth: indicator.implicitWidth + (contentItem.implicitWidth > 0 ? spacing + contentItem.implicitWidth : 0)
    Accessible.ignored: !enabled || DialogCheck.isBehindDialog
    activeFocusOnTab: tabHelper.controlCanHaveActiveFocusOnTab(control)

    Keys.onPressed: function (event) {
        if (QuintelAccessibility.keyInteract.indexOf(event.key) < 0)
            return
        // Repetitions of a held key are swallowed, so that the template never clicks on them.
        event.accepted = true
        if (event.isAutoRepeat)
            return
        control.released()
        control.clicked()
        // As a click does: an unchecked option asks to be chosen, a checked one stays as it is.
        if (!control.checked)
            control.toggled()
    }

    indicator: Item {
        implicitWidth: indicatorIcon.implicitWidth
        implicitHeight: indicatorIcon.implicitHeight
        anchors.verticalCenter: parent.verticalCenter

        ControlIndicatorIcon {
            id: indicatorIcon
            anchors.verticalCenter: parent.verticalCenter
            checked: control.checked
            enabled: control.enabled
        }
    }

    contentItem: Item {
        implicitWidth: labelLoader.item ? labelLoader.item.contentWidth : 0
        implicitHeight: labelLoader.item ? labelLoader.item.contentHeight : 0
        anchors.verticalCenter: parent.verticalCenter

        Loader {
            id: labelLoader
            active: control.text !== ""
            sourceComponent: Text {
                id: labelText
                text: control.text
                size: control.sizeText
                weight: control.weightFont
                textFormat: control.textFormat
                linkColor: control.linkColor
                leftPadding: control.indicator.width + control.spacing
                color: control.enabled ? control.colorText : control.colorTextDisabled
                accessible: !(textFormat === Text.PlainText || textFormat === Text.StyledText)
                Accessible.focusable: false
                onLinkActivated: function (link) { control.linkActivated(link) }
                states: State {
                    name: "checked"
                    when: control.checked
                    PropertyChanges {
                        target: labelText
                        color: control.enabled ? control.colorTextChecked : control.colorTextDisabled
                    }
                }
            }
        }
    }

    RemoteCheckable {
        id: remote
        target: control
        onWantsToggle: control.wantsToggle()
    }

    CursorShapeArea {
        anchors.fill: parent
        shape: Qt.PointingHandCursor
        active: Platform.deviceDesktop
    }

    NestedTabFocusHelper {
        id: tabHelper
    }

    ScrollToHelper {}

    VisualFocusIndicator {
        target: control
    }
}
