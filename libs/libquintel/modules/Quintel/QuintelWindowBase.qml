import QtQuick
import QtQuick.Templates as T
import Quintel
import Quintel.Utils
import qtvexo

// The base of every top-level window: keeps the focus on its own items, hosts the debug overlays
// and the QA checker, and offers the stay-on-top and fullscreen shortcuts.
QuintelWindow {
    id: window

    property bool showAFIOverlay: false
    property bool showFPSOverlay: false
    property bool enableRedrawEnforcer: false
    readonly property WindowUtils windowUtils: WindowUtils {
        window: window
    }
    readonly property alias quintelQA: qa

    onActiveFocusItemChanged: {
        if (activeFocusItem !== contentItem || contentItem.children.length === 0)
            return
        var child = contentItem.children[0]
        if (internal.forcingFocus) {
            console.warn("activeFocusItemChanged but we're already in the process of changing the focus item", child,
                         "window:", window)
            return
        }
        internal.forcingFocus = true
        Utils.forceActiveFocusWithLastReasonWithDialogCheck(child, true)
        internal.forcingFocus = false
    }

    QtObject {
        id: internal

        property bool forcingFocus: false

        // The client's screenshot service, when this window runs inside the client.
        function takeScreenshot() {
            try {
                if (typeof App === "undefined" || !App || !App.systemUtilities)
                    return
                var mainWindow = (typeof app !== "undefined" && app && app.mainWindow) ? app.mainWindow : window
                App.systemUtilities.takeScreenshot(mainWindow)
            } catch (error) {
                console.warn("QA screenshot not taken", error)
            }
        }
    }

    AFIInsight {}

    OverlayAFI {
        active: window.showAFIOverlay
    }

    OverlayFPS {
        active: window.showFPSOverlay
    }

    QuintelQA {
        id: qa
        onCollectedIssue: screenshotTimer.restart()
    }

    Timer {
        id: screenshotTimer
        interval: qa.updateRate / 4
        onTriggered: internal.takeScreenshot()
    }

    Shortcut {
        shortcut: ShortcutGlobals.windowTopMostToggleSequence
        autoRepeat: false
        context: Qt.WindowShortcut
        enabled: Platform.osSupportsMultiWindow && ShortcutGlobals.windowTopMostToggleSequence.length > 0
        onActivated: window.windowFlagStaysOnTop = !window.windowFlagStaysOnTop
    }

    Shortcut {
        shortcut: ShortcutGlobals.windowFullScreenToggleSequence
        autoRepeat: false
        context: Qt.WindowShortcut
        enabled: Platform.osSupportsMultiWindow && ShortcutGlobals.windowFullScreenToggleSequence.length > 0
        onActivated: window.windowUtils.toggleFullscreen()
    }

    // In the overlay, so the content's first child stays the focus fallback. The content item is
    // the scene's root: an item parented beside it is in no scene and would draw nothing.
    Rectangle {
        parent: T.Overlay.overlay
        width: 1
        height: 1
        opacity: 0
        visible: window.enableRedrawEnforcer

        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: window.enableRedrawEnforcer
        }
    }
}
