import QtQuick
import qtvexo
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The developers' entry, only in developer mode. Holding it down switches the separate developer
// settings window on or off.
ListItemEnterSubView {
    id: item

    objectName: "listItemEnterSubViewDeveloperSettings"
    icon.source: Icons.iconCode
    // Developer texts are not translated.
    text: "Developer"
    visible: App.devMode

    onPressAndHold: {
        const settingsDev = typeof app !== "undefined" && app ? app.settingsDev : null
        if (!settingsDev || !settingsDev.showDevSettingsWindow) {
            console.warn("ListItemEnterSubViewDeveloperSettings: no development settings to switch the window")
            return
        }
        settingsDev.showDevSettingsWindow.value = !settingsDev.showDevSettingsWindow.value
    }
}
