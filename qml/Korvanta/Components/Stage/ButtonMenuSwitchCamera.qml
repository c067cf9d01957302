import QtQuick
import qtvexo
import Quintel
import Korvanta.Assets.Icons
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// Switches between the front and the back camera (on a desktop: to the next camera). A click
// within half a second of the last switch does nothing, so a double click does not switch back.
ButtonStagePrimaryMenu {
    id: root

    // The least time between two switches, in milliseconds of the wall clock.
    property int switchGuardMs: 500
    // On a real desktop any other camera will do; elsewhere only one facing another way.
    property bool anyCameraQualifies: Platform.actualDeviceDesktop
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject video: mainWindow ? mainWindow.video : null
    readonly property QtObject handler: video ? video.faceCameraModeHandler : null
    readonly property int switchCount: internal.switchCount

    // Takes the next camera as the face camera; returns whether it switched.
    function switchCamera() {
        const now = Date.now()
        if (!StageArithmetic.switchCameraAllowed(now, internal.lastSwitch, switchGuardMs) || !video)
            return false
        const model = video.cameraDeviceProxyModel
        const devices = internal.devices(model)
        const selected = video.selectedFaceVideoCameraCaptureDevice
        const index = StageArithmetic.switchCameraIndex(devices, devices.indexOf(selected), root.anyCameraQualifies,
                                                        CameraPosition.Unspecified)
        if (index < 0)
            return false
        video.setFaceCameraDevice(devices[index])
        internal.lastSwitch = now
        internal.switchCount += 1
        return true
    }

    objectName: "buttonMenuSwitchCamera"
    text: I18n.dTr("control", "tr_switch_cameras")
    accessibleName: text
    tooltipText: text
    style: ButtonMenu.Style.Accent
    icon.source: Icons.iconFlipCamera
    checkable: false
    actionAvailable: !!mainWindow && !!mainWindow.uiFeatureAccessManager
                     && mainWindow.uiFeatureAccessManager.featureCameraFrontBackSwitchControlAvailable === true
    show: !breakpoints.widthBelowXXS
    buttonEnabled: !!handler && !handler.selectedFaceCameraModeOff && handler.canTurnOnCamera === true

    onClicked: switchCamera()

    ScreenBreakpointHelper {
        id: breakpoints
    }

    QtObject {
        id: internal

        property double lastSwitch: -1
        property int switchCount: 0

        // The model's cameras in model order (a list model in tests, the device proxy otherwise).
        function devices(model) {
            const result = []
            if (!model)
                return result
            const count = typeof model.rowCount === "function" ? model.rowCount() : model.count
            for (let i = 0; i < count; ++i) {
                const device = typeof model.get === "function" ? model.get(i).device
                                                                : model.data(model.index(i, 0))
                if (device)
                    result.push(device)
            }
            return result
        }
    }
}
