import QtQuick
import qtvexo
import Quintel

// The operating system's camera permission. Where the permission cannot be queried (Linux has
// no consent store) the status is read once and never polled.
Item {
    id: root

    property bool ignoredByUser: false
    readonly property bool isAuthorized: status === SystemUtilities.DeviceAccessAuthorized
    readonly property bool isDenied: status === SystemUtilities.DeviceAccessDenied
    readonly property bool isNotDetermined: status === SystemUtilities.DeviceAccessNotDetermined

    readonly property bool canQuery: Platform.osAndroid || Platform.osMacOS || Platform.osIOS || Platform.osWindows
    readonly property bool canBeGrantedAtRunTime: Platform.osAndroid || Platform.osWindows
    readonly property bool canBeWithdrawnAtRunTime: Platform.osWindows
    readonly property alias polling: pollTimer.running

    property int status: SystemUtilities.DeviceAccessNotDetermined

    function refresh() {
        if (App.systemUtilities)
            status = App.systemUtilities.getCameraAccess()
    }

    Timer {
        id: pollTimer
        interval: root.isAuthorized ? 5000 : 1000
        repeat: true
        running: root.canQuery && (!root.isAuthorized || root.canBeWithdrawnAtRunTime)
                 && (root.canBeGrantedAtRunTime || (root.isNotDetermined && !root.ignoredByUser))
        onTriggered: root.refresh()
    }

    Component.onCompleted: refresh()
}
