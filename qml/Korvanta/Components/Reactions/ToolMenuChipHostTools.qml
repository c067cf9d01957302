import QtQuick
import QtQuick.Templates as T
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Components.Stage

// The host-tools chip of the tool menu: a menu of the room's features for those who manage the
// room (not in meetings).
Loader {
    id: chipLoader

    readonly property alias menu: hostToolsMenu

    active: !!app.uiFeatureAccessManager && app.uiFeatureAccessManager.featureHostToolsAvailable
    sourceComponent: ToolMenuChip {
        id: chip

        objectName: "toolMenuChipHostTools"
        display: T.AbstractButton.IconOnly
        icon.source: Icons.iconShield
        text: I18n.dTr("control", "tr_host_tools")
        remoteChecked: hostToolsMenu.isOpen
        onClicked: {
            hostToolsMenu.behavior.attached.target = chip
            hostToolsMenu.toggle()
            if (app.analytics)
                app.analytics.trackUsageEvent("HostTools")
        }
    }

    SelectMenu {
        id: hostToolsMenu

        objectName: "hostToolsMenu"
        preferredWidth: 400
        behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.Center
        behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.verticalMargin: (chipLoader.item ? chipLoader.item.height : 0) + DesignTokens.sizeSpacingXSmall
        behavior.attached.visuallyAttach: false

        ListItemRoomFeatures {
            id: roomFeatures

            objectName: "hostToolsRoomFeatures"
            width: parent ? parent.width : 0
        }

        // A management entry leaves the menu before it opens a page or copies.
        Connections {
            target: roomFeatures.manageRoomItems

            function onSelected() {
                hostToolsMenu.close()
            }
        }
    }
}
