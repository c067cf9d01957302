import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// Switches whether the own camera picture is shown mirrored (to the user only).
ListItemSwitch {
    id: item

    readonly property QtObject setting: typeof app !== "undefined" && app && app.settings
                                        ? app.settings.mirrorLocalVideo || null : null

    objectName: "listItemSwitchMirrorLocalVideo"
    width: parent ? parent.width : 0
    icon.source: Icons.iconFlip
    text: I18n.dTr("setting", "tr_mirror_local_video")
    checked: !!setting && setting.value === true
    onClicked: {
        if (!setting) {
            console.warn("ListItemSwitchMirrorLocalVideo: no mirror setting to write")
            return
        }
        setting.value = !setting.value
    }
}
