import QtQml
import Korvanta.UIKit

// The room being entered as the quick setup shows it. The copy outlives the room: when the user
// leaves and the room goes away, the fading view keeps the last name and aspect ratio instead of
// falling back to "-".
Object {
    id: info

    readonly property string roomName: internal.roomName
    readonly property real faceVideoAspectRatio: internal.faceVideoAspectRatio

    Component.onCompleted: internal.copy()

    QtObject {
        id: internal

        property string roomName: "-"
        property real faceVideoAspectRatio: 0

        readonly property QtObject room: app.currentRoom ? app.currentRoom : null
        readonly property string currentName: room ? room.name : ""
        readonly property real currentRatio: app.video ? app.video.faceVideoAspectRatio : 0

        onRoomChanged: copy()
        onCurrentNameChanged: copy()
        onCurrentRatioChanged: copy()

        function copy() {
            // A ratio of 0 is no ratio: the first real one is taken even without a room.
            if (faceVideoAspectRatio === 0)
                faceVideoAspectRatio = currentRatio
            if (!room)
                return
            roomName = currentName
            faceVideoAspectRatio = currentRatio
        }
    }
}
