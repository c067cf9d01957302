import QtQuick
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The camera button of the stage's main menu: checked and coloured while the camera goes to
// everyone or to the VIPs, or while its menu is open; disabled while no camera may be turned on.
ButtonStagePrimaryMenu {
    id: root

    // Set by the button that holds the camera menu.
    property bool menuOpen: false
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject handler: mainWindow && mainWindow.video ? mainWindow.video.faceCameraModeHandler : null
    readonly property int bandwidthSavingMode: App.bandwidthManager ? App.bandwidthManager.bandwidthSavingMode
                                                                    : BandwidthManager.Invalid
    readonly property bool sending: state === "normal" || state === "reduced"

    objectName: "buttonMenuCamera"
    text: I18n.dTr("control", "tr_camera")
    accessibleName: text
    tooltipText: menuOpen ? I18n.dTr("tooltip", "tr_close_camera_controls") : I18n.dTr("tooltip", "tr_open_camera_controls")
    style: ButtonMenu.Style.Default
    icon.source: Icons.iconVideocamOff
    remoteChecked: menuOpen || sending
    shortcut: UserShortcuts.cameraMenuToggle

    states: [
        State {
            name: "disabled"
            when: !root.handler || !root.handler.canTurnOnCamera
            PropertyChanges { target: root; buttonEnabled: false }
        },
        State {
            name: "normal"
            when: root.bandwidthSavingMode === BandwidthManager.Normal
            PropertyChanges { target: root; icon.source: Icons.iconVideocam; style: ButtonMenu.Style.Accent }
        },
        State {
            name: "reduced"
            when: root.bandwidthSavingMode === BandwidthManager.Reduced
            PropertyChanges { target: root; icon.source: Icons.iconVideocamVip; style: ButtonMenu.Style.Accent }
        }
    ]
}
