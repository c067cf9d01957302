import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The six-digit one-time code field of the second log-in step.
TextField {
    id: root

    objectName: "textFieldTOTP"

    readonly property bool invalidTokenLength: root.text.length !== 6

    // With the input mask every position exists, so the cursor could land after blanks: it is
    // kept at the end of the digits entered.
    function keepCursorAtEnd() {
        if (root.text.length === 0)
            root.input.cursorPosition = 0
        else if (root.input.cursorPosition > root.text.length)
            root.input.cursorPosition = root.text.length
    }

    width: parent ? parent.width : implicitWidth
    leadingIcon.source: Icons.iconSecurity
    placeholder.text: I18n.dTr("entry", "tr_totp_placeholder")
    input.inputMask: "999999"
    input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhDigitsOnly

    onTextChanged: root.keepCursorAtEnd()
    onDisplayFocusChanged: {
        if (root.text.length > 0)
            root.input.cursorPosition = root.text.length
    }

    Connections {
        target: root.input
        function onCursorPositionChanged() { root.keepCursorAtEnd() }
    }
}
