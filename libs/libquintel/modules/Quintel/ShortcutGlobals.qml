pragma Singleton
import QtQml

// Modifier prefixes and the two window-shortcut sequences.
QtObject {
    readonly property string modifier: "Ctrl+"
    readonly property string devModifier: "Alt+"
    readonly property string extModifier: modifier + "Shift+"
    property var windowTopMostToggleSequence: []
    property var windowFullScreenToggleSequence: []
}
