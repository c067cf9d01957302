import QtQuick
import QtQuick.Window
import Quintel

// Logs a warning whenever the interface thread was blocked for a noticeable time. It watches only
// while the main window is shown and active (a minimised or inactive window is throttled by the
// system, which is no block of ours) and not during the first seconds after the start-up, while
// the views still load.
LagDetector {
    id: root

    // The main window; `window.mainWindowStartupComplete` starts the delay after the start-up.
    property QtObject window: typeof app !== "undefined" && app ? app : null

    readonly property int severityThresholdMs: 250
    readonly property bool windowInValidState: !!window && window.visibility !== Window.Minimized
                                               && window.active === true
    readonly property bool startupComplete: !!window && window.mainWindowStartupComplete === true
    readonly property alias detectionDelayTimer: detectionDelayTimer

    enabled: !detectionDelayTimer.running && windowInValidState

    onStartupCompleteChanged: {
        if (startupComplete)
            detectionDelayTimer.start()
    }

    onMainThreadBlocked: blockedTimeMs => {
        if (!windowInValidState || blockedTimeMs < severityThresholdMs)
            return
        console.warn("main thread block; duration:", blockedTimeMs, "ms")
    }

    Component.onCompleted: {
        if (startupComplete)
            detectionDelayTimer.start()
    }

    property Timer __detectionDelayTimer: Timer {
        id: detectionDelayTimer
        interval: 2000
        repeat: false
    }
}
