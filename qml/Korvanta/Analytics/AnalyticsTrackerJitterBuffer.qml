import QtQml
import qtvexo
import Korvanta.Util

// Reports the user model's audio jitter-buffer warnings, the depth rounded up to ten packets so
// that the events group into a few classes.
QtObject {
    id: tracker
    objectName: "analyticsTrackerJitterBuffer"

    property var analytics: typeof app !== "undefined" && app ? app.analytics : null
    property var userModel: App.userModel
    property string appStateString: typeof app !== "undefined" && app && app.helpers ? app.helpers.appStateString : ""
    property int userProxyModelSize: typeof app !== "undefined" && app && app.userProxyModel ? app.userProxyModel.size : 0
    // Network properties added to every warning.
    property var netInfo: NetworkInformationHelper.netInfo

    // Above this rounded depth a warning is reported as severe.
    readonly property int severeDepth: 40

    function reportDepth(jitterBufferDepth) {
        if (!analytics)
            return
        const rounded = Math.ceil(jitterBufferDepth / 10) * 10
        const props = {
            "AudioJitterBufferDepth": rounded,
            "AppState": appStateString,
            "UserProxyModelSize": userProxyModelSize
        }
        const network = netInfo ? netInfo : {}
        for (const key in network)
            props[key] = network[key]
        analytics.trackAppEvent("AudioJitterBufferDepth" + (rounded > severeDepth ? "Severe" : "Warning"), props)
    }

    property Connections __connections: Connections {
        target: tracker.userModel
        ignoreUnknownSignals: true

        function onJitterBufferDepthWarning(jitterBufferDepth) {
            tracker.reportDepth(jitterBufferDepth)
        }
    }
}
