import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.UIKit
import Korvanta.Util

// The focus-area size of the simple blur, while that blur is on.
ListItemAccordion {
    id: root

    readonly property QtObject appSettings: typeof app !== "undefined" && app ? app.settings || null : null
    readonly property QtObject virtualBackground: typeof app !== "undefined" && app && app.video
                                                  ? app.video.faceVideoVirtualBackground || null : null

    objectName: "listItemAccordionBackgroundBlurRadius"
    width: parent ? parent.width : 0
    visible: !!virtualBackground && virtualBackground.cameraBackgroundBlurAvailable === true
             && virtualBackground.nextGenBackgroundBlurAvailable !== true && !Platform.osWasm
             && !!appSettings && appSettings.faceVideoBlurMode.value !== VideoVirtualBackground.Blur.Off
    icon.source: Icons.iconCenterFocusStrong
    text: I18n.dTr("setting", "tr_background_blur_size")

    ListItemBlurRadiusSlider {
        width: root.width
    }
}
