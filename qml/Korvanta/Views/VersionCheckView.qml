import QtQuick
import qtvexo
import Korvanta.Util

// Shows the shared busy indicator while the updater asks for a new version, and aborts a check
// that takes longer than `abortInterval`, so that the start-up goes on to the log-in.
AppStateBusyIndicatorEnabler {
    id: view

    property int abortInterval: 3000

    objectName: "versionCheckView"

    // On the wall clock: the check gets its real three seconds however frames are paced.
    WallClockTimer {
        objectName: "versionCheckAbortTimer"
        Component.onCompleted: arm(view.abortInterval)
        onElapsed: App.stopUpdater()
    }
}
