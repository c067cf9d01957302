import QtQuick
import Quintel
import Quintel.Controls as QC
import Korvanta
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The stage's microphone button. Where audio devices may be chosen, a right click or the menu key
// opens the audio device menu below it; `enableInputDeviceOptions` turns that off.
ButtonMenuMicrophoneBase {
    id: root

    property bool enableInputDeviceOptions: true
    readonly property alias deviceMenu: deviceMenu
    readonly property bool deviceMenuOffered: PlatformUIFeatures.audioDeviceSelectionSupport
                                              && enableInputDeviceOptions && !!audio
                                              && audio.hasAudioDevices === true

    onDeviceMenuOfferedChanged: {
        if (!deviceMenuOffered)
            deviceMenu.close()
    }

    // The button passes the menu key on to its parent, this item.
    Keys.onPressed: function (event) {
        if (event.key !== Qt.Key_Menu || !root.deviceMenuOffered)
            return
        event.accepted = true
        deviceMenu.toggle()
    }

    QC.RightClickArea {
        objectName: "microphoneDeviceMenuArea"
        parent: root.button
        anchors.fill: parent
        interactive: root.deviceMenuOffered
        onClicked: root.deviceMenu.toggle()
    }

    SelectMenuAudioDevice {
        id: deviceMenu
        behavior.attached.target: root
        behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.Center
        behavior.attached.verticalStrategy: QC.DialogStyleAttached.PositioningStrategy.Push
        behavior.attached.verticalMargin: root.height + DesignTokens.sizeSpacingXSmall
        leftRightMargin: DesignTokens.sizeSpacingXSmall
        topBottomMargin: DesignTokens.sizeSpacingXSmall
        panel.maximumAutoHeight: popupMaxHeight
    }
}
