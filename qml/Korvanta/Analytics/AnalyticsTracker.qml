import QtQuick

// Reports a view to the analytics once per appearance: a page view, or an event named after the
// view. An invisible item of no size, so that it knows the view it is declared in.
Item {
    id: tracker
    objectName: "analyticsTracker"

    property Item view: parent
    property var analytics: typeof app !== "undefined" && app ? app.analytics : null
    // Path prefix of the page view.
    property string url
    property var properties
    // Report an event named after the view instead of a page view.
    property bool trackAsEvent: false
    property bool trackOnCompleted: true
    property string customEventName
    property string customViewName

    readonly property bool viewShown: view !== null && view.visible && view.enabled
    readonly property bool tracked: __tracked

    property bool __tracked: false
    property bool __complete: false

    visible: false
    width: 0
    height: 0

    function track() {
        if (!enabled)
            return
        if (!view && customViewName === "") {
            console.warn("[AnalyticsTracker] cannot track null view")
            return
        }
        let problem = ""
        if (__tracked)
            problem = "view already tracked"
        else if (view && !view.enabled)
            problem = "attempted to track disabled view"
        else if (view && !view.visible)
            problem = "attempted to track invisible view"
        if (problem !== "") {
            console.log("[AnalyticsTracker] " + problem + ": " + view)
            return
        }
        // "HomeView_QMLTYPE_12(0x...)": the type name (an inline type has no suffix).
        const viewName = customViewName !== "" ? customViewName : String(view).split("_")[0].split("(")[0]
        const pageUrl = url !== "" ? url.charAt(0).toUpperCase() + url.slice(1) : ""
        const eventName = customEventName !== "" ? customEventName : (trackAsEvent ? viewName : "")
        const props = properties ? properties : {}
        __tracked = true
        if (!analytics)
            return
        if (eventName !== "")
            analytics.trackAppEvent(eventName, props)
        else
            analytics.trackPageView(viewName, props, pageUrl)
    }

    // Forgets that the view was tracked.
    function reset() {
        __tracked = false
    }

    function retrack() {
        reset()
        track()
    }

    // Each appearance of the view is reported once.
    onViewShownChanged: {
        if (!viewShown)
            __tracked = false
        else if (__complete && trackOnCompleted && !__tracked)
            track()
    }

    Component.onCompleted: {
        __complete = true
        if (trackOnCompleted && viewShown)
            track()
    }
}
