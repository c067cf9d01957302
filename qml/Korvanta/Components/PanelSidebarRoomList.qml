import QtQuick
import Korvanta.Util
import Korvanta.UIKit

// The company's rooms while in a room. The directory service runs while the panel is visible and
// during its first seconds, so the list is filled before it is first shown.
PanelSidebarBase {
    id: root

    objectName: "panelSidebarRoomList"
    readonly property bool directoryServiceHeld: enabler.active
    readonly property bool startWindowRunning: startWindow.running

    title: I18n.dTr("sidebar", "tr_rooms")

    Timer {
        id: startWindow

        objectName: "panelSidebarRoomListStartWindow"
        interval: 5000
        running: true
    }

    PlatformServiceEnabler {
        id: enabler

        objectName: "panelSidebarRoomListServiceEnabler"
        active: root.visible || startWindow.running
    }

    // The favourites, the structured room list and its layout footer take their places here.
}
