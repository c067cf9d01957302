import QtQuick
import QtQuick.Templates as T
import Quintel

// A wrapping, scrolling multi-line field whose Enter key submits.
BaseInput {
    id: field

    property string accessiblePlaceholder: placeholder.text
    property bool allowErrorIcon: true
    property color colorInputText
    property color colorInputTextDisabled
    property color colorPlaceholder
    property color colorPlaceholderDisabled
    readonly property alias errorIcon: errorIcon
    readonly property alias footerBar: footerBar
    readonly property alias footerBarDivider: footerBarDivider
    readonly property alias input: edit
    property bool inputAllowLineBreaks: true
    readonly property alias inputFlickable: flickable
    readonly property alias placeholder: placeholder
    property var scrollBar: null

    signal accepted(var event)

    activeFocusOnKeyboardNav: false
    activeFocusOnTab: false
    // A press beside or below the lines of a field taller than its text puts the cursor in the
    // text, not the focus on the frame, where typing would go nowhere.
    activeFocusWhenPressed: false
    onPressed: function (mouse) {
        if (edit.enabled)
            edit.forceActiveFocus(Qt.MouseFocusReason)
    }
    cursorShapeArea.shape: Qt.IBeamCursor
    displayFocus: edit.activeFocus
    content.anchors.leftMargin: 0
    content.anchors.rightMargin: 0

    function ensureCursorVisible() {
        var y = flickable.contentY
        var h = flickable.height
        var b = flickable.bottomMargin
        var t = edit.cursorRectangle.y
        var k = edit.cursorRectangle.height
        if (y >= t)
            flickable.contentY = t - b
        else if (y + h <= t + k + b)
            flickable.contentY = t + k - h + b
    }

    Item {
        id: innerFrame
        parent: field.content
        anchors.fill: parent
        anchors.topMargin: field.background.border.width
        anchors.bottomMargin: field.background.border.width

        Flickable {
            id: flickable

            readonly property real effectiveHeight: innerFrame.height
                                                    - (footerBar.visible ? footerBar.height + footerBar.anchors.bottomMargin : 0)
                                                    + 2 * field.background.border.width
            readonly property bool overflows: contentHeight + topMargin + bottomMargin > effectiveHeight

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: overflows ? 0 : -field.background.border.width
            anchors.bottom: footerBar.visible ? footerBar.top : parent.bottom
            anchors.bottomMargin: footerBar.visible ? -footerBar.anchors.topMargin : -field.background.border.width
            clip: overflows
            interactive: overflows
            contentHeight: edit.implicitHeight
            contentWidth: edit.width
            topMargin: 0
            bottomMargin: topMargin
            T.ScrollBar.vertical: field.scrollBar

            TextEdit {
                id: edit
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: field.leadingIcon.width + field.spacingLeft + (field.leadingIcon.width > 0 ? field.spacing / 2 : 0)
                anchors.rightMargin: field.trailing.width + field.spacingRight + (field.trailing.width > 0 ? field.spacing / 2 : 0)
                // A disabled field shows its text greyed and read-only.
                color: field.enabled ? field.colorInputText : field.colorInputTextDisabled
                readOnly: !field.enabled
                selectByMouse: true
                wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                enabled: text !== "" || field.enabled
                activeFocusOnTab: field.enabled
                Accessible.name: field.accessiblePlaceholder

                property bool activeFocusOnKeyboardNav: true

                onCursorRectangleChanged: field.ensureCursorVisible()

                Keys.onPressed: function (event) {
                    if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                        event.accepted = true
                        var forward = event.key === Qt.Key_Tab
                        var next = edit.nextItemInFocusChain(forward)
                        if (next)
                            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                        return
                    }
                    if (event.key !== Qt.Key_Enter && event.key !== Qt.Key_Return)
                        return
                    var modifiers = event.modifiers & ~Qt.KeypadModifier
                    if (modifiers === Qt.ShiftModifier && !(event.modifiers & Qt.KeypadModifier)) {
                        if (!field.inputAllowLineBreaks)
                            event.accepted = true
                        return
                    }
                    event.accepted = true
                    field.accepted(event)
                }
                Keys.onReleased: function (event) {
                    if (event.key === Qt.Key_Escape) {
                        edit.focus = false
                        event.accepted = true
                    } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down
                               || event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                        field.ensureCursorVisible()
                    }
                }

                Text {
                    id: placeholder
                    width: parent.width
                    elide: Text.ElideRight
                    color: field.enabled ? field.colorPlaceholder : field.colorPlaceholderDisabled
                    text: qsTr("Placeholder")
                    visible: edit.text === "" && edit.preeditText === ""
                }

                TapHandler {
                    onTapped: edit.forceActiveFocus(Qt.MouseFocusReason)
                    onDoubleTapped: edit.selectAll()
                }
            }
        }

        Item {
            id: footerBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: field.background.border.width
            height: childrenRect.height
            visible: false

            Rectangle {
                id: footerBarDivider
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: field.background.border.width
                anchors.rightMargin: field.background.border.width
                height: 1
            }
        }
    }

    Icon {
        id: errorIcon
        parent: field.trailing
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        // Shown in the error state of an enabled field only.
        active: field.enabled && field.displayError && field.allowErrorIcon && errorIcon.source !== ""
        color: field.colorError
    }
}
