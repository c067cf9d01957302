import QtQuick
import QtQuick.Templates as T
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The microphone test: the live level of the microphone as a row of dots and a button that
// records a few seconds and plays them back. The recording's progress fills the button.
ListItemSingleLine {
    id: root

    // The test call exists only while its button can be used, so hiding the item forgets a
    // running test and the next one starts from rest.
    readonly property TestCall testCall: testCallLoader.item
    readonly property bool isRecording: !!testCall && testCall.isRecording
    readonly property bool isPlaying: !!testCall && testCall.isPlaying
    readonly property bool isTesting: isRecording || isPlaying
    readonly property alias button: testButton

    // Moves the test call on: idle, recording, playing, idle.
    function advance() {
        if (!testCall) {
            console.assert(false, "ListItemMicrophoneTest: no test call to advance")
            return
        }
        testCall.advance()
    }

    objectName: "listItemMicrophoneTest"
    width: parent ? parent.width : 0
    contentRightMargin: DesignTokens.sizeSpacingXSmall
    displayPrimaryPreferred: false

    IndicatorMicrophoneInputLevel {
        objectName: "listItemMicrophoneTestLevel"
        parent: root.content
        enabled: !root.isPlaying
    }

    Button {
        id: testButton

        objectName: "buttonTestMicrophone"
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        height: DesignTokens.sizeHeightButtonSmall
        type: root.isRecording ? ComponentStyle.ButtonType.Danger
                               : root.isPlaying ? ComponentStyle.ButtonType.Accent : ComponentStyle.ButtonType.Base
        text: root.isRecording ? I18n.dTr("control", "tr_recording")
                               : root.isPlaying ? I18n.dTr("control", "tr_playing") : I18n.dTr("control", "tr_test_mic")
        T.ToolTip.text: I18n.dTr("tooltip", "tr_test_mic")
        onClicked: root.advance()

        ButtonProgressBar {
            objectName: "buttonTestMicrophoneProgress"
            parent: testButton.backgroundRectangle
            parentButton: testButton
            progress: root.isPlaying ? 1 : root.testCall ? root.testCall.recordingProgress : 0
            opacity: root.isTesting ? 1 : 0
            scale: root.isPlaying ? 1.03 : 1

            Behavior on scale {
                SpringAnimation {
                    damping: 0.2
                    mass: 2
                    spring: 5
                }
            }
        }
    }

    Loader {
        id: testCallLoader
        active: testButton.enabled && testButton.visible
        sourceComponent: Component {
            TestCall {}
        }
    }

    AudioInputEnabler {
        active: root.isTesting
    }

    AudioOutputEnabler {}
}
