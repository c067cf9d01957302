import QtQuick
import QtTest
import Korvanta.Components
import Korvanta.Style.Tokens

// The edit-in-place text: its character budget (blanks at either end not counted), the refused
// line break, the 200 ms save delay with the trimmed text, and the warning when the stored text
// changes under the user's edit.
TestCase {
    id: testCase
    name: "ComponentsTextUpdate"
    width: 480
    height: 800
    when: windowShown
    visible: true

    Component {
        id: itemComponent
        ListItemTextUpdate {
            width: testCase.width
            maxCharactersCount: 300
            remoteText: "Welcome"
        }
    }

    Item {
        id: shortParent
        width: 480
        height: 200
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "save" }
    }

    function make(properties) {
        const item = createTemporaryObject(itemComponent, testCase, properties || {})
        verify(item)
        return {
            item: item,
            spy: createTemporaryObject(spyComponent, testCase, { target: item }),
            field: findChild(item, "textUpdateField"),
            message: findChild(item, "textUpdateMessage"),
            budget: findChild(item, "textUpdateBudgetText"),
            save: findChild(item, "textUpdateSave"),
            cancel: findChild(item, "textUpdateCancel"),
            conflict: findChild(item, "textUpdateConflict"),
            buttons: findChild(item, "textUpdateButtons"),
        }
    }

    function startEditing(t) {
        t.field.input.forceActiveFocus()
        tryVerify(function () { return t.buttons.visible })
    }

    function repeat(n) {
        return "x".repeat(n)
    }

    function test_budget_data() {
        return [
            { tag: "19 left: a few", text: repeat(281), left: "19", message: "A few characters left", saves: true,
              badge: "warning" },
            { tag: "20 left: no message yet", text: repeat(280), left: "20", message: "", saves: true, badge: "" },
            { tag: "0 left: none", text: repeat(300), left: "0", message: "No characters left", saves: true,
              badge: "warning" },
            { tag: "-1: too long", text: repeat(301), left: "-1", message: "The message is too long", saves: false,
              badge: "danger" },
            { tag: "blanks at the ends do not count", text: "   " + repeat(300) + "\t ", left: "0",
              message: "No characters left", saves: true, badge: "warning" },
            { tag: "inner blanks count", text: repeat(150) + " " + repeat(150), left: "-1",
              message: "The message is too long", saves: false, badge: "danger" },
            { tag: "short text", text: "hello", left: "295", message: "", saves: true, badge: "" },
        ]
    }

    function test_budget(data) {
        const t = make()
        startEditing(t)
        t.field.input.text = data.text
        compare(t.budget.text, data.left)
        compare(t.message.visible, data.message !== "")
        compare(t.message.text, data.message)
        compare(t.save.enabled, data.saves)
        const badge = findChild(t.item, "textUpdateBudget")
        verify(badge.visible)
        const colours = { "": "transparent", warning: DesignTokens.colorFeedbackWarningBase,
                          danger: DesignTokens.colorFeedbackDangerBase }
        verify(Qt.colorEqual(badge.color, colours[data.badge]), "badge " + badge.color)
    }

    function test_noBudgetShowsNoBadgeAndAcceptsAnyLength() {
        const t = make({ maxCharactersCount: -1 })
        startEditing(t)
        t.field.input.text = repeat(5000)
        verify(!t.field.footerBar.visible)
        compare(t.message.text, "")
        verify(t.save.enabled)
    }

    function test_previewUntilFocused() {
        const t = make()
        compare(t.field.input.text, "Welcome")
        verify(!t.buttons.visible)
        verify(!t.field.footerBar.visible)
        startEditing(t)
        verify(t.field.footerBar.visible)
        compare(t.field.input.cursorPosition, "Welcome".length)
    }

    function test_saveSendsTrimmedTextAfterTheDelay() {
        const t = make()
        startEditing(t)
        t.field.input.text = "  Hello everyone \n"
        t.item.allowBreaklines = true
        const start = Date.now()
        mouseClick(t.save)
        compare(t.spy.count, 0)
        verify(t.save.busy)
        tryCompare(t.spy, "count", 1)
        // The save waits for the delay of 200 ms. A QML timer runs on Qt Quick's animation clock,
        // which moves a frame's step at a time and under load runs ahead of the wall clock (here
        // once by 38 ms), so the wall clock checks only that the save waited.
        const elapsed = Date.now() - start
        verify(elapsed >= 100, "saved after " + elapsed + " ms")
        compare(t.spy.signalArguments[0][0], "Hello everyone")
        verify(!t.buttons.visible)
        // Back in preview, the field shows the stored text until the owner stores the new one.
        compare(t.field.input.text, "Welcome")
        t.item.remoteText = "Hello everyone"
        compare(t.field.input.text, "Hello everyone")
        compare(t.conflict.text, "")
    }

    function test_lineBreakRefusedUntilTheTextChanges() {
        const t = make()
        startEditing(t)
        t.field.input.text = "first\nsecond"
        mouseClick(t.save)
        compare(t.message.text, "Breaklines are not allowed")
        verify(!t.save.enabled)
        verify(!t.save.busy)
        compare(t.spy.count, 0)
        t.field.input.text = "first second"
        compare(t.message.text, "")
        verify(t.save.enabled)
    }

    function test_returnKey_data() {
        return [
            { tag: "saves without line breaks", allow: false, text: "hello", saved: 1 },
            { tag: "breaks the line when allowed", allow: true, text: "hello\n", saved: 0 },
        ]
    }

    function test_returnKey(data) {
        const t = make({ allowBreaklines: data.allow })
        startEditing(t)
        t.field.input.text = "hello"
        t.field.input.cursorPosition = 5
        keyClick(Qt.Key_Return)
        if (data.saved)
            tryCompare(t.spy, "count", 1)
        compare(t.spy.count, data.saved)
        compare(t.field.input.text, data.saved ? "Welcome" : data.text)
    }

    function test_conflictWhileEditing() {
        const t = make()
        startEditing(t)
        t.field.input.text = "My draft"
        t.item.remoteText = "Written by someone else"
        compare(t.field.input.text, "My draft")
        verify(t.item.updateConflictErrorMessage.indexOf("While you were editing") === 0)
        tryVerify(function () { return t.conflict.visible && t.conflict.opacity === 1 })
        mouseClick(t.cancel)
        compare(t.field.input.text, "Written by someone else")
        compare(t.item.updateConflictErrorMessage, "")
        verify(!t.buttons.visible)
        tryVerify(function () { return !t.conflict.visible })
    }

    function test_fieldHeight_data() {
        return [
            { tag: "empty: the list item height", lines: 0 },
            { tag: "long: at most half the parent", lines: 40 },
        ]
    }

    function test_fieldHeight(data) {
        const item = createTemporaryObject(itemComponent, shortParent, { maxCharactersCount: -1, remoteText: "" })
        const field = findChild(item, "textUpdateField")
        field.input.text = data.lines ? "line\n".repeat(data.lines) : ""
        if (data.lines)
            tryCompare(field, "targetHeight", shortParent.height / 2)
        else
            tryCompare(field, "targetHeight", DesignTokens.sizeHeightListItemMedium)
    }

    function test_storedTextIsNeverMarkup() {
        // Another user's text: shown as written, no picture fetched, no formatting applied.
        const markup = '<b>Hi</b><img src="http://127.0.0.1:9/logo.png">'
        const t = make({ remoteText: markup })
        compare(t.field.input.textFormat, TextEdit.PlainText)
        compare(t.field.input.text, markup)
        compare(t.field.input.getText(0, t.field.input.length), markup)
    }

    function test_changeInPreviewIsTakenWithoutWarning() {
        const t = make()
        t.item.remoteText = "Updated"
        compare(t.field.input.text, "Updated")
        compare(t.item.updateConflictErrorMessage, "")
    }

    function test_showingAgainCancelsTheEdit() {
        const t = make()
        startEditing(t)
        t.field.input.text = "draft"
        t.item.visible = false
        t.item.visible = true
        compare(t.field.input.text, "Welcome")
        verify(!t.buttons.visible)
    }
}
