import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The audio device menu's foot: the options of the microphone or of the speaker, whichever tab is
// open, and the notes about missing or failing devices.
Column {
    id: root

    readonly property alias microphoneOptions: microphoneOptions
    readonly property alias speakerOptions: speakerOptions
    readonly property alias messageFeed: messageFeed

    objectName: "footerAudioDeviceSelect"
    width: parent ? parent.width : 0

    Divider {
        width: root.width
    }

    SpacingSmall {}

    ListItemsMicrophoneOptions {
        id: microphoneOptions
        width: root.width
    }

    ListItemsSpeakerOptions {
        id: speakerOptions
        width: root.width
        show: false
    }

    ListDivider {
        visible: messageFeed.height > 0
    }

    AudioInfoMessageFeed {
        id: messageFeed
        width: root.width
    }

    SpacingSmall {}
}
