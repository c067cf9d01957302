import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The glow behind the microphone button while the user speaks: on the stage while the self user
// talks, elsewhere while the microphone hears a voice. Each time it lights up it pulses three
// times outwards.
Loader {
    id: root

    property real borderWidth: 2
    property bool enablePulseAnimation: true
    property real pulseMaxScale: 1.45
    property real radius: DesignTokens.sizeRadiusLarge
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property bool onStage: !!App.appState && App.appState.viewState === AppState.Stage
    readonly property bool shown: {
        const audio = mainWindow ? mainWindow.audio : null
        if (!audio)
            return false
        return onStage ? audio.selfUserTalking === true : audio.voiceActivityDetected === true
    }

    sourceComponent: Item {
        Rectangle {
            id: pulse
            objectName: "indicatorMicrophoneActivityPulse"
            anchors.fill: parent
            radius: root.radius
            color: DesignTokens.colorFeedbackInfoDark2
            opacity: 0
            scale: 0

            SequentialAnimation {
                id: pulseAnimation
                loops: 3
                alwaysRunToEnd: true
                ParallelAnimation {
                    NumberAnimation { target: pulse; property: "opacity"; from: 1; to: 0; duration: 800 }
                    NumberAnimation { target: pulse; property: "scale"; from: 1; to: root.pulseMaxScale; duration: 800 }
                }
            }

            Connections {
                target: root
                function onShownChanged() {
                    if (root.shown && root.enablePulseAnimation) {
                        pulseAnimation.restart()
                    } else if (!root.shown) {
                        // Hidden: no loop is finished, the pulse goes at once.
                        pulseAnimation.alwaysRunToEnd = false
                        pulseAnimation.stop()
                        pulseAnimation.alwaysRunToEnd = true
                        pulse.opacity = 0
                        pulse.scale = 0
                    }
                }
            }
        }

        Rectangle {
            objectName: "indicatorMicrophoneActivityFill"
            anchors.fill: parent
            radius: root.radius
            color: DesignTokens.colorFeedbackInfoBase
            border.color: DesignTokens.colorBackgroundBase
            border.width: root.shown ? root.borderWidth : 0
            opacity: root.shown ? 1 : 0

            Behavior on opacity { NumberAnimation { duration: DesignTokens.timeDurationSlow } }
            Behavior on border.width { NumberAnimation { duration: DesignTokens.timeDurationSlow } }
        }
    }
}
