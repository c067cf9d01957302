import QtQuick
import Quintel

// The pop-out menu of a sidebar button: a right click on the button (which still reaches the
// button) opens a one-entry menu below it that pops the button's panel out into a window of its
// own, or back in. `toggle()` opens or closes the menu, for the keyboard's menu key.
Item {
    id: root

    // The button the menu belongs to; the area covers it.
    property Item target: null
    property WindowPopoutContentLoader popoutContent: null
    readonly property bool isOpen: menu.isOpen

    function toggle() {
        if (menu.isOpen)
            menu.close()
        else if (enabled)
            menu.open()
    }

    objectName: "contentPopoutMenu"
    parent: target
    anchors.fill: parent ? parent : undefined
    // A window without content is not offered.
    enabled: Platform.osSupportsMultiWindow && !!popoutContent && !!popoutContent.content

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: root.toggle()
    }

    SelectMenuPopoutContent {
        id: menu

        target: root.target
        checked: !!root.popoutContent && root.popoutContent.isOpen
        onClicked: {
            if (root.popoutContent)
                root.popoutContent.toggle()
        }
    }
}
