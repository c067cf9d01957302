import QtQuick
import Quintel

// A one-line text field on the input frame.
BaseInput {
    id: field

    property color colorInputText
    property color colorInputTextDisabled
    property color colorPlaceholder
    property color colorPlaceholderDisabled
    property bool defocusOnEscape: true
    readonly property alias errorIcon: errorIcon
    readonly property alias input: input
    readonly property alias placeholder: placeholder
    property alias text: input.text

    signal textInputKeyPressed(var event)

    function clear() {
        input.text = ""
        input.cursorPosition = 0
    }

    activeFocusOnKeyboardNav: false
    activeFocusOnTab: false
    activeFocusWhenPressed: false
    cursorShapeArea.shape: Qt.IBeamCursor
    displayFocus: input.activeFocus

    Item {
        parent: field.content
        anchors.fill: parent

        Text {
            id: placeholder
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            elide: Text.ElideRight
            color: field.colorPlaceholder
            text: qsTr("Placeholder")
            visible: input.text === "" && input.preeditText === ""
        }

        TextInput {
            id: input
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            clip: true
            color: field.colorInputText
            selectByMouse: true
            activeFocusOnTab: field.enabled
            enabled: text !== "" || field.enabled
            Accessible.name: placeholder.text

            Keys.onPressed: function (event) { field.textInputKeyPressed(event) }
            Keys.onReleased: function (event) {
                if (event.key !== Qt.Key_Escape || !field.defocusOnEscape)
                    return
                var next = input.nextItemInFocusChain(true)
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            }

            // A press focuses the input itself (mouse reason); a double click selects all.
            TapHandler {
                onDoubleTapped: input.selectAll()
            }
        }
    }

    Icon {
        id: errorIcon
        parent: field.trailing
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        active: false
        color: field.colorError
    }

    Item {
        states: [
            State {
                name: "disabled"
                when: !field.enabled
                PropertyChanges { target: input; color: field.colorInputTextDisabled; readOnly: true }
                PropertyChanges { target: placeholder; color: field.colorPlaceholderDisabled }
            },
            State {
                name: "error"
                when: field.displayError
                PropertyChanges { target: errorIcon; active: errorIcon.source !== "" }
            }
        ]
    }
}
