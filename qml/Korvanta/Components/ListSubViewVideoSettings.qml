import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The video settings: the camera and its effects, the share qualities, picture quality and the
// mirror switch.
ListSubView {
    id: root

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject appSettings: mainWindow ? mainWindow.settings || null : null
    readonly property QtObject featureAccess: mainWindow ? mainWindow.uiFeatureAccessManager || null : null
    readonly property QtObject video: mainWindow ? mainWindow.video || null : null
    // The share qualities show on desktops and wherever a second camera can be shared.
    readonly property bool qualityShown: Platform.deviceDesktop || (!!video && video.secondCameraCaptureSupported === true)

    objectName: "listSubViewVideoSettings"
    title: I18n.dTr("setting", "tr_video_settings")

    ListItemColumn {
        id: column

        objectName: "listSubViewVideoSettingsColumn"
        width: parent ? parent.width : 0
        height: Math.min(implicitHeight, root.maxAutoHeight, parent ? parent.height : implicitHeight)
        clip: true
        topPadding: DesignTokens.sizeSpacingXSmall
        bottomPadding: DesignTokens.sizeSpacingXSmall

        // The items span the column by anchors: a width bound to the column's, with texts that wrap,
        // is re-entered while the column lays the changed heights out.
        ListItemVideoDeviceSelection {
            anchors.left: parent ? parent.left : undefined
            anchors.right: parent ? parent.right : undefined
        }

        ListItemFaceCameraEffects {
            anchors.left: parent ? parent.left : undefined
            anchors.right: parent ? parent.right : undefined
        }

        ListDivider {
            visible: root.qualityShown
        }

        ListItemAccordionScreenShareQuality {
            anchors.left: parent ? parent.left : undefined
            anchors.right: parent ? parent.right : undefined
            visible: root.qualityShown && Platform.deviceDesktop
        }

        ListItemAccordionActionCamQuality {
            anchors.left: parent ? parent.left : undefined
            anchors.right: parent ? parent.right : undefined
        }

        ListDivider {}

        ListItemSwitch {
            objectName: "listItemSwitchImproveVideoQuality"
            anchors.left: parent ? parent.left : undefined
            anchors.right: parent ? parent.right : undefined
            visible: Platform.deviceDesktop
            icon.source: Icons.iconAutoAwesome
            text: I18n.dTr("setting", "tr_improve_video_quality")
            description: I18n.dTr("setting", "tr_improve_video_quality_description")
            checked: !!root.appSettings && root.appSettings.enableVideoPostProcessing.value === true
            onClicked: {
                if (root.appSettings)
                    root.appSettings.enableVideoPostProcessing.value = !root.appSettings.enableVideoPostProcessing.value
            }
        }

        ListItemSwitchMirrorLocalVideo {
            anchors.left: parent ? parent.left : undefined
            anchors.right: parent ? parent.right : undefined
        }

        ListDivider {
            visible: resourceSaver.visible
        }

        ListItemSwitch {
            id: resourceSaver

            readonly property QtObject canvasWidth: root.appSettings ? root.appSettings.wasmMaxCanvasWidth || null : null

            objectName: "listItemSwitchReduceVideoCaptureQuality"
            anchors.left: parent ? parent.left : undefined
            anchors.right: parent ? parent.right : undefined
            visible: !!root.featureAccess && root.featureAccess.featureReduceCameraCaptureQualityAvailable === true
            enabled: !!root.featureAccess && root.featureAccess.featureReduceCameraCaptureQualityEnabled === true
            icon.source: Icons.iconEco
            text: I18n.dTr("setting", "tr_reduce_video_capture_quality")
            description: I18n.dTr("setting", "tr_reduce_video_capture_quality_description")
            checked: !!canvasWidth && Number(canvasWidth.value) <= 320
            onClicked: {
                if (!canvasWidth) {
                    console.warn("ListSubViewVideoSettings: no capture width setting to write")
                    return
                }
                canvasWidth.value = checked ? 640 : 320
            }
        }

        ListDivider {
            visible: legacyCamera.visible
        }

        ListItemSwitch {
            id: legacyCamera

            objectName: "listItemSwitchLegacyCameraApi"
            anchors.left: parent ? parent.left : undefined
            anchors.right: parent ? parent.right : undefined
            visible: !!root.featureAccess && root.featureAccess.featureLegacyCameraAPIAvailable === true
            icon.source: Icons.iconLayers
            text: I18n.dTr("setting", "tr_legacy_camera_api")
            description: I18n.dTr("setting", "tr_legacy_camera_api_description")
            checked: !!root.appSettings && !!root.appSettings.enableLegacyCameraAPI
                     && root.appSettings.enableLegacyCameraAPI.value === true
            onClicked: {
                if (root.appSettings && root.appSettings.enableLegacyCameraAPI)
                    root.appSettings.enableLegacyCameraAPI.value = !root.appSettings.enableLegacyCameraAPI.value
            }
        }
    }
}
