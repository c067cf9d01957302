import QtQml

// The periodic sign of life: the service counts a client as present while it has sent something
// in the last five minutes, so a ping every three minutes (and one at once) keeps the session
// open for as long as the main window lives.
Timer {
    id: ping
    objectName: "analyticsPing"

    property var analytics: typeof app !== "undefined" && app ? app.analytics : null
    property string appStateString: typeof app !== "undefined" && app && app.helpers ? app.helpers.appStateString : ""

    interval: 180000
    repeat: true
    running: true
    triggeredOnStart: true

    onTriggered: {
        if (analytics)
            analytics.trackAppEvent("Ping", { "AppState": appStateString })
    }
}
