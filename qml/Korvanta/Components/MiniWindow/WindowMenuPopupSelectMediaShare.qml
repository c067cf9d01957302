import QtQuick
import Korvanta.UIKit
import Korvanta.Components.Stage.MediaShare

// The share menu's pages in a pop-up window, as wide as the current page; a selection closes it.
// The screen index windows stay off here: they would take the focus and close the menu.
WindowMenuPopup {
    id: root

    readonly property var video: typeof app !== "undefined" && app ? app.video : null

    objectName: "windowMenuPopupSelectMediaShare"
    name: I18n.dTr("miniwindow", "tr_name_media_share_options")
    parentScreen: targetItem && targetItem.Window.window ? targetItem.Window.window.screen : null
    preferredWidth: Math.max(1, Math.ceil(pages.preferredWidth))
    preferredHeight: Math.max(1, Math.min(panel.implicitHeight, maxHeight))

    PanelWindowMenuPopup {
        id: panel
        width: root.width

        StackViewMediaShare {
            id: pages
            height: Math.min(implicitHeight, root.maxHeight - (footer.visible ? footer.implicitHeight : 0))
            maxHeight: root.maxHeight
            onItemSelected: root.focusLost()
        }

        FooterMediaShare {
            id: footer
            objectName: "miniWindowMediaShareFooter"
            width: parent.width
            visible: pages.atRoot && !!root.video && root.video.mediaShareInputEnabled === true
            onStopped: root.focusLost()
        }
    }
}
