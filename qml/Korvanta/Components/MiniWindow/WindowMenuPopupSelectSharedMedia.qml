import QtQuick
import Korvanta.UIKit
import Korvanta.Components.Stage

// The shared media to pick from for the mini window's own selection; while one is shown a last
// entry hides it. Every choice closes the window.
WindowMenuPopup {
    id: root

    property var userMediaSelector: null

    signal itemSelected()

    objectName: "windowMenuPopupSelectSharedMedia"
    name: I18n.dTr("miniwindow", "tr_name_select_shared_media")
    parentScreen: targetItem && targetItem.Window.window ? targetItem.Window.window.screen : null
    preferredWidth: 280
    preferredHeight: Math.max(1, Math.min(panel.implicitHeight, maxHeight))

    onItemSelected: focusLost()

    PanelWindowMenuPopup {
        id: panel
        width: root.width

        Repeater {
            model: root.userMediaSelector ? root.userMediaSelector.model : null

            ListItemMediaShare {
                required property var model
                width: panel.width
                user: model.user
                index: model.index
                userMediaSelector: root.userMediaSelector
                allowPopoutContextMenu: false
                onItemSelected: root.itemSelected()
            }
        }

        ListItemSingleLine {
            objectName: "listItemHideSharedContent"
            width: panel.width
            visible: !!root.userMediaSelector && root.userMediaSelector.selectedUser !== null
            text: I18n.dTr("miniwindow", "tr_hide_shared_content")
            onClicked: {
                root.userMediaSelector.deselectUser()
                root.itemSelected()
            }
        }
    }
}
