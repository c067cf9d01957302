import QtQml
import QtQuick as QQ
import Quintel
import Quintel.Accessibility

// The one-line text input in the system font.
QQ.TextInput {
    id: input

    property int size: 15
    property bool supportsGlobalFontScaling: true
    property int weight: 400
    property string textSelectionColor: "blue"
    readonly property bool hasKeyboardFocus: enabled && activeFocus && FocusTool.isKeyboardLastFocusReason

    signal keyInteractPressed(var event)

    font.family: SystemFont.fontFamily
    font.hintingPreference: SystemFont.fontHinting
    font.pixelSize: Math.max(1, supportsGlobalFontScaling ? Math.floor(internal.effectiveSize * SystemFont.fontScaleFactor) : internal.effectiveSize)
    font.weight: weight > 0 ? weight : QQ.Font.Normal
    renderType: SystemFont.renderType
    selectionColor: SystemFont.getSystemTextAnchorOrSelectionColor(textSelectionColor)

    QQ.Accessible.role: QQ.Accessible.EditableText
    QQ.Accessible.ignored: !enabled || DialogCheck.isBehindDialog

    QQ.Keys.onPressed: function (event) {
        if (event.key !== QQ.Qt.Key_Space && QuintelAccessibility.keyInteract.indexOf(event.key) >= 0)
            input.keyInteractPressed(event)
    }
    onActiveFocusChanged: ensureVisible(activeFocus ? cursorPosition : 0)

    QtObject {
        id: internal
        // A size of 0, the controls' unset value, falls back to the default size.
        readonly property int effectiveSize: input.size > 0 ? input.size : 15
    }
}
