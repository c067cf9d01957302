pragma Singleton
import QtQuick
import Quintel

// The library's keyboard map, navigation switches, focus-frame look and accessible texts.
Object {
    id: root

    property bool enableShortcuts: true
    property bool fullTabNavigation: true
    readonly property bool forceQtFocusChainNavigation: fullTabNavigation

    property color focusIndicatorColor: "red"
    property real focusIndicatorBorderWidth: 1
    property real focusIndicatorRadius: 3

    readonly property int keyboardScrollVelocity: 500

    readonly property var quintelDefaultKeyNavigationMap: [
        [Qt.Key_Up],
        [Qt.Key_Down],
        [Qt.Key_Left],
        [Qt.Key_Right],
        [Qt.Key_Enter, Qt.Key_Return, Qt.Key_Space, Qt.Key_Select],
        [Qt.Key_Escape],
        [Qt.Key_Menu]
    ]
    property var keyNavigationMap: quintelDefaultKeyNavigationMap

    readonly property var keyUp: keyNavigationMap[0]
    readonly property var keyDown: keyNavigationMap[1]
    readonly property var keyLeft: keyNavigationMap[2]
    readonly property var keyRight: keyNavigationMap[3]
    readonly property var keyInteract: keyNavigationMap[4]
    readonly property var keyBack: keyNavigationMap[5]
    readonly property var keyMenu: keyNavigationMap[6]

    readonly property QtObject i18n: QtObject {
        property string tr_accordion_menu: "Accordion menu"
        property string tr_context_menu: "Context menu"
        property string tr_dialog: "Dialog"
        property string tr_panel: "Panel"
        property string tr_press_to_close_dialog: "Press Escape to close this dialog."
        property string tr_press_to_go_back: "Press to go back to previous view."
        property string tr_subview_header: "Header of %1"

        function compose(title, substitute) {
            if (substitute === undefined || substitute === null || String(substitute) === "")
                return title
            return title + ", " + substitute
        }
        function accordion_menu_name(name) { return compose(name, tr_accordion_menu) }
        function context_menu_name(name) { return compose(name, tr_context_menu) }
        function dialogTitle(name) { return compose(tr_dialog, name) }
        function panelTitle(name) { return compose(tr_panel, name) }
    }
}
