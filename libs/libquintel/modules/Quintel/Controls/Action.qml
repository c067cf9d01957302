import QtQuick
import QtQuick.Templates as T

// An action whose check state is set from outside only.
T.Action {
    id: action

    property bool remoteChecked: false

    checkable: false
    onRemoteCheckedChanged: {
        action.checked = action.remoteChecked
        action.checkable = false
    }
    Component.onCompleted: {
        if (remoteChecked) {
            checked = true
            checkable = false
        }
    }
}
