import QtQuick
import Quintel
import Quintel.Accessibility

// The closed drop-down field showing the current choice.
BaseInput {
    id: select

    property color colorDropDownIcon
    property color colorDropDownIconDisabled
    property color colorDropDownIconFocused
    property color colorSecondaryText: colorText
    property color colorSecondaryTextDisabled: colorTextDisabled
    property color colorSecondaryTextFocused: colorTextFocused
    property color colorText
    property color colorTextDisabled
    property color colorTextFocused
    property string description: ""
    readonly property alias dropDownIcon: dropDownIcon
    property bool isOpen: false
    readonly property alias primaryText: primaryText
    readonly property alias screenBreakpointHelper: breakpointHelper
    readonly property alias secondaryText: secondaryText

    Accessible.description: primaryText.text
    Accessible.name: QuintelAccessibility.i18n.context_menu_name(description)
    Accessible.role: Accessible.Button
    activeFocusOnTab: true
    displayFocus: activeFocus && FocusTool.isKeyboardLastFocusReason
    keyboardInteractionEnabled: true

    ScreenBreakpointHelper {
        id: breakpointHelper
    }

    Column {
        parent: select.content
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: parent ? parent.width : 0

        Text {
            id: primaryText
            width: parent.width
            color: select.colorText
            elide: Text.ElideRight
            text: qsTr("Select")
        }

        Text {
            id: secondaryText
            width: parent.width
            color: select.colorSecondaryText
            elide: Text.ElideRight
            visible: text !== ""
        }
    }

    Icon {
        id: dropDownIcon

        property real iconRotationOpen: 180

        parent: select.trailing
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        color: select.colorDropDownIcon
        rotation: select.isOpen ? iconRotationOpen : 0
    }

    Item {
        states: [
            State {
                name: "focused"
                when: select.displayFocus
                PropertyChanges { target: primaryText; color: select.colorTextFocused }
                PropertyChanges { target: secondaryText; color: select.colorSecondaryTextFocused }
                PropertyChanges { target: dropDownIcon; color: select.colorDropDownIconFocused }
            },
            State {
                name: "disabled"
                when: !select.enabled
                PropertyChanges { target: primaryText; color: select.colorTextDisabled }
                PropertyChanges { target: secondaryText; color: select.colorSecondaryTextDisabled }
                PropertyChanges { target: dropDownIcon; color: select.colorDropDownIconDisabled }
            }
        ]
    }
}
