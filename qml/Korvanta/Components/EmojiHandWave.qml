import QtQuick
import Korvanta.UIKit

// The waving hand: after `initialPause`, `loops` waves about its centre, each a turn from -10 to
// 40 degrees and back to 0 followed by a short rest. It waves once when created; `wave()` waves
// again from the start.
TextH3 {
    id: hand

    property int initialPause: 0
    property int loops: 1
    readonly property alias animation: waveAnimation

    function wave() {
        waveAnimation.restart()
    }

    text: "\u{1F44B}"
    transformOrigin: Item.Center
    Component.onCompleted: waveAnimation.start()

    SequentialAnimation {
        id: waveAnimation

        PauseAnimation { duration: hand.initialPause }
        SequentialAnimation {
            loops: hand.loops
            NumberAnimation {
                target: hand
                property: "rotation"
                from: -10
                to: 40
                duration: 250
                easing.type: Easing.InOutQuad
            }
            NumberAnimation {
                target: hand
                property: "rotation"
                to: 0
                duration: 320
                easing.type: Easing.InOutQuad
            }
            PauseAnimation { duration: 100 }
        }
    }
}
