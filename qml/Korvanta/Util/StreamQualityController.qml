import QtQuick
import qtvexo

// Placed inside a video element: asks the media server for the picture quality of its user media
// while the element is on screen, by holding one reference on the stream's quality counter.
Item {
    id: root

    property int requestStreamQuality: StreamQuality.HighQuality
    property UserMedia userMedia: null

    readonly property QtObject currentRoom: typeof app !== "undefined" && app ? app.currentRoom : null
    readonly property QtObject selector: root.userMedia ? root.userMedia.streamQualitySelector : null
    readonly property bool requesting: root.visible && root.selector !== null && root.currentRoom !== null
        && root.currentRoom.useMediaServerVideo === true

    function counterFor(quality) {
        switch (quality) {
        case StreamQuality.HighQuality:
            return root.selector.highQualityRefCounter
        case StreamQuality.MediumQuality:
            return root.selector.mediumQualityRefCounter
        case StreamQuality.LowQuality:
            return null
        default:
            console.warn("unsupported requestStreamQuality", quality)
            return null
        }
    }

    RefCounterScopedGuard {
        refCounter: root.requesting ? root.counterFor(root.requestStreamQuality) : null
    }
}
