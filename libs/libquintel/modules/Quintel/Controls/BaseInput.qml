import QtQuick
import QtQuick.Window
import Quintel

// The outlined field frame: leading icon, content slot, trailing items, help and error texts.
// The help and error texts are what most fields never show: `help` and `error` hold what they
// are to show, and their text items are made when they first get a text.
BaseControl {
    id: control

    // The anchors of a help or error text that a field sets.
    component SupplementaryAnchors: QtObject {
        property real leftMargin: 0
    }

    // A help or error text: set its text, size, weight and left margin; read its height, opacity
    // and colour as shown. `item` is its text item, null until the text is first set, then kept.
    component SupplementaryText: QtObject {
        property string text: ""
        property int size: 15
        property int weight: 400
        readonly property SupplementaryAnchors anchors: SupplementaryAnchors {}
        property color color
        property Item item: null
        readonly property real height: item ? item.height : 0
        readonly property real opacity: item ? item.opacity : 0
    }

    readonly property bool __displayFocus: Window.active && displayFocus
    // The error text replaces the help text while an enabled field shows an error with a message.
    readonly property bool __errorTextShown: enabled && displayError && errorText.text !== ""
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
    readonly property SupplementaryText error: SupplementaryText {
        id: errorText

        color: control.colorSupplementaryText
        onTextChanged: control.__makeSupplementaryText(errorText, errorTextComponent)
    }
    readonly property SupplementaryText help: SupplementaryText {
        id: helpText

        color: control.enabled ? control.colorSupplementaryText : control.colorSupplementaryTextDisabled
        onTextChanged: control.__makeSupplementaryText(helpText, helpTextComponent)
    }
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

    function __makeSupplementaryText(supplementary, component) {
        if (supplementary.item || supplementary.text === "")
            return
        supplementary.item = component.createObject(control)
    }

    height: displayHelp ? targetHeightHelp : targetHeight
    hoverEnabled: true
    implicitWidth: 280
    keyboardInteractionEnabled: false
    visualFocusIndicator.enabled: false
    // Texts set while the field was made.
    Component.onCompleted: {
        __makeSupplementaryText(errorText, errorTextComponent)
        __makeSupplementaryText(helpText, helpTextComponent)
    }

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
            // Disabled, then error, focus and hover, in that order, decide the frame.
            border.color: !control.enabled ? control.colorBorderDisabled
                        : control.displayError ? control.colorError
                        : control.__displayFocus ? control.colorBorder.focused
                        : control.isHovered ? control.colorBorder.hover
                        : control.colorBorder.up
            border.width: control.enabled && (control.displayError || control.__displayFocus)
                          ? control.widthBorderFocused : control.widthBorderUp

            Behavior on border.color {
                enabled: control.animationBorderColor !== null
                animation: control.animationBorderColor
            }

            CursorShapeArea {
                id: cursorArea
                anchors.fill: parent
                active: Platform.deviceDesktop && control.enabled
                shape: Qt.PointingHandCursor
            }

            Icon {
                id: leadingIcon
                anchors.left: parent.left
                anchors.leftMargin: control.spacingLeft
                anchors.verticalCenter: parent.verticalCenter
                color: !control.enabled ? control.colorIconDisabled
                     : control.displayError || control.__displayFocus ? control.colorIconFocused
                     : control.colorIcon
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
        Component {
            id: errorTextComponent

            Text {
                // Made hidden, then shown, so that it fades in as it did before it was made.
                property bool made: false

                anchors.bottom: control.bottom
                anchors.bottomMargin: anchors.verticalCenterOffset
                anchors.left: control.left
                anchors.leftMargin: errorText.anchors.leftMargin
                anchors.right: control.right
                text: errorText.text
                size: errorText.size
                weight: errorText.weight
                color: errorText.color
                wrapMode: Text.Wrap
                opacity: made && control.__errorTextShown ? 1 : 0
                visible: opacity > 0 || (control.animatorErrorTextOpacity !== null && control.animatorErrorTextOpacity.running)
                Component.onCompleted: made = true

                Behavior on opacity {
                    enabled: control.animatorErrorTextOpacity !== null
                    animation: control.animatorErrorTextOpacity
                }
            }
        },
        Component {
            id: helpTextComponent

            Text {
                property bool made: false

                anchors.bottom: control.bottom
                anchors.left: control.left
                anchors.leftMargin: helpText.anchors.leftMargin
                anchors.right: control.right
                text: helpText.text
                size: helpText.size
                weight: helpText.weight
                color: helpText.color
                wrapMode: Text.Wrap
                opacity: made && text !== "" && !control.__errorTextShown ? 1 : 0
                visible: opacity > 0 || (control.animatorHelpTextOpacity !== null && control.animatorHelpTextOpacity.running)
                Component.onCompleted: made = true

                Behavior on opacity {
                    enabled: control.animatorHelpTextOpacity !== null
                    animation: control.animatorHelpTextOpacity
                }
            }
        },
        // The error text's room: a state, so that it holds over a height the field's user binds.
        Item {
            id: stateHolder
            states: State {
                name: "error_with_message"
                when: control.__errorTextShown
                PropertyChanges {
                    target: control
                    height: control.targetHeightError
                }
            }
        }
    ]
}
