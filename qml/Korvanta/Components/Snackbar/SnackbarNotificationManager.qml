import QtQuick
import qtvexo 1.0
import Korvanta.Util
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// Shows each notification the notification manager posts for five seconds; a newer one takes
// the place of the shown one and starts the five seconds again.
Snackbar {
    id: card
    objectName: "snackbarNotificationManager"

    property NotificationInfo notification: null
    property bool __displaying: false

    // A notification whose context went is gone with it.
    show: __displaying && notification !== null
    type: notification ? notification.type : NotificationType.Discreet
    title.text: notification ? notification.title : ""
    description.text: notification ? notification.message : ""

    Connections {
        target: App.notificationManager
        ignoreUnknownSignals: true

        function onNotificationReceived(notification) {
            card.notification = notification
            card.__displaying = true
            displayTimer.arm(StageArithmetic.scaledInterval(5000))
        }
    }

    // On the wall clock: the reading time is real time.
    WallClockTimer {
        id: displayTimer
        objectName: "snackbarNotificationTimer"
        onElapsed: card.__displaying = false
    }
}
