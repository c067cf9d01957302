import QtQuick
import qtvexo
import Quintel

// Whether the push-to-talk key can be read: on macOS 10.14 and newer the process needs the
// accessibility trust. Elsewhere trust is never required and the timer never runs.
Timer {
    id: root

    // Bound by the owner to the push-to-talk setting.
    property bool enabled: false
    readonly property bool trustRequired: Platform.osMacOS && QuintelUtils.isMacOSVersionOrNewer(10, 14)
    readonly property bool isUntrusted: enabled && trustRequired && !__trusted

    property bool __trusted: true

    function refresh() {
        __trusted = App.systemUtilities ? App.systemUtilities.isProcessTrusted() : true
    }

    interval: __trusted ? 10000 : 500
    repeat: true
    running: enabled && trustRequired
    onTriggered: refresh()

    Component.onCompleted: {
        if (trustRequired)
            refresh()
    }
}
