import QtQuick
import qtvexo
import Korvanta.Util

// Shows the shared busy indicator while the updater asks for a new version, and aborts a check
// that takes longer than `abortInterval`, so that the start-up goes on to the log-in.
AppStateBusyIndicatorEnabler {
    id: view

    property int abortInterval: 3000

    objectName: "versionCheckView"

    Timer {
        objectName: "versionCheckAbortTimer"
        interval: view.abortInterval
        running: true
        onTriggered: App.stopUpdater()
    }
}
