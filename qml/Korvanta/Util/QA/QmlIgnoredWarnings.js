// The QML warnings that a random interface run reports as ignored: known, harmless or caused by
// the outside world (devices, services, the window system). A warning is ignored when its text
// contains one of these texts, case aside.
.pragma library

var patterns = [
    "changing DynSettings bypass loading and saving",
    "dev mode changed",
    "some profile directories could not be added to the watcher",
    "QQuickItem: Cannot set activeFocusOnTab to false once item is the active focus item.",
    "Unable to set geometry",
    "Unsupported media type:",
    "Failed to get the video control",
    "failed to find the video proc amp",
    "failed to reload BASS sample to new device",
    "failed to obtain stream from sample",
    "camera timed out",
    "ReferenceError: QuintelUtils is not defined",
    "user object is no longer valid",
    "aborting token update due to empty token",
    "application window that was captured was closed",
    "exception on moveUser",
    "exception on GrpcService Ping",
    "received mediaService error",
    "media server socket error",
    "GRPCException",
    "callName=ListTools code=PARTIAL_ERROR",
    "failed to get file version info size",
    // A known binding loop of the speaker view's thumbnail row.
    "SpeakerViewThumbRow.qml:123:9"
]

function isIgnored(message) {
    const text = String(message === undefined || message === null ? "" : message).toLowerCase()
    for (let i = 0; i < patterns.length; ++i) {
        if (text.indexOf(patterns[i].toLowerCase()) !== -1)
            return true
    }
    return false
}
