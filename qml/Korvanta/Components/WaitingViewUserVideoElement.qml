import QtQuick

// The waiting room's preview of the user's own camera, beside the information card.
UserVideoElement {
    id: root

    readonly property bool shown: user !== null && !user.spectator

    objectName: "waitingViewUserVideoElement"
    user: typeof app !== "undefined" && app ? app.selfUser : null
    style: UserVideoElement.StyleWaitingRoomPreview
    height: 200
    width: Math.ceil((typeof app !== "undefined" && app && app.video ? app.video.faceVideoAspectRatio : 4 / 3) * 200)
    opacity: shown ? 1 : 0
    visible: shown
}
