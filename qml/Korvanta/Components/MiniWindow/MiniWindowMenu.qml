import QtQuick
import qtvexo
import Quintel
import Quintel.Controls as QC
import Korvanta
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Components.Stage
import Korvanta.Components.Stage.MediaShare

// The mini window's main controls: microphone, camera, media share, hand and coffee break, the
// stage's own buttons. Their menus open as pop-up windows next to the button. Linux has no way
// back to the main window from here: its window managers raise the main window from the task bar.
Row {
    id: root

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject video: mainWindow ? mainWindow.video : null
    readonly property bool canTurnOnCamera: !!video && !!video.faceCameraModeHandler
                                            && video.faceCameraModeHandler.canTurnOnCamera === true
    readonly property bool cameraDevicesOffered: PlatformUIFeatures.faceCameraDeviceSelectionSupport && !!video
                                                 && video.hasVideoInputDevices === true
    readonly property bool audioDevicesOffered: PlatformUIFeatures.audioDeviceSelectionSupport && !!mainWindow
                                                && !!mainWindow.audio && mainWindow.audio.hasAudioDevices === true
    readonly property bool hasOpenDialogs: cameraSharePopup.isOpen || mediaSharePopup.isOpen
                                           || cameraDevicePopup.isOpen || audioDevicePopup.isOpen
    readonly property bool showBackButton: !Platform.osLinux
    readonly property alias microphoneButton: microphone
    readonly property alias cameraButton: camera
    readonly property alias mediaShareButton: mediaShare
    readonly property alias reactButton: react
    readonly property alias coffeeBreakButton: coffeeBreak
    readonly property alias cameraSharePopup: cameraSharePopup
    readonly property alias mediaSharePopup: mediaSharePopup
    readonly property alias cameraDevicePopup: cameraDevicePopup
    readonly property alias audioDevicePopup: audioDevicePopup

    signal closeMiniWindow()

    objectName: "miniWindowMenu"
    spacing: DesignTokens.sizeSpacingXSmall

    onCanTurnOnCameraChanged: {
        if (!canTurnOnCamera)
            cameraSharePopup.close()
    }
    onAudioDevicesOfferedChanged: {
        if (!audioDevicesOffered)
            audioDevicePopup.close()
    }

    ButtonMenuMicrophoneBase {
        id: microphone

        QC.RightClickArea {
            objectName: "miniWindowMicrophoneDeviceArea"
            parent: microphone.button
            anchors.fill: parent
            interactive: root.audioDevicesOffered
            onClicked: audioDevicePopup.toggle()
        }
    }

    ButtonMenuCameraBase {
        id: camera
        menuOpen: cameraSharePopup.isOpen
        onClicked: cameraSharePopup.toggle()

        QC.RightClickArea {
            objectName: "miniWindowCameraDeviceArea"
            parent: camera.button
            anchors.fill: parent
            interactive: root.cameraDevicesOffered
            onClicked: cameraDevicePopup.toggle()
        }
    }

    ButtonMenuMediaShareBase {
        id: mediaShare
        onClicked: mediaSharePopup.toggle()
        onShareEnabledChanged: {
            if (!shareEnabled)
                mediaSharePopup.close()
        }
    }

    ButtonMenuReact {
        id: react
    }

    ButtonMenuCoffeeBreak {
        id: coffeeBreak
    }

    ButtonStagePrimaryMenu {
        id: backButton
        objectName: "buttonMiniWindowBack"
        show: root.showBackButton
        visible: show
        text: I18n.dTr("miniwindow", "tr_hide_mini_window")
        accessibleName: text
        tooltipText: text
        icon.source: Icons.iconMiniWindowFilledExit
        onClicked: root.closeMiniWindow()
    }

    WindowMenuPopupLoader {
        id: cameraSharePopup
        objectName: "miniWindowCameraSharePopup"
        sourceComponent: WindowMenuPopupSelectCameraShare {
            targetItem: camera
        }
    }

    WindowMenuPopupLoader {
        id: cameraDevicePopup
        objectName: "miniWindowCameraDevicePopup"
        sourceComponent: WindowMenuPopupSelectInputDevice {
            targetItem: camera
            name: I18n.dTr("miniwindow", "tr_name_camera_device_options")
            model: root.video ? root.video.cameraDeviceProxyModel : null
            delegate: ListItemSelectMenuRadioButton {
                readonly property var device: typeof model !== "undefined" && model ? model.device : null
                objectName: "miniWindowCameraDeviceEntry"
                width: parent ? parent.width : 0
                text: device ? device.name : ""
                checked: !!device && !!root.video && device === root.video.selectedFaceVideoCameraCaptureDevice
                onClicked: {
                    if (device && root.video)
                        root.video.setFaceCameraDevice(device)
                }
            }
        }
    }

    WindowMenuPopupLoader {
        id: audioDevicePopup
        objectName: "miniWindowAudioDevicePopup"
        sourceComponent: WindowMenuPopupSelectAudioDeviceOptions {
            targetItem: microphone
        }
    }

    WindowMenuPopupLoader {
        id: mediaSharePopup
        objectName: "miniWindowMediaSharePopup"
        sourceComponent: WindowMenuPopupSelectMediaShare {
            targetItem: mediaShare
        }
    }
}
