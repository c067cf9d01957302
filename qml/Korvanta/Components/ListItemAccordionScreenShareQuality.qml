import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Assets.Icons
import Korvanta.UIKit
import Korvanta.Util

// How much bandwidth a screen share may use. A quality forced from the command line is shown
// checked beside the configured one, so that the user sees both; the icon turns round while the
// share runs reduced.
ListItemAccordion {
    id: root

    readonly property QtObject appSettings: typeof app !== "undefined" && app ? app.settings || null : null
    readonly property QtObject video: typeof app !== "undefined" && app ? app.video || null : null
    // The quality forced from the command line, "" when none is.
    property string qualityOverride: App.screenshareQualityOverride
    readonly property string currentQuality: video && video.screenQuality ? video.screenQuality.quality : ""
    readonly property string configuredQuality: appSettings && appSettings.screenShareQuality
                                                ? appSettings.screenShareQuality.value : currentQuality

    objectName: "listItemAccordionScreenShareQuality"
    width: parent ? parent.width : 0
    visible: Platform.deviceDesktop
    icon.source: Icons.iconMediaShare
    icon.transform: Scale {
        origin.x: root.icon.width / 2
        xScale: root.currentQuality === "low" ? -1 : 1
    }
    text: I18n.dTr("setting", "tr_screen_share_bandwidth")

    Repeater {
        model: ScreenShareQualityModel {}

        ListItemAccordionRadioButton {
            required property var name
            required property string quality

            objectName: "listItemScreenShareQuality_" + quality
            width: root.width
            contentLeftMargin: 0
            text: name()
            checked: quality === root.qualityOverride || quality === root.currentQuality
                     || quality === root.configuredQuality
            onClicked: {
                if (!root.appSettings || !root.appSettings.screenShareQuality) {
                    console.warn("ListItemAccordionScreenShareQuality: no quality setting to write")
                    return
                }
                root.appSettings.screenShareQuality.value = quality
            }
        }
    }
}
