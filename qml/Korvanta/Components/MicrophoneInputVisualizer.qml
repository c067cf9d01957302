import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Laid over a microphone icon: a copy of the icon in the feedback colour that fills from below
// with the microphone's level, with a thin bar of the same height at its right edge.
Item {
    id: root

    property real iconSize: DesignTokens.sizeIconSmall
    property string iconSource
    readonly property real level: App.audioDeviceManager ? Math.max(0, Math.min(App.audioDeviceManager.decibel, 1)) : 0

    z: 1
    width: iconSize
    height: iconSize

    Item {
        id: fill

        objectName: "microphoneInputVisualizerFill"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: root.iconSize + 2
        height: root.height * root.level
        clip: true

        Behavior on height {
            NumberAnimation { duration: DesignTokens.timeDurationXxFast }
        }

        Icon {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: root.iconSize
            height: root.iconSize
            size: root.iconSize
            source: root.iconSource
            color: DesignTokens.colorIconFeedbackInfo
        }

        Rectangle {
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: 3
            height: root.height
            radius: width / 2
            color: DesignTokens.colorIconFeedbackInfo
        }
    }
}
