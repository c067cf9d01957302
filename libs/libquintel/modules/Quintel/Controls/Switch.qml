import QtQuick
import QtQuick.Templates as T
import Quintel
import Quintel.Accessibility
import Quintel.Utils

// A switch whose state its owner sets.
T.Switch {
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

    property alias animatorHandle: indicatorSwitch.animatorHandle
    property alias backgroundRadius: indicatorSwitch.backgroundRadius
    property alias colorBackground: indicatorSwitch.colorBackground
    property alias colorBackgroundChecked: indicatorSwitch.colorBackgroundChecked
    property alias colorBackgroundDisabled: indicatorSwitch.colorBackgroundDisabled
    property alias colorHandle: indicatorSwitch.colorHandle
    property alias colorHandleChecked: indicatorSwitch.colorHandleChecked
    property alias colorHandleDisabled: indicatorSwitch.colorHandleDisabled
    property alias handleHeight: indicatorSwitch.handleHeight
    property alias handleRadius: indicatorSwitch.handleRadius
    property alias indicatorBottomMargin: indicatorSwitch.indicatorBottomMargin
    property alias indicatorHeight: indicatorSwitch.indicatorHeight
    property alias indicatorTopMargin: indicatorSwitch.indicatorTopMargin

    signal wantsToggle()
    signal linkActivated(var link)

    text: ""
    implicitHeight: Math.max(contentItem.implicitHeight, indicator.implicitHeight)
    implicitWidth: indicator.implicitWidth + spacing + contentItem.implicitWidth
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
        control.toggled()
    }

    indicator: ControlIndicatorSwitch {
        id: indicatorSwitch
        anchors.verticalCenter: parent.verticalCenter
        checked: control.remoteChecked
        enabled: control.enabled
    }

    contentItem: Item {
        implicitWidth: labelLoader.item ? labelLoader.item.contentWidth : 0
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

    onRemoteCheckedChanged: checked = remoteChecked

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
