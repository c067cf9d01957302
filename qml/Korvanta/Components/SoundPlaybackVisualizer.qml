import QtQuick
import Korvanta.Style.Tokens

// Four bouncing bars beside the speaker test while the test tone plays. The third bar swings
// up and down; the others follow it along logistic curves of its height, so the row moves like a
// level meter.
Row {
    id: root

    readonly property real primaryScale: internal.primaryScale

    // A logistic curve of `p` (0 to 1), slightly bent by a sine, up to `maxScale`, or
    // `maxScale` minus it when `reverse`.
    function computeScaleFactor(p, maxScale = 1, reverse = false, sharpness = 5, midpoint = 0.45) {
        const bent = p + 0.1 * Math.sin(p * Math.PI)
        const value = maxScale / (1 + Math.exp(-sharpness * (bent - midpoint)))
        return reverse ? maxScale - value : value
    }

    objectName: "soundPlaybackVisualizer"
    height: DesignTokens.sizeIconXSmall
    spacing: 1
    opacity: enabled ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: DesignTokens.timeDurationXFast }
    }

    QtObject {
        id: internal
        property real primaryScale: 0
    }

    // Each cycle is played to its end, so the bars come to rest at the bottom.
    SequentialAnimation {
        running: root.enabled
        loops: Animation.Infinite
        alwaysRunToEnd: true

        NumberAnimation {
            target: internal
            property: "primaryScale"
            to: 1
            duration: 750
        }
        NumberAnimation {
            target: internal
            property: "primaryScale"
            to: 0
            duration: 375
        }
    }

    component Bar: Rectangle {
        property real scaleFactor: 0

        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 3
        height: root.height * scaleFactor
        radius: width / 2
        color: DesignTokens.colorFeedbackInfoBase
    }

    Bar {
        objectName: "soundPlaybackVisualizerBar_0"
        scaleFactor: root.computeScaleFactor(internal.primaryScale, 0.8, true, 2)
    }
    Bar {
        objectName: "soundPlaybackVisualizerBar_1"
        scaleFactor: root.computeScaleFactor(internal.primaryScale, 0.8)
    }
    Bar {
        objectName: "soundPlaybackVisualizerBar_2"
        scaleFactor: internal.primaryScale
    }
    Bar {
        objectName: "soundPlaybackVisualizerBar_3"
        scaleFactor: root.computeScaleFactor(internal.primaryScale, 0.6, false, 6)
    }
}
