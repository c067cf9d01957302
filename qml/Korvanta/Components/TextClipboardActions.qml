import QtQuick
import Quintel
import Quintel.Controls as QuintelControls
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A right-click copy menu over selectable text. A right click would clear the selection before
// the menu could copy it, so the selection and cursor are remembered on the press and put back.
Item {
    id: root

    // Anything with selectedText, selectionStart, selectionEnd, cursorPosition, select() and copy().
    property var target: parent
    property int curPos: 0
    property int selectStart: 0
    property int selectEnd: 0
    readonly property alias menu: menuLoader

    function rememberSelection() {
        if (!target)
            return
        curPos = target.cursorPosition
        selectStart = target.selectionStart
        selectEnd = target.selectionEnd
    }

    function restoreSelection() {
        if (!target)
            return
        // select() puts the cursor at its second argument: start from the cursor's side.
        if (curPos === selectStart)
            target.select(selectEnd, selectStart)
        else
            target.select(selectStart, selectEnd)
    }

    // Opens the menu at a point of this item and puts back the selection remembered on the press.
    function openAt(point) {
        menuLoader.pointFraction = Qt.point(width > 0 ? point.x / width : 0, height > 0 ? point.y / height : 0)
        menuLoader.open()
        restoreSelection()
    }

    objectName: "textClipboardActions"
    anchors.fill: target && target === parent ? parent : undefined
    enabled: visible
    // Kept while pressed and while the menu is open, so a selection cleared by the press does not
    // drop the click.
    visible: Platform.primaryInputDeviceMouse && !!target && (!!target.selectedText || area.pressed || menuLoader.isOpen)

    // The kit's copy action: copies the target's selection and closes the menu.
    ActionCopy {
        id: copyAction

        onTriggered: {
            if (root.target)
                root.target.copy()
            menuLoader.close()
        }
    }

    MouseArea {
        id: area

        objectName: "textClipboardActionsArea"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onPressed: function (mouse) {
            root.rememberSelection()
        }
        onClicked: function (mouse) {
            root.openAt(Qt.point(mouse.x, mouse.y))
        }
    }

    DialogLoader {
        id: menuLoader

        property point pointFraction: Qt.point(0, 0)

        objectName: "textClipboardActionsMenu"
        sourceComponent: SelectMenu {
            objectName: "textClipboardActionsSelectMenu"
            preferredWidth: DesignTokens.sizeWidthContextMenuXSmall
            behavior.attached.target: root
            behavior.attached.pointMode: true
            behavior.attached.targetOffset: menuLoader.pointFraction
            behavior.attached.horizontalPreference: QuintelControls.DialogStyleAttached.AlignmentPreference.RightOrBottom
            behavior.attached.verticalPreference: QuintelControls.DialogStyleAttached.AlignmentPreference.RightOrBottom

            ListItemSelectMenuSingleLine {
                objectName: "textClipboardActionsCopy"
                width: parent ? parent.width : 0
                text: copyAction.text
                primary.data: Icon {
                    anchors.centerIn: parent
                    size: DesignTokens.sizeIconSmall
                    source: Icons.iconContentCopy
                    color: DesignTokens.colorIconSecondary
                }
                onClicked: copyAction.trigger()
            }
        }
    }
}
