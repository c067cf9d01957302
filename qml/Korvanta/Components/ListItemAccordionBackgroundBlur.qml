import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit
import Korvanta.Util

// The simple blur's levels in an accordion, the current one named in its description.
ListItemAccordion {
    id: root

    readonly property QtObject appSettings: typeof app !== "undefined" && app ? app.settings || null : null
    readonly property QtObject virtualBackground: typeof app !== "undefined" && app && app.video
                                                  ? app.video.faceVideoVirtualBackground || null : null
    readonly property int blurMode: appSettings ? appSettings.faceVideoBlurMode.value : VideoVirtualBackground.Blur.Off

    objectName: "listItemAccordionBackgroundBlur"
    width: parent ? parent.width : 0
    visible: !!virtualBackground && virtualBackground.cameraBackgroundBlurAvailable === true
    icon.source: Icons.iconBlurOn
    text: I18n.dTr("setting", "tr_category_background_blur")
    description: virtualBackground ? virtualBackground.localizedEffectName(blurMode) : ""

    Repeater {
        model: root.virtualBackground ? root.virtualBackground.model : null

        ListItemAccordionRadioButton {
            readonly property int blurValue: model.value()

            objectName: "listItemBackgroundBlurLevel" + blurValue
            width: root.width
            contentLeftMargin: 0
            visible: model.visible()
            text: root.virtualBackground ? root.virtualBackground.localizedEffectName(blurValue) : ""
            checked: root.blurMode === blurValue
            onClicked: {
                if (root.appSettings)
                    root.appSettings.faceVideoBlurMode.value = blurValue
            }
        }
    }
}
