import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The settings root page's entry to the audio settings.
ListItemEnterSubView {
    objectName: "listItemEnterSubviewAudioSettings"
    icon.source: Icons.iconMicrophoneSpeaker
    text: I18n.dTr("setting", "tr_audio_settings")
}
