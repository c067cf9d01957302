import QtQuick
import QtQuick.Window
import Quintel

// The outlined field frame: leading icon, content slot, trailing items, help and error texts.
BaseControl {
    id: control

    readonly property bool __displayFocus: Window.active && displayFocus
    property ColorAnimation animationBorderColor: null
    property NumberAnimation animationHeight: null
    property OpacityAnimator animatorErrorTextOpacity: null
    property OpacityAnimator animatorHelpTextOpacity: null
    readonly property alias background: frame
    property ControlStateColor colorBorder: ControlStateColor {}
    property color colorBorderDisabled
    property color colorError
    property color colorIcon
    property color colorIconDisabled
    property color colorIconFocused
    property color colorSupplementaryText
    property color colorSupplementaryTextDisabled
    readonly property alias content: contentSlot
    readonly property alias cursorShapeArea: cursorArea
    property bool displayError: false
    property bool displayFocus: false
    readonly property bool displayHelp: helpText.text !== ""
    readonly property alias error: errorText
    readonly property alias help: helpText
    readonly property alias leadingIcon: leadingIcon
    property real spacing: 0
    property real spacingLeft: spacing
    property real spacingRight: spacing
    property real supplementaryTextMargin: 0
    property real targetHeight: 0
    readonly property real targetHeightError: targetHeight + errorText.height + supplementaryTextMargin
    readonly property real targetHeightHelp: targetHeight + helpText.height + supplementaryTextMargin
    readonly property alias trailing: trailingRow
    property real widthBorderError: 0
    property real widthBorderFocused: 0
    property real widthBorderUp: 0

    height: displayHelp ? targetHeightHelp : targetHeight
    hoverEnabled: true
    implicitWidth: 280
    keyboardInteractionEnabled: false
    visualFocusIndicator.enabled: false

    Behavior on height {
        enabled: control.animationHeight !== null
        animation: control.animationHeight
    }

    data: [
        Rectangle {
            id: frame
            width: control.width
            height: control.targetHeight
            color: "transparent"
            border.color: control.colorBorder.up
            border.width: control.widthBorderUp

            Behavior on border.color {
                enabled: control.animationBorderColor !== null
                animation: control.animationBorderColor
            }

            CursorShapeArea {
                id: cursorArea
                anchors.fill: parent
                active: Platform.deviceDesktop
                shape: Qt.PointingHandCursor
            }

            Icon {
                id: leadingIcon
                anchors.left: parent.left
                anchors.leftMargin: control.spacingLeft
                anchors.verticalCenter: parent.verticalCenter
                color: control.colorIcon
            }

            Item {
                id: contentSlot
                anchors.left: leadingIcon.right
                anchors.leftMargin: leadingIcon.width > 0 ? control.spacing / 2 : 0
                anchors.right: trailingRow.left
                anchors.rightMargin: trailingRow.width > 0 ? control.spacing / 2 : 0
                height: parent.height
            }

            Row {
                id: trailingRow
                anchors.right: parent.right
                anchors.rightMargin: control.spacingRight
                anchors.verticalCenter: parent.verticalCenter
            }
        },
        Text {
            id: errorText
            anchors.bottom: control.bottom
            anchors.bottomMargin: anchors.verticalCenterOffset
            anchors.left: control.left
            anchors.right: control.right
            color: control.colorSupplementaryText
            wrapMode: Text.Wrap
            opacity: 0
            visible: opacity > 0 || (control.animatorErrorTextOpacity !== null && control.animatorErrorTextOpacity.running)

            Behavior on opacity {
                enabled: control.animatorErrorTextOpacity !== null
                animation: control.animatorErrorTextOpacity
            }
        },
        Text {
            id: helpText
            anchors.bottom: control.bottom
            anchors.left: control.left
            anchors.right: control.right
            color: control.colorSupplementaryText
            wrapMode: Text.Wrap
            opacity: text !== "" ? 1 : 0
            visible: opacity > 0 || (control.animatorHelpTextOpacity !== null && control.animatorHelpTextOpacity.running)

            Behavior on opacity {
                enabled: control.animatorHelpTextOpacity !== null
                animation: control.animatorHelpTextOpacity
            }
        },
        Item {
            id: stateHolder
            states: [
                State {
                    name: "disabled"
                    when: !control.enabled
                    PropertyChanges { target: cursorArea; active: false }
                    PropertyChanges { target: leadingIcon; color: control.colorIconDisabled }
                    PropertyChanges { target: frame; border.color: control.colorBorderDisabled }
                    PropertyChanges { target: helpText; color: control.colorSupplementaryTextDisabled }
                },
                State {
                    name: "error_with_message"
                    extend: "error"
                    when: control.displayError && errorText.text !== ""
                    PropertyChanges { target: errorText; opacity: 1 }
                    PropertyChanges { target: helpText; opacity: 0 }
                    PropertyChanges {
                        target: control
                        height: errorText.text !== "" ? control.targetHeightError : control.targetHeight
                    }
                },
                State {
                    name: "error"
                    extend: "focused"
                    when: control.displayError
                    PropertyChanges { target: frame; border.color: control.colorError }
                },
                State {
                    name: "focused"
                    when: control.__displayFocus
                    PropertyChanges {
                        target: frame
                        border.color: control.colorBorder.focused
                        border.width: control.widthBorderFocused
                    }
                    PropertyChanges { target: leadingIcon; color: control.colorIconFocused }
                },
                State {
                    name: "hover"
                    when: control.isHovered
                    PropertyChanges { target: frame; border.color: control.colorBorder.hover }
                }
            ]
        }
    ]
}
