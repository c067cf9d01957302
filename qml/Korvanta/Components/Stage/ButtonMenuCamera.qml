import QtQuick
import Quintel
import Quintel.Controls as QC
import Korvanta
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The stage's camera button with its menus: a click or the menu key opens the camera mode menu,
// a right click the camera device menu. The mode menu closes once no camera may be turned on.
ButtonMenuCameraBase {
    id: root

    property bool enableInputDeviceOptions: true
    readonly property alias contextMenu: contextMenu
    readonly property alias deviceMenu: deviceMenu
    readonly property bool deviceMenuOffered: PlatformUIFeatures.faceCameraDeviceSelectionSupport
                                              && enableInputDeviceOptions && !!mainWindow && !!mainWindow.video
                                              && mainWindow.video.hasVideoInputDevices === true
    readonly property bool canTurnOnCamera: !!handler && handler.canTurnOnCamera === true

    menuOpen: contextMenu.isOpen || contextMenu.isAboutToShow

    onClicked: contextMenu.toggle()
    onCanTurnOnCameraChanged: {
        if (!canTurnOnCamera)
            contextMenu.close()
    }

    // The button passes the menu key on to its parent, this item.
    Keys.onPressed: function (event) {
        if (event.key !== Qt.Key_Menu)
            return
        event.accepted = true
        contextMenu.toggle()
    }

    QC.RightClickArea {
        objectName: "cameraDeviceMenuArea"
        parent: root.button
        anchors.fill: parent
        interactive: root.deviceMenuOffered
        onClicked: root.deviceMenu.toggle()
    }

    SelectMenuFaceCameraShare {
        id: contextMenu
    }

    SelectMenuFaceVideoDevice {
        id: deviceMenu
        behavior.attached.target: root
        behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.Center
        behavior.attached.verticalStrategy: QC.DialogStyleAttached.PositioningStrategy.Push
        behavior.attached.verticalMargin: root.height + DesignTokens.sizeSpacingXSmall
        leftRightMargin: DesignTokens.sizeSpacingXSmall
        topBottomMargin: DesignTokens.sizeSpacingXSmall
    }
}
