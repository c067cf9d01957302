import QtQuick
import Quintel
import Quintel.Controls as QC
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The camera select: the camera in use, a menu of the cameras to choose from. Without any camera
// it names that and stays disabled.
SelectDeviceBase {
    id: root

    property QtObject video: typeof app !== "undefined" && app ? app.video || null : null
    readonly property var cameraModel: video ? video.cameraDeviceProxyModel : null
    readonly property int cameraCount: !cameraModel ? 0
                                       : cameraModel.size !== undefined ? cameraModel.size
                                       : cameraModel.count !== undefined ? cameraModel.count
                                       : cameraModel.rowCount()
    readonly property var selectedDevice: video ? video.selectedFaceVideoCameraCaptureDevice : null
    // Whether the select is shown at all: its own visibility also follows its parent's.
    readonly property bool offered: Platform.deviceDesktop && PlatformUIFeatures.faceCameraDeviceSelectionSupport

    objectName: "selectDeviceCamera"
    visible: offered
    enabled: cameraCount > 0
    leadingIcon.source: Icons.iconVideocam
    primaryText.text: !enabled ? I18n.dTr("device", "tr_no_camera")
                               : selectedDevice ? selectedDevice.name : ""

    Binding {
        target: root.selectMenu ? root.selectMenu.behavior.attached : null
        property: "horizontalPreference"
        value: QC.DialogStyleAttached.AlignmentPreference.RightOrBottom
    }

    Repeater {
        model: root.cameraModel

        ListItemSelectMenuRadioButton {
            readonly property var device: typeof model !== "undefined" && model ? model.device : null

            objectName: "selectDeviceCameraItem"
            width: parent ? parent.width : 0
            text: device ? device.name : ""
            checked: !!device && device === root.selectedDevice
            onClicked: {
                if (device && root.video)
                    root.video.setFaceCameraDevice(device)
            }
        }
    }
}
