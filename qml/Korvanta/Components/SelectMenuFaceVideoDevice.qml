import QtQuick
import Quintel
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The camera device menu: the virtual background selector above the list, one entry per camera,
// the one in use checked (choosing one switches the camera and leaves the menu open), and the
// mirror switch below it.
SelectMenu {
    id: menu

    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject video: mainWindow ? mainWindow.video : null

    objectName: "selectMenuFaceVideoDevice"
    closeOnSelect: false
    enableBottomFadeout: false
    menuFlickable.topMargin: 0
    preferredWidth: DesignTokens.sizeWidthContextMenuXLarge
    behavior.preferredStyleDesktop: QC.DialogBehavior.DialogStyle.Attached
    behavior.preferredStyleTablet: QC.DialogBehavior.DialogStyle.Attached
    behavior.preferredStylePhone: QC.DialogBehavior.DialogStyle.PopupCentered
    behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.RightOrBottom
    behavior.attached.horizontalStrategy: QC.DialogStyleAttached.PositioningStrategy.Push
    behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.RightOrBottom
    behavior.attached.verticalStrategy: QC.DialogStyleAttached.PositioningStrategy.Strict
    behavior.attached.visuallyAttach: false
    panel.maximumAutoHeight: behavior.currentStyle === QC.DialogBehavior.DialogStyle.PopupCentered
                             ? popupMaxHeight : Math.min(512, popupMaxHeight)

    extraItemsTop: [
        ListItemVirtualBackgroundSelector {
            maximumContentHeight: menu.behavior.currentStyle === QC.DialogBehavior.DialogStyle.PopupCentered
                                  ? Number.MAX_VALUE : 280
        }
    ]
    extraItemsBottom: [
        ListDivider {
            visible: !!menu.video && !!menu.video.faceVideoVirtualBackground
                     && menu.video.faceVideoVirtualBackground.cameraBackgroundBlurAvailable === true
        },
        ListItemSwitchMirrorLocalVideo {}
    ]

    model: video ? video.cameraDeviceProxyModel : null
    delegate: ListItemSelectMenuRadioButton {
        readonly property var device: typeof model !== "undefined" && model ? model.device : null
        objectName: "faceVideoDeviceEntry"
        width: parent ? parent.width : 0
        text: device ? device.name : ""
        checked: !!device && !!menu.video && device === menu.video.selectedFaceVideoCameraCaptureDevice
    }

    onWantsSelect: function (item) {
        const device = item ? item.device : null
        if (device && video)
            video.setFaceCameraDevice(device)
    }
}
