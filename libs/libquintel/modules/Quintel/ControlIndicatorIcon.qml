import QtQuick
import Quintel

// The glyph of a two- or three-state check state.
Icon {
    id: indicator

    property int checkState: Qt.Unchecked
    property bool checked: false
    property color colorChecked
    property color colorDisabled
    property color colorUnchecked
    property url sourceChecked
    property url sourcePartiallyChecked
    property url sourceUnchecked

    onCheckedChanged: checkState = checked ? Qt.Checked : Qt.Unchecked

    name: String(sourceUnchecked)
    color: enabled ? colorUnchecked : colorDisabled

    states: [
        State {
            name: "checked"
            when: indicator.checkState === Qt.Checked
            PropertyChanges {
                target: indicator
                name: String(indicator.sourceChecked)
                color: indicator.enabled ? indicator.colorChecked : indicator.colorDisabled
            }
        },
        State {
            name: "partially_checked"
            extend: "checked"
            when: indicator.checkState === Qt.PartiallyChecked
            PropertyChanges {
                target: indicator
                name: String(indicator.sourcePartiallyChecked)
            }
        }
    ]
}
