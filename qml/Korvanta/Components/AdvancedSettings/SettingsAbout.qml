import QtQuick
import Korvanta.Components
import Korvanta.UIKit

// The about page: the version, the legal notice and links of the installed client.
SettingsBase {
    id: root

    objectName: "settingsAbout"

    leftColumn.children: [
        ListItemAboutKorvanta {
            id: about
            width: root.leftColumn.width
            focus: true
            Component.onCompleted: open()
        }
    ]
}
