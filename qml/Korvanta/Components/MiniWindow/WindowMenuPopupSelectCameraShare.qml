import QtQuick
import Korvanta.UIKit
import Korvanta.Components

// The camera's sharing modes in a pop-up window; a choice closes it.
WindowMenuPopup {
    id: root

    objectName: "windowMenuPopupSelectCameraShare"
    name: I18n.dTr("miniwindow", "tr_name_camera_share_options")
    parentScreen: targetItem && targetItem.Window.window ? targetItem.Window.window.screen : null
    preferredWidth: 280
    preferredHeight: Math.min(panel.implicitHeight, maxHeight)

    PanelWindowMenuPopup {
        id: panel
        width: root.width

        ColumnFaceCameraShareOptions {
            width: parent.width
            onItemSelected: root.focusLost()
        }
    }
}
