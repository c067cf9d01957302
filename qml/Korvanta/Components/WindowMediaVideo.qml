import QtQuick
import qtvexo
import Korvanta.UIKit

// One participant's shared screen in a window of its own, loaded while the user's flag is set.
// The flag is cleared when the window closes, when another user moves to another subroom or stops
// sharing, and for the self user when the share ends, so the window does not come back by itself.
WindowPopoutContentLoader {
    id: root

    required property QtObject user
    readonly property var _screen: typeof app !== "undefined" && app && app.screen ? app.screen : null
    readonly property real _availableHeight: _screen && _screen.availableGeometry ? _screen.availableGeometry.height : 0
    readonly property real _faceAspectRatio: typeof app !== "undefined" && app && app.video
                                             && app.video.faceVideoAspectRatio > 0
                                             ? app.video.faceVideoAspectRatio : 16 / 9

    function clearFlag() {
        if (user && user.mediaVideoPoppedOut)
            user.mediaVideoPoppedOut = false
    }

    active: !!user && user.mediaVideoPoppedOut
    windowTitle: I18n.dTr("popout", "tr_popout_window_title") + " \u2013 " + (user ? user.name : "")
    windowHeight: windowWidth / _faceAspectRatio
    windowMinimumHeight: 0.1 * _availableHeight
    windowMinimumWidth: 0.1 * _availableHeight
    content: Component {
        MediaVideoElement {
            objectName: "windowMediaVideoElement"
            user: root.user
            radius: 0

            MouseArea {
                anchors.fill: parent
                onDoubleClicked: root.clearFlag()
            }
        }
    }
    onClosing: clearFlag()

    Connections {
        target: root.user && !root.user.self ? root.user : null
        ignoreUnknownSignals: true
        function onSubroomIdChanged() {
            root.clearFlag()
        }
        function onVideoScreenChanged() {
            if (!root.user.videoScreen)
                root.clearFlag()
        }
    }

    Connections {
        target: root.user && root.user.self && typeof app !== "undefined" && app ? app.video : null
        ignoreUnknownSignals: true
        function onMediaShareInputEnabledChanged() {
            if (!app.video.mediaShareInputEnabled)
                root.clearFlag()
        }
    }
}
