// The page view of an app-state view, filed under "/AppState/" and the view's type name.
AnalyticsTracker {
    url: "AppState/"
}
