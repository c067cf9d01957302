import QtQuick
import Quintel
import Quintel.Controls as QC
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The camera effects select. With the virtual backgrounds its menu holds their chooser; with only
// the simple blur it lists the blur levels and, while one is on, the size of the focus area. The
// mirror switch closes the menu.
SelectDeviceBase {
    id: root

    readonly property QtObject appSettings: typeof app !== "undefined" && app ? app.settings || null : null
    readonly property QtObject virtualBackground: typeof app !== "undefined" && app && app.video
                                                  ? app.video.faceVideoVirtualBackground || null : null
    readonly property bool blurAvailable: !!virtualBackground && virtualBackground.cameraBackgroundBlurAvailable === true
    readonly property bool nextGenAvailable: !!virtualBackground && virtualBackground.nextGenBackgroundBlurAvailable === true
    // Only the simple blur: its levels take the place of the chooser.
    readonly property bool legacyOnly: blurAvailable && !nextGenAvailable
    readonly property int blurMode: appSettings && appSettings.faceVideoBlurMode
                                    ? appSettings.faceVideoBlurMode.value : VideoVirtualBackground.Blur.Off
    readonly property bool menuCentred: !!selectMenu
                                        && selectMenu.behavior.currentStyle === QC.DialogBehavior.DialogStyle.PopupCentered
    // Whether the select is shown at all: its own visibility also follows its parent's.
    readonly property bool offered: Platform.deviceDesktop && PlatformUIFeatures.faceCameraEffectsSelectionSupport

    objectName: "selectFaceCameraEffects"
    visible: offered
    leadingIcon.source: Icons.iconBlurOn
    primaryText.text: legacyOnly ? I18n.dTr("setting", "tr_camera_effects")
                                 : I18n.dTr("setting", "tr_virtual_backgrounds")

    Binding {
        target: root.selectMenu ? root.selectMenu.behavior.attached : null
        property: "horizontalPreference"
        value: QC.DialogStyleAttached.AlignmentPreference.RightOrBottom
    }

    ListCategory {
        objectName: "selectFaceCameraEffectsBlurCategory"
        width: parent ? parent.width : 0
        visible: root.legacyOnly
        text: I18n.dTr("setting", "tr_background_blur")
    }

    Repeater {
        model: root.legacyOnly && root.virtualBackground ? root.virtualBackground.model : null

        ListItemSelectMenuRadioButton {
            readonly property int blurValue: model.value()

            objectName: "selectFaceCameraEffectsBlurLevel" + blurValue
            width: parent ? parent.width : 0
            visible: model.visible()
            text: root.virtualBackground ? root.virtualBackground.localizedEffectName(blurValue) : ""
            checked: root.blurMode === blurValue
            onClicked: {
                if (!root.appSettings || !root.appSettings.faceVideoBlurMode) {
                    console.warn("SelectFaceCameraEffects: no blur setting to write")
                    return
                }
                root.appSettings.faceVideoBlurMode.value = blurValue
            }
        }
    }

    // Shows itself only with the virtual backgrounds.
    ListItemVirtualBackgroundSelector {
        objectName: "selectFaceCameraEffectsSelector"
        maximumContentHeight: root.menuCentred ? Number.MAX_VALUE : 280
    }

    Column {
        id: focusArea

        objectName: "selectFaceCameraEffectsFocusArea"
        width: parent ? parent.width : 0
        visible: root.legacyOnly && !Platform.osWasm && root.blurMode !== VideoVirtualBackground.Blur.Off

        ListDivider {}

        ListCategory {
            width: focusArea.width
            text: I18n.dTr("setting", "tr_background_blur_size")
        }

        ListItemBlurRadiusSlider {
            width: focusArea.width
            preferredHeight: DesignTokens.sizeHeightListItemXSmall
        }
    }

    ListDivider {
        visible: root.blurAvailable
    }

    ListItemSwitchMirrorLocalVideo {}
}
