import QtQuick
import qtvexo
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The three camera modes to choose from; the one the bandwidth saving mode stands for is checked
// while the menu holding them is open. "Camera off" is offered only in a room that allows it.
Column {
    id: root

    property bool parentMenuIsOpen: true
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject handler: mainWindow && mainWindow.video ? mainWindow.video.faceCameraModeHandler : null
    readonly property int bandwidthSavingMode: App.bandwidthManager ? App.bandwidthManager.bandwidthSavingMode
                                                                    : BandwidthManager.Invalid
    readonly property QtObject room: mainWindow ? mainWindow.currentRoom : null

    signal itemSelected()

    spacing: DesignTokens.sizeSpacingXxSmall

    ListItemPrimaryMenuCameraOption {
        objectName: "cameraOptionOn"
        width: root.width
        icon: Icons.iconVideocam
        text: I18n.dTr("dialog", "tr_camera_on")
        description: I18n.dTr("dialog", "tr_camera_on_description")
        checked: root.parentMenuIsOpen && root.bandwidthSavingMode === BandwidthManager.Normal
        onClicked: {
            if (root.handler)
                root.handler.turnCameraOn()
            root.itemSelected()
        }
    }

    ListItemPrimaryMenuCameraOption {
        objectName: "cameraOptionVip"
        width: root.width
        icon: Icons.iconVideocamVip
        text: I18n.dTr("dialog", "tr_camera_to_vip")
        description: I18n.dTr("dialog", "tr_camera_to_vip_description")
        checked: root.parentMenuIsOpen && root.bandwidthSavingMode === BandwidthManager.Reduced
        onClicked: {
            if (root.handler)
                root.handler.turnCameraToVIPOnly()
            root.itemSelected()
        }
    }

    ListItemPrimaryMenuCameraOption {
        objectName: "cameraOptionOff"
        width: root.width
        visible: !!root.room && root.room.hideCameraOffOption !== true
        feedbackType: ListItemPrimaryMenuOption.FeedbackType.Danger
        icon: Icons.iconVideocamOff
        text: I18n.dTr("dialog", "tr_camera_off")
        description: I18n.dTr("dialog", "tr_camera_off_description")
        checked: root.parentMenuIsOpen && root.bandwidthSavingMode === BandwidthManager.Minimum
        onClicked: {
            if (root.handler)
                root.handler.turnCameraOff()
            root.itemSelected()
        }
    }
}
