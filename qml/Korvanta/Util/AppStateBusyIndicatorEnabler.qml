import QtQuick

// Holds one reference on the application-state views' shared busy indicator while it is active:
// taken when the inner object is created, given back when it is destroyed, so a view torn down in
// the middle of a transition never leaks one.
Loader {
    id: enabler

    objectName: "appStateBusyIndicatorEnabler"

    sourceComponent: QtObject {
        // The views that took the reference get it back, whatever the window holds by then.
        property QtObject views: null

        Component.onCompleted: {
            views = typeof app !== "undefined" && app && app.appStateViews ? app.appStateViews : null
            if (views)
                views.registerBusyIndicator()
        }
        Component.onDestruction: {
            if (views)
                views.unregisterBusyIndicator()
        }
    }
}
