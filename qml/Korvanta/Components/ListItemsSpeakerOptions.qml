import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The speaker's options: the test tone and the volume. The test tone stops whenever its item
// goes out of sight, so a closed menu or accordion never keeps it playing.
Column {
    id: root

    property bool show: true
    // The list-item style of the test-tone item.
    property int style: ComponentStyle.ListItem.Base
    readonly property QtObject manager: App.audioDeviceManager
    readonly property bool testSoundPlaying: !!manager && manager.playTestSound

    objectName: "listItemsSpeakerOptions"
    width: parent ? parent.width : 0
    visible: show

    ListItemSingleLine {
        id: testSoundItem

        objectName: "listItemPlayTestSound"
        width: root.width
        style: root.style
        interactive: true
        contentLeftMargin: 0
        text: root.testSoundPlaying ? I18n.dTr("device", "tr_stop_test_sound") : I18n.dTr("device", "tr_play_test_sound")
        onClicked: {
            if (!root.manager) {
                console.warn("ListItemsSpeakerOptions: no audio device manager to play the test tone")
                return
            }
            root.manager.playTestSound = !root.manager.playTestSound
        }
        onVisibleChanged: {
            if (!visible && root.manager && root.manager.playTestSound)
                root.manager.playTestSound = false
        }
        Component.onDestruction: {
            if (root.manager && root.manager.playTestSound)
                root.manager.playTestSound = false
        }

        Icon {
            parent: testSoundItem.primary
            anchors.centerIn: parent
            source: Icons.iconVolumeUp
            color: DesignTokens.colorIconSecondary
        }

        SoundPlaybackVisualizer {
            parent: testSoundItem.secondary
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            enabled: root.testSoundPlaying
        }
    }

    ListDivider {}

    ListItemSliderSpeakerVolume {
        width: root.width
        style: root.style
        text: I18n.dTr("control", "tr_volume")
        contentLeftMargin: DesignTokens.sizeSpacingSmall
        contentRightMargin: DesignTokens.sizeSpacingSmall
    }

    // The web build's output list depends on the browser's microphone permission, which opening
    // these options asks for.
    Loader {
        active: Platform.osWasm && root.visible
        sourceComponent: Component {
            AudioInputEnabler {}
        }
    }
}
