import QtQuick
import qtvexo

// One participant's camera in a window of its own, loaded while the user may be popped out and
// their flag is set. Closing the window, losing the right to pop out and leaving the self user's
// subroom clear the flag.
WindowPopoutContentLoader {
    id: root

    required property QtObject user
    readonly property bool _allowed: typeof app !== "undefined" && app && app.helpers && !!user
                                     ? !!app.helpers.userCanBePoppedOut(user) : false
    readonly property var _screen: typeof app !== "undefined" && app && app.screen ? app.screen : null
    readonly property real _availableHeight: _screen && _screen.availableGeometry ? _screen.availableGeometry.height : 0
    readonly property real _faceAspectRatio: typeof app !== "undefined" && app && app.video
                                             && app.video.faceVideoAspectRatio > 0
                                             ? app.video.faceVideoAspectRatio : 16 / 9

    function clearFlag() {
        if (user && user.faceVideoPoppedOut)
            user.faceVideoPoppedOut = false
    }

    active: _allowed && !!user && user.faceVideoPoppedOut
    windowTitle: user ? user.name : ""
    windowHeight: windowWidth / _faceAspectRatio
    windowMinimumHeight: 0.1 * _availableHeight
    windowMinimumWidth: 0.1 * _availableHeight
    content: Component {
        UserVideoElement {
            objectName: "windowFaceVideoElement"
            user: root.user
            style: UserVideoElement.StyleFacePopout
        }
    }
    onClosing: clearFlag()
    on_AllowedChanged: {
        if (!_allowed)
            clearFlag()
    }

    Connections {
        target: root.user
        ignoreUnknownSignals: true
        function onInSameSubroomChanged() {
            if (!root.user.inSameSubroom)
                root.clearFlag()
        }
    }
}
