import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit
import Korvanta.Util

// The picture quality of the second camera, where a second camera can be shared.
ListItemAccordion {
    id: root

    readonly property QtObject appSettings: typeof app !== "undefined" && app ? app.settings || null : null
    readonly property QtObject video: typeof app !== "undefined" && app ? app.video || null : null
    readonly property string currentQuality: video && video.actionCamQuality ? video.actionCamQuality.quality : ""

    objectName: "listItemAccordionActionCamQuality"
    width: parent ? parent.width : 0
    visible: !!video && video.secondCameraCaptureSupported === true
    icon.source: Icons.iconSecondVideocam
    text: I18n.dTr("setting", "tr_action_cam_quality")

    Repeater {
        model: ActionCamQualityModel {}

        ListItemAccordionRadioButton {
            required property var name
            required property string quality

            objectName: "listItemActionCamQuality_" + quality
            width: root.width
            contentLeftMargin: 0
            text: name()
            checked: quality === root.currentQuality
            onClicked: {
                if (!root.appSettings || !root.appSettings.actionCamQuality) {
                    console.warn("ListItemAccordionActionCamQuality: no quality setting to write")
                    return
                }
                root.appSettings.actionCamQuality.value = quality
            }
        }
    }
}
