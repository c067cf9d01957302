import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A stored text that is edited in place: a preview of the text until the field takes focus, then
// the field with its character budget and the Cancel and Save buttons. A change of the stored text
// made elsewhere while the user edits is not applied over the user's text; a warning says so.
ListItem {
    id: item

    property bool allowBreaklines: false
    property int maxCharactersCount: -1
    property string placeholder
    property string remoteText
    readonly property string inputText: field.input.text
    readonly property string updateConflictErrorMessage: internal.conflict
                                                         ? I18n.dTr("error", "tr_text_update_conflict") : ""

    // The trimmed text, saved by the user.
    signal save(string text)

    // What the budget leaves for `text`: the maximum less its trimmed length (no budget: the maximum).
    function charactersLeft(maximum, text) {
        return maximum > 0 ? maximum - text.trim().length : maximum
    }

    // The budget's message level for `left` characters left of `maximum`: "" none, "warning" a few
    // or none left, "error" over the budget.
    function budgetLevel(maximum, left) {
        if (maximum <= 0)
            return ""
        if (left < 0)
            return "error"
        return left < Math.floor(maximum / 15) ? "warning" : ""
    }

    function cancel() {
        saveDelay.stop()
        internal.busy = false
        internal.editing = false
        internal.conflict = false
        internal.breaklineRefused = false
        field.input.text = item.remoteText
    }

    function submit() {
        if (!saveButton.enabled || internal.busy)
            return
        if (!item.allowBreaklines && /[\r\n\u2028\u2029]/.test(field.input.text)) {
            internal.breaklineRefused = true
            return
        }
        internal.busy = true
        saveDelay.restart()
    }

    interactive: false
    leftPadding: DesignTokens.sizeSpacingXSmall
    rightPadding: DesignTokens.sizeSpacingXSmall
    width: parent ? parent.width : implicitWidth
    contentHeight: column.implicitHeight
    contentVerticalPadding: DesignTokens.sizeSpacingXSmall
    preferredHeight: 0

    onRemoteTextChanged: {
        if (internal.editing)
            internal.conflict = true
        else
            field.input.text = item.remoteText
    }
    onVisibleChanged: {
        if (visible)
            cancel()
    }
    Component.onCompleted: field.input.text = item.remoteText

    QtObject {
        id: internal

        property bool editing: false
        property bool conflict: false
        property bool busy: false
        property bool breaklineRefused: false
        readonly property int left: item.charactersLeft(item.maxCharactersCount, field.input.text)
        readonly property string level: breaklineRefused ? "error" : item.budgetLevel(item.maxCharactersCount, left)
        readonly property string message: breaklineRefused ? I18n.dTr("error", "tr_breaklines_not_allowed")
                                          : level === "error" ? I18n.dTr("chat", "tr_message_invalid")
                                          : level === "warning" && left === 0 ? I18n.dTr("chat", "tr_no_characters_left")
                                          : level === "warning" ? I18n.dTr("chat", "tr_characters_count_reach_limit")
                                          : ""
        readonly property bool valid: level !== "error"
        readonly property color levelColor: level === "error" ? DesignTokens.colorFeedbackDangerBase
                                                              : DesignTokens.colorFeedbackWarningBase
    }

    Timer {
        id: saveDelay
        interval: 200
        onTriggered: {
            const text = field.input.text.trim()
            internal.busy = false
            internal.editing = false
            internal.conflict = false
            item.save(text)
            field.input.text = item.remoteText
            item.forceActiveFocus()
        }
    }

    Column {
        id: column
        parent: item.content
        width: parent.width
        spacing: DesignTokens.sizeSpacingSmall

        Text {
            id: conflictMessage
            objectName: "textUpdateConflict"
            width: parent.width
            color: DesignTokens.colorFeedbackDangerBase
            size: DesignTokens.sizeFontSmall
            wrapMode: Text.WordWrap
            text: item.updateConflictErrorMessage
            clip: true
            height: internal.conflict ? implicitHeight : 0
            opacity: internal.conflict ? 1 : 0
            visible: height > 0

            Behavior on height {
                NumberAnimation { duration: DesignTokens.timeDurationXFast }
            }
            Behavior on opacity {
                NumberAnimation { duration: DesignTokens.timeDurationXFast }
            }
        }

        TextFieldMultiline {
            id: field
            objectName: "textUpdateField"
            width: parent.width
            displayError: internal.level === "error"
            colorError: internal.levelColor
            inputAllowLineBreaks: item.allowBreaklines
            placeholder.text: item.placeholder
            footerBar.visible: internal.editing && item.maxCharactersCount > 0
            targetHeight: Math.min(Math.max(input.contentHeight + DesignTokens.sizeSpacingSmall,
                                            DesignTokens.sizeHeightListItemMedium)
                                   + (footerBar.visible ? footerBar.height : 0),
                                   item.parent ? item.parent.height / 2 : Number.POSITIVE_INFINITY)

            onAccepted: function (event) {
                if (item.allowBreaklines) {
                    field.input.insert(field.input.cursorPosition, "\n")
                    return
                }
                item.submit()
                item.forceActiveFocus()
            }

            Connections {
                target: field.input
                function onActiveFocusChanged() {
                    if (!field.input.activeFocus || internal.editing)
                        return
                    internal.editing = true
                    field.input.cursorPosition = field.input.length
                }
                function onTextChanged() {
                    internal.breaklineRefused = false
                }
            }

            // In preview the field takes no presses itself: a press gives it the focus, which
            // starts editing.
            MouseArea {
                parent: field
                anchors.fill: parent
                enabled: !internal.editing
                onPressed: field.input.forceActiveFocus(Qt.MouseFocusReason)
            }

            Rectangle {
                id: budgetBadge
                objectName: "textUpdateBudget"
                parent: field.footerBar
                anchors.right: parent.right
                anchors.rightMargin: DesignTokens.sizeSpacingXSmall
                y: field.footerBarDivider.height + DesignTokens.sizeSpacingXxSmall
                width: Math.max(40, budgetText.implicitWidth + 2 * DesignTokens.sizeSpacingXSmall)
                height: budgetText.implicitHeight + DesignTokens.sizeSpacingXxSmall
                radius: height / 2
                color: internal.level === "" ? "transparent" : internal.levelColor
                border.color: DesignTokens.colorBorderListItemBase
                border.width: 1

                Text {
                    id: budgetText
                    objectName: "textUpdateBudgetText"
                    anchors.centerIn: parent
                    color: internal.level === "" ? DesignTokens.colorFontHint : DesignTokens.colorBaseWhite
                    size: DesignTokens.sizeFontSmall
                    text: String(internal.left)
                }
            }

            // Keeps the footer bar's height above the badge.
            Item {
                parent: field.footerBar
                width: 1
                height: budgetBadge.y + budgetBadge.height + DesignTokens.sizeSpacingXxSmall
            }
        }

        Text {
            objectName: "textUpdateMessage"
            width: parent.width
            color: internal.levelColor
            size: DesignTokens.sizeFontSmall
            wrapMode: Text.WordWrap
            text: internal.message
            visible: text !== ""
        }

        Row {
            objectName: "textUpdateButtons"
            width: parent.width
            spacing: DesignTokens.sizeSpacingSmall
            visible: internal.editing

            Button {
                objectName: "textUpdateCancel"
                width: (parent.width - parent.spacing) / 2
                text: I18n.dTr("control", "tr_cancel")
                onClicked: {
                    item.cancel()
                    item.forceActiveFocus()
                }
            }
            ButtonAccent {
                id: saveButton
                objectName: "textUpdateSave"
                width: (parent.width - parent.spacing) / 2
                text: I18n.dTr("control", "tr_save")
                busy: internal.busy
                enabled: internal.busy || (internal.valid && !internal.breaklineRefused)
                onClicked: item.submit()
            }
        }
    }
}
