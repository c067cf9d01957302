import QtQuick
import Quintel

// Keeps a control's check state under its owner's control: a toggle asks with wantsToggle and is
// undone; the owner answers through remoteChecked.
Object {
    id: checkable

    property bool remoteChecked: false
    property var target: null
    property bool lastRemoteChecked: false

    signal wantsToggle()

    function apply() {
        if (!target)
            return
        target.checked = remoteChecked
        lastRemoteChecked = remoteChecked
    }

    onRemoteCheckedChanged: apply()
    // An owner's value set before the target is applied once the target arrives.
    onTargetChanged: apply()

    property Connections _toggles: Connections {
        target: checkable.target
        ignoreUnknownSignals: true
        function onToggled() {
            checkable.target.checked = checkable.lastRemoteChecked
            checkable.wantsToggle()
        }
    }
}
