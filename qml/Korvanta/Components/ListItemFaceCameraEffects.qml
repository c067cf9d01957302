import QtQuick
import Korvanta.UIKit

// The camera effects of the settings page: the virtual backgrounds, or with only the simple blur
// its levels and focus area.
Column {
    id: root

    readonly property QtObject virtualBackground: typeof app !== "undefined" && app && app.video
                                                  ? app.video.faceVideoVirtualBackground || null : null
    readonly property bool legacyOnly: !!virtualBackground && virtualBackground.legacyBackgroundBlurAvailable === true
                                       && virtualBackground.nextGenBackgroundBlurAvailable !== true

    objectName: "listItemFaceCameraEffects"
    width: parent ? parent.width : 0
    visible: !!virtualBackground && virtualBackground.cameraBackgroundBlurAvailable === true

    ListItemAccordionVirtualBackground {
        width: root.width
    }

    ListItemAccordionBackgroundBlur {
        width: root.width
        visible: root.legacyOnly && !!root.virtualBackground && root.virtualBackground.cameraBackgroundBlurAvailable
    }

    // Shows itself only with the simple blur on.
    ListItemAccordionBackgroundBlurRadius {
        width: root.width
    }
}
