import QtQuick
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The microphone button of the stage's main menu: checked while the microphone is on, a click
// turns it on or off. Disabled while the microphone may not be used; the warning colour shows
// push-to-talk waiting for its key.
ButtonStagePrimaryMenu {
    id: root

    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject audio: mainWindow ? mainWindow.audio : null
    readonly property bool inputEnabled: audio ? audio.inputEnabled === true : false
    readonly property alias activityIndicator: activityIndicator

    objectName: "buttonMenuMicrophone"
    text: I18n.dTr("control", "tr_microphone")
    accessibleName: text
    tooltipText: inputEnabled ? I18n.dTr("tooltip", "tr_turn_off_microphone") : I18n.dTr("tooltip", "tr_turn_on_microphone")
    style: ButtonMenu.Style.Accent
    icon.source: Icons.iconMicOff
    remoteChecked: inputEnabled
    shortcut: UserShortcuts.microphoneMuteToggle

    onClicked: {
        if (audio)
            audio.inputEnabled = !audio.inputEnabled
    }

    IndicatorMicrophoneActivity {
        id: activityIndicator
        objectName: "indicatorMicrophoneActivity"
        parent: root.backgroundRectangle
        anchors.fill: parent
        anchors.margins: borderWidth
        radius: root.backgroundRectangle ? root.backgroundRectangle.radius : DesignTokens.sizeRadiusLarge
        z: -1
        active: root.inputEnabled
    }

    states: [
        State {
            name: "disabled"
            when: !!root.audio && root.audio.inputIsDisabled === true
            PropertyChanges { target: root; buttonEnabled: false }
        },
        State {
            name: "pushToTalk"
            when: !!root.audio && root.audio.inputIsPTT === true
            PropertyChanges { target: root; style: ButtonMenu.Style.Warning }
        },
        State {
            name: "on"
            when: root.inputEnabled
            PropertyChanges { target: root; icon.source: Icons.iconMic }
        }
    ]
}
