import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The speaker volume slider with an icon in front that shows how loud the speaker is.
ListItemSliderSpeakerVolume {
    id: root

    // The icon for a volume: off at 0, lowered below the low threshold, else the normal one.
    function volumeIcon(volume) {
        if (volume <= 0)
            return Icons.iconVolumeOff
        return volume < lowVolumeThreshold ? Icons.iconVolumeDown : Icons.iconVolumeUp
    }

    objectName: "sliderSpeakerVolume"
    displayPrimaryPreferred: true
    primarySize: DesignTokens.sizeWidthListItemPrimarySmall

    Icon {
        objectName: "sliderSpeakerVolumeIcon"
        parent: root.primary
        anchors.centerIn: parent
        source: root.volumeIcon(root.value)
        color: root.value <= 0 ? DesignTokens.colorIconFeedbackDanger
                               : root.isAboveOrBelowWarningThreshold ? DesignTokens.colorIconFeedbackWarning
                                                                     : DesignTokens.colorIconSecondary
    }
}
