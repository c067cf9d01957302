import QtQuick

// Shows the application-state views' busy indicator while it is active: one reference on their
// shared count for as long as the inner object lives.
Loader {
    id: root

    sourceComponent: Component {
        Item {
            readonly property var views: typeof app !== "undefined" && app ? app.appStateViews : null
            property var registeredAt: null

            Component.onCompleted: {
                if (views) {
                    registeredAt = views
                    views.registerBusyIndicator()
                }
            }
            Component.onDestruction: {
                if (registeredAt)
                    registeredAt.unregisterBusyIndicator()
            }
        }
    }
}
