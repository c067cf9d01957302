import QtQuick
import Quintel
import Quintel.Controls as QC
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The video page: the camera with its live picture, the qualities of the screen share and of the
// second camera, and the mirror and post-processing switches.
SettingsBase {
    id: root

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject settings: mainWindow ? mainWindow.settings || null : null
    readonly property QtObject video: mainWindow ? mainWindow.video || null : null
    readonly property string qualityOverride: App.screenshareQualityOverride ? String(App.screenshareQualityOverride) : ""
    readonly property string screenQuality: video && video.screenQuality ? String(video.screenQuality.quality) : ""
    readonly property string actionCamQuality: video && video.actionCamQuality ? String(video.actionCamQuality.quality) : ""
    readonly property var selectedCamera: video ? video.selectedFaceVideoCameraCaptureDevice || null : null
    readonly property real faceAspectRatio: video && video.faceVideoAspectRatio > 0 ? video.faceVideoAspectRatio : 4 / 3

    function settingValue(name) {
        return !!settings && !!settings[name] && settings[name].value === true
    }
    function writeSetting(name, value) {
        if (!settings || !settings[name]) {
            console.warn("Settings: no app setting", name)
            return
        }
        settings[name].value = value
    }
    // The name of the quality `quality` in a quality model, or the quality itself.
    function qualityName(model, quality) {
        for (let i = 0; i < model.count; ++i) {
            if (model.get(i).quality === quality)
                return model.get(i).name()
        }
        return quality
    }

    objectName: "settingsVideo"

    ScreenShareQualityModel {
        id: screenShareQualities
    }

    ActionCamQualityModel {
        id: actionCamQualities
    }

    leftColumn.children: [
        Text {
            objectName: "settingsVideoCameraTitle"
            width: root.leftColumn.width
            text: I18n.dTr("device", "tr_camera")
            weight: DesignTokens.weightFontMedium
        },
        SelectDeviceCamera {
            video: root.video
            width: root.leftColumn.width
            focus: true
        },
        Loader {
            objectName: "settingsVideoCameraPreviewLoader"
            width: root.leftColumn.width
            active: !!root.selectedCamera
            visible: active
            height: active ? Math.ceil(width / root.faceAspectRatio) : 0
            sourceComponent: CameraPreview {
                objectName: "settingsVideoCameraPreview"
                device: root.selectedCamera
                background.color: DesignTokens.colorBackgroundBase
                radius: DesignTokens.sizeRadiusSmall
            }
        }
    ]

    rightColumn.children: [
        Text {
            objectName: "settingsVideoScreenShareTitle"
            width: root.rightColumn.width
            text: I18n.dTr("setting", "tr_screen_share_bandwidth")
            weight: DesignTokens.weightFontMedium
        },
        Select {
            id: screenShareSelect

            readonly property string quality: root.qualityOverride !== "" ? root.qualityOverride : root.screenQuality

            objectName: "selectScreenShareQuality"
            width: root.rightColumn.width
            enabled: root.qualityOverride === ""
            leadingIcon.source: Icons.iconNetworkCheck
            colorIcon: quality === "low" ? DesignTokens.colorFeedbackWarningDark1 : DesignTokens.colorIconSecondary
            colorIconFocused: quality === "low" ? DesignTokens.colorFeedbackWarningDark1 : DesignTokens.colorIconPrimary
            leadingIcon.transform: Rotation {
                origin.x: screenShareSelect.leadingIcon.width / 2
                axis { x: 0; y: 1; z: 0 }
                angle: screenShareSelect.quality === "low" ? 180 : 0
            }
            primaryText.text: root.qualityName(screenShareQualities, quality)

            Repeater {
                model: screenShareQualities

                ListItemSelectMenuRadioButton {
                    required property int index
                    readonly property string quality: screenShareQualities.get(index).quality

                    objectName: "selectScreenShareQualityItem_" + quality
                    width: parent ? parent.width : 0
                    text: screenShareQualities.get(index).name()
                    checked: quality === root.qualityOverride || quality === root.screenQuality
                    onClicked: root.writeSetting("screenShareQuality", quality)
                }
            }
        },
        Text {
            objectName: "settingsVideoActionCamTitle"
            width: root.rightColumn.width
            text: I18n.dTr("setting", "tr_action_cam_quality")
            weight: DesignTokens.weightFontMedium
        },
        Select {
            id: actionCamSelect

            readonly property string quality: root.actionCamQuality

            objectName: "selectActionCamQuality"
            width: root.rightColumn.width
            leadingIcon.source: Icons.iconNetworkCheck
            colorIcon: quality === "low" ? DesignTokens.colorFeedbackWarningDark1 : DesignTokens.colorIconSecondary
            colorIconFocused: quality === "low" ? DesignTokens.colorFeedbackWarningDark1 : DesignTokens.colorIconPrimary
            leadingIcon.transform: Rotation {
                origin.x: actionCamSelect.leadingIcon.width / 2
                axis { x: 0; y: 1; z: 0 }
                angle: actionCamSelect.quality === "low" ? 180 : 0
            }
            primaryText.text: root.qualityName(actionCamQualities, quality)

            Repeater {
                model: actionCamQualities

                ListItemSelectMenuRadioButton {
                    required property int index
                    readonly property string quality: actionCamQualities.get(index).quality

                    objectName: "selectActionCamQualityItem_" + quality
                    width: parent ? parent.width : 0
                    text: actionCamQualities.get(index).name()
                    checked: quality === root.actionCamQuality
                    onClicked: root.writeSetting("actionCamQuality", quality)
                }
            }
        }
    ]

    bottomLeft.children: [
        CheckBox {
            objectName: "checkBoxMirrorLocalVideo"
            text: I18n.dTr("setting", "tr_mirror_local_video")
            checked: root.settingValue("mirrorLocalVideo")
            // A key press clicks without toggling, a mouse click toggles first: both flip the
            // setting, and the box follows it again.
            onClicked: {
                root.writeSetting("mirrorLocalVideo", !root.settingValue("mirrorLocalVideo"))
                checked = Qt.binding(function () { return root.settingValue("mirrorLocalVideo") })
            }
        },
        CheckBox {
            objectName: "checkBoxImproveVideoQuality"
            text: I18n.dTr("setting", "tr_improve_video_quality")
            checked: root.settingValue("enableVideoPostProcessing")
            onClicked: {
                root.writeSetting("enableVideoPostProcessing", !root.settingValue("enableVideoPostProcessing"))
                checked = Qt.binding(function () { return root.settingValue("enableVideoPostProcessing") })
            }
        }
    ]
}
