import QtQuick
import Quintel
import Quintel.Accessibility

// A dialog with an optional icon, a heading, a wrapped description and a row of actions.
Dialog {
    id: alert

    readonly property alias description: descriptionText
    readonly property alias dialogActions: actions
    readonly property alias headerColumn: headerColumn
    readonly property alias icon: headerIcon
    readonly property alias title: titleText

    panel.autoSizeHeight: true
    panel.footerItem.visible: true
    panel.headerItem.visible: true
    popup.modal: true
    // The heading is an item here; the accessible name still reads "Dialog" and the heading text.
    panel.Accessible.name: QuintelAccessibility.i18n.dialogTitle(titleText.text)

    footer: DialogActions {
        id: actions
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
        horizontalCenterPrimaryRow: alert.squeezedHorizontally
    }

    header: Column {
        id: headerColumn
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
        Accessible.focusable: true

        Icon {
            id: headerIcon
            anchors.horizontalCenter: parent.horizontalCenter
            visible: source !== ""
        }

        Text {
            id: titleText
            anchors.left: parent.left
            anchors.right: parent.right
            heading: true
            wrapMode: Text.WordWrap
            visible: text !== ""
            focus: true
            activeFocusOnTab: true
        }
    }

    Text {
        id: descriptionText
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
        wrapMode: Text.WordWrap
    }
}
