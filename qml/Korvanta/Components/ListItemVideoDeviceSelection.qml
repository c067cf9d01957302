import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The camera accordion: names the camera in use and lists the cameras to choose from, with a live
// preview of the chosen one below the list where the system lets several programs use a camera.
ListItemAccordion {
    id: root

    readonly property QtObject video: typeof app !== "undefined" && app ? app.video || null : null
    readonly property var cameraModel: video ? video.cameraDeviceProxyModel : null
    readonly property int cameraCount: !cameraModel ? 0
                                       : cameraModel.size !== undefined ? cameraModel.size
                                       : cameraModel.count !== undefined ? cameraModel.count
                                       : cameraModel.rowCount()
    readonly property var selectedDevice: video ? video.selectedFaceVideoCameraCaptureDevice : null
    readonly property alias preview: preview

    objectName: "listItemVideoDeviceSelection"
    width: parent ? parent.width : 0
    visible: PlatformUIFeatures.faceCameraDeviceSelectionSupport
    enabled: cameraCount > 0
    icon.source: Icons.iconVideocam
    text: enabled ? I18n.dTr("device", "tr_camera") : I18n.dTr("device", "tr_no_camera")
    description: !enabled || !selectedDevice ? I18n.dTr("device", "tr_plug_in_camera") : selectedDevice.name

    Repeater {
        model: root.visible ? root.cameraModel : null

        ListItemAccordionRadioButton {
            readonly property var device: typeof model !== "undefined" && model ? model.device : null

            objectName: "listItemCameraDevice"
            width: root.width
            contentLeftMargin: 0
            text: device ? device.name : ""
            checked: !!device && device === root.selectedDevice
            onClicked: {
                if (device && root.video)
                    root.video.setFaceCameraDevice(device)
            }
        }
    }

    ListDivider {
        visible: previewBox.visible
    }

    Item {
        id: previewBox

        objectName: "listItemVideoDevicePreviewBox"
        width: root.width
        height: visible ? preview.height + 2 * DesignTokens.sizeSpacingSmall : 0
        visible: Platform.osSupportsParallelCameraAccess && !!root.selectedDevice && root.expanded

        CameraPreview {
            id: preview

            objectName: "listItemVideoDevicePreview"
            x: DesignTokens.sizeSpacingSmall
            y: DesignTokens.sizeSpacingSmall
            width: previewBox.width - 2 * DesignTokens.sizeSpacingSmall
            height: Math.ceil(width / (root.video && root.video.faceVideoAspectRatio > 0
                                       ? root.video.faceVideoAspectRatio : 4 / 3))
            background.color: DesignTokens.colorBackgroundPanelBase
            radius: DesignTokens.sizeRadiusLarge
            device: root.selectedDevice
            visible: previewBox.visible
        }
    }
}
