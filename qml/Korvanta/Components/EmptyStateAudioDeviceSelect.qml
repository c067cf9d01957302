import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// What the audio device menu shows while no audio device is connected.
InfoEmptyState {
    objectName: "emptyStateAudioDeviceSelect"
    show: false
    icon: Icons.iconHeadsetMic
    text: I18n.dTr("device", "tr_no_audio_device")
    anchors.fill: parent
    anchors.margins: DesignTokens.sizeSpacingSmall
    topPadding: DesignTokens.sizeSpacingSmall
    bottomPadding: DesignTokens.sizeSpacingSmall
}
