// A snackbar's appearance as an event named after it; the snackbar calls track() when it shows.
AnalyticsTracker {
    trackAsEvent: true
    trackOnCompleted: false
}
