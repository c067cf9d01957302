import QtQuick
import QtTest
import qtvexo
import KorvantaTest 1.0
import Quintel
import Korvanta.Components
import Korvanta.Style.Tokens

// The group chat: the size limit and the send guard against double, blank and refused sends,
// the pending state ended by the status or a reconnection, the moderator's history menu, message
// grouping by sender and time, escaped bodies and the link rule, and the right-click copy menu.
TestCase {
    id: testCase
    name: "GroupChat"
    width: 480
    height: 720
    when: windowShown
    visible: true

    readonly property double baseTime: 1767225600000

    Component {
        id: serviceComponent
        QtObject {
            property bool connected: true
            property bool acceptSend: true
            property var sent: []
            signal sendChatStatus(bool success)
            // The real rule (UTF-8 bytes), so the limit rows test what the client sends by.
            function canSendChat(text) { return App.clientService.canSendChat(text) }
            function sendChat(text, senderId, subroomId) {
                sent = sent.concat([{ text: text, senderId: senderId, subroomId: subroomId }])
                return acceptSend
            }
        }
    }

    Component {
        id: userComponent
        QtObject {
            property string id: "user-ada"
            property string subroomId: "group-1"
            property bool chatAllowed: true
            property bool canPromote: false
        }
    }

    Component {
        id: panelComponent
        PanelSidebarGroupChat {
            width: testCase.width
            height: testCase.height
        }
    }

    Component {
        id: masterComponent
        ChatMasterProxyModel {
            acceptedMessageTypes: [ChatMsgType.RoomChat]
            filterSubroomId: "group-1"
            sourceModel: App.chatModel
            property int copies: 0
            function copyChatHistoryToClipboard() { ++copies }
        }
    }

    Component {
        id: warningSpyComponent
        SignalSpy {}
    }

    function cleanup() {
        App.chatModel.clearMsgs()
        KorvantaTestHelper.clearOpenedUrls()
    }

    function make(userProperties, model) {
        const service = createTemporaryObject(serviceComponent, testCase)
        const user = userProperties === null ? null : createTemporaryObject(userComponent, testCase, userProperties || {})
        const panel = createTemporaryObject(panelComponent, testCase, {
            clientService: service, selfUser: user, chatModel: model || null })
        verify(panel)
        return { panel: panel, service: service, user: user, input: panel.textInput, button: panel.sendButton }
    }

    function type(t, text) {
        t.input.input.text = text
        t.input.input.forceActiveFocus()
    }

    function receive(id, fromUserId, offsetMs, text) {
        verify(KorvantaTestHelper.receiveChatMessage(App.chatModel, {
            id: id, fromUserId: fromUserId, fromDisplayName: "Name " + fromUserId, text: text || "hello " + id,
            subroomId: "group-1", timestamp: baseTime + offsetMs }))
    }

    function messageItems(list) {
        const items = []
        const children = list.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "listItemGroupChatMessage")
                items.push(children[i])
        }
        return items
    }

    function itemFor(list, id) {
        return messageItems(list).find(function (item) { return item.chatMsg && item.chatMsg.id === id })
    }

    // The message's selectable text edit, made the way the user makes it: by moving the pointer
    // over the bubble.
    function editableBody(item) {
        mouseMove(findChild(item, "listItemGroupChatMessageBubble"), 4, 4)
        tryVerify(function () { return findChild(item, "listItemGroupChatMessageBody") !== null })
        return findChild(item, "listItemGroupChatMessageBody")
    }

    function test_limit_data() {
        return [
            { tag: "5000 bytes are sent", text: "a".repeat(5000), sendable: true, error: "" },
            { tag: "5001 bytes are too long", text: "a".repeat(5001), sendable: false,
              error: "The message is too long" },
            { tag: "2500 two-byte characters are at the limit", text: "ä".repeat(2500), sendable: true, error: "" },
            { tag: "2501 two-byte characters are over it", text: "ä".repeat(2501), sendable: false,
              error: "The message is too long" },
        ]
    }

    function test_limit(data) {
        const t = make()
        type(t, data.text)
        compare(t.button.enabled, data.sendable)
        compare(t.input.displayError, !data.sendable)
        compare(t.input.error.text, data.error)
        if (!data.sendable)
            ignoreWarning("the text is too long and cannot be sent")
        keyClick(Qt.Key_Return)
        compare(t.service.sent.length, data.sendable ? 1 : 0)
        if (data.sendable)
            compare(t.service.sent[0].text, data.text)
        else
            compare(t.input.input.text, data.text)
    }

    function test_blank_and_trimmed_data() {
        return [
            { tag: "blank clears without sending", text: "  \n\t ", sent: [], left: "", button: false },
            { tag: "surrounding blanks are trimmed", text: "  hi there \n", sent: ["hi there"], left: "  hi there \n",
              button: true },
        ]
    }

    function test_blank_and_trimmed(data) {
        const t = make()
        type(t, data.text)
        compare(t.button.enabled, data.button)
        keyClick(Qt.Key_Return)
        compare(t.service.sent.map(function (s) { return s.text }), data.sent)
        compare(t.input.input.text, data.left)
        if (data.sent.length) {
            compare(t.service.sent[0].senderId, "user-ada")
            compare(t.service.sent[0].subroomId, "group-1")
        }
    }

    // A send stays pending until its status: a second Enter sends nothing; the status ends the
    // pending state and clears the input only on success.
    function test_pending_until_status_data() {
        return [
            { tag: "success clears", success: true, left: "" },
            { tag: "failure keeps the text", success: false, left: "hello" },
        ]
    }

    function test_pending_until_status(data) {
        const t = make()
        type(t, "hello")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Return)
        compare(t.service.sent.length, 1)
        verify(t.panel.sendPending)
        compare(t.input.input.text, "hello")
        t.service.sendChatStatus(data.success)
        verify(!t.panel.sendPending)
        compare(t.input.input.text, data.left)
        type(t, "again")
        keyClick(Qt.Key_Return)
        compare(t.service.sent.length, 2)
    }

    // A send cut off by a disconnect never reports a status: reconnecting ends it.
    function test_reconnection_ends_pending_send() {
        const t = make()
        type(t, "lost")
        keyClick(Qt.Key_Return)
        verify(t.panel.sendPending)
        t.service.connected = false
        verify(t.panel.sendPending)
        t.service.connected = true
        verify(!t.panel.sendPending)
        compare(t.input.input.text, "")
        type(t, "next")
        keyClick(Qt.Key_Return)
        compare(t.service.sent.length, 2)
    }

    function test_refused_send_is_an_error() {
        const t = make()
        t.service.acceptSend = false
        KorvantaTestHelper.recordCriticalMessages()
        type(t, "refused")
        keyClick(Qt.Key_Return)
        compare(t.service.sent.length, 1)
        verify(!t.panel.sendPending)
        compare(t.input.input.text, "refused")
        verify(KorvantaTestHelper.criticalMessages().some(function (m) {
            return m.indexOf("failed to sendChat message") >= 0 }))
        // Not pending, so the user can try again.
        keyClick(Qt.Key_Return)
        compare(t.service.sent.length, 2)
    }

    function test_missing_sender_data() {
        return [
            { tag: "no own user", user: null, warning: "cannot send message yet because we have no selfUser" },
            { tag: "no group", user: { subroomId: "" },
              warning: "cannot send message yet because we have no subroomId" },
        ]
    }

    function test_missing_sender(data) {
        const t = make(data.user)
        type(t, "early")
        ignoreWarning(data.warning)
        t.panel.send()
        compare(t.service.sent.length, 0)
        compare(t.input.input.text, "early")
    }

    function test_chat_disabled() {
        const t = make()
        type(t, "typed before")
        t.user.chatAllowed = false
        verify(!t.input.enabled)
        compare(t.input.input.text, "")
        compare(t.input.placeholder.text, "Chat is disabled")
        t.input.input.text = "x"
        verify(!t.button.enabled)
        t.user.chatAllowed = true
        compare(t.input.placeholder.text, "Write message to group")
    }

    // The history menu: moderators only, and only with at least one message.
    function test_history_menu_data() {
        return [
            { tag: "moderator with a message", moderator: true, messages: 1, opens: true },
            { tag: "moderator without messages", moderator: true, messages: 0, opens: false },
            { tag: "participant with a message", moderator: false, messages: 1, opens: false },
        ]
    }

    function test_history_menu(data) {
        const model = createTemporaryObject(masterComponent, testCase)
        for (let i = 0; i < data.messages; ++i)
            receive("m" + i, "user-grace", i * 1000)
        const t = make({ canPromote: data.moderator }, model)
        const area = findChild(t.panel, "panelSidebarGroupChatListArea")
        if (data.messages > 0)
            tryVerify(function () { return messageItems(t.panel.listView).length === data.messages })
        mouseClick(area, 20, 20, Qt.RightButton)
        compare(t.panel.contextMenu.isOpen, data.opens)
        if (!data.opens)
            return
        tryVerify(function () { return findChild(t.panel.contextMenu.dialog, "dialogChatContextCopyHistory") !== null })
        const entry = findChild(t.panel.contextMenu.dialog, "dialogChatContextCopyHistory")
        compare(entry.text, "Copy chat history")
        tryVerify(function () { return entry.visible && entry.width > 0 })
        mouseClick(entry)
        compare(model.copies, 1)
        tryVerify(function () { return !t.panel.contextMenu.isOpen })
    }

    function test_history_menu_closes_on_lost_right() {
        const model = createTemporaryObject(masterComponent, testCase)
        receive("m0", "user-grace", 0)
        const t = make({ canPromote: true }, model)
        t.panel.contextMenu.openAtItem(t.panel, Qt.point(10, 10))
        verify(t.panel.contextMenu.isOpen)
        t.user.canPromote = false
        tryVerify(function () { return !t.panel.contextMenu.isOpen })
    }

    // Consecutive messages of one sender share a header up to 120000 ms apart.
    function test_grouping_data() {
        return [
            { tag: "120000 ms: same group", sender: "user-grace", gap: 120000, header: false },
            { tag: "120001 ms: new group", sender: "user-grace", gap: 120001, header: true },
            { tag: "other sender: new group", sender: "user-hedy", gap: 1000, header: true },
        ]
    }

    function test_grouping(data) {
        const model = createTemporaryObject(masterComponent, testCase)
        receive("first", "user-grace", 0)
        receive("second", data.sender, data.gap)
        const t = make({}, model)
        tryVerify(function () { return messageItems(t.panel.listView).length === 2 })
        const first = itemFor(t.panel.listView, "first")
        const second = itemFor(t.panel.listView, "second")
        verify(findChild(first, "listItemGroupChatMessageHeader").visible)
        compare(findChild(second, "listItemGroupChatMessageHeader").visible, data.header)
    }

    // Own messages sit right in the accent bubble without a name; others' left with the name.
    function test_own_and_other_messages() {
        const model = createTemporaryObject(masterComponent, testCase)
        receive("mine", "user-ada", 0)
        receive("theirs", "user-grace", 1000)
        const t = make({}, model)
        tryVerify(function () { return messageItems(t.panel.listView).length === 2 })
        const mine = itemFor(t.panel.listView, "mine")
        const theirs = itemFor(t.panel.listView, "theirs")
        verify(mine.ownMessage)
        verify(!findChild(mine, "listItemGroupChatMessageName").visible)
        const mineBubble = findChild(mine, "listItemGroupChatMessageBubble")
        tryVerify(function () { return mineBubble.width > 0 })
        compare(mineBubble.x + mineBubble.width, mine.width)
        verify(!theirs.ownMessage)
        const name = findChild(theirs, "listItemGroupChatMessageName")
        verify(name.visible)
        compare(name.text, "Name user-grace")
        compare(findChild(theirs, "listItemGroupChatMessageBubble").x, 0)
    }

    // What the bubble's width should be: a padded text edit of the bubble's room, given the same
    // text, measured by its own unwrapped width.
    Component {
        id: measureComponent
        TextEdit {
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
        }
    }

    // The bubble is as wide as its text on its written lines, up to its room; a text that has to
    // wrap fills the room. The text keeps its padding inside the bubble.
    function test_bubble_width_data() {
        const wrapping = "More words to wrap the bubble over a second line, and more of them still."
        return [
            { tag: "one short line", text: "hi" },
            { tag: "one line that wraps", text: wrapping },
            { tag: "two short written lines", text: "hi\nthere, a longer second line" },
            { tag: "a written line that wraps", text: "hi\n" + wrapping },
            { tag: "a line break at the end", text: "hello\n" },
            { tag: "a line break at the start", text: "\nhello" },
            { tag: "an empty line between", text: "one\n\ntwo" },
            { tag: "runs of spaces", text: "a     b\t\tc" },
            { tag: "one long word", text: "x".repeat(120) },
            { tag: "a link", text: "see https://example.com/a/rather/long/path/to/something/else" },
            { tag: "markup as text", text: "<b>bold</b> & <i>more</i>" },
        ]
    }

    function test_bubble_width(data) {
        const model = createTemporaryObject(masterComponent, testCase)
        receive("sized", "user-grace", 0, data.text)
        const t = make({}, model)
        tryVerify(function () { return messageItems(t.panel.listView).length === 1 })
        const item = itemFor(t.panel.listView, "sized")
        const bubble = findChild(item, "listItemGroupChatMessageBubble")
        const body = item.bodyText
        const padding = DesignTokens.sizeSpacingSmall
        const room = item.width - (item.width < 320 ? 0 : DesignTokens.sizeSpacingMedium)
        const reference = createTemporaryObject(measureComponent, testCase, {
            width: room, leftPadding: padding, rightPadding: padding, topPadding: body.topPadding,
            bottomPadding: body.bottomPadding, "font.pixelSize": body.font.pixelSize, text: body.text })
        tryVerify(function () { return bubble.width > 0 })
        compare(bubble.width, Math.ceil(Math.min(reference.implicitWidth, room)))
        compare(bubble.height, reference.implicitHeight)
        compare(body.lineCount, reference.lineCount)
        compare(body.x, padding)
        compare(body.width, room - 2 * padding)
    }

    // A text of words with single spaces and nothing to escape is laid out as plain text; any
    // other text keeps the rich text. Either way the body has the lines and height of the
    // message's rich text.
    function test_plain_or_rich_body_data() {
        const wrapping = "More words to wrap the bubble over a second line, and more of them still."
        return [
            { tag: "one word", text: "hi", plain: true },
            { tag: "words that wrap", text: wrapping, plain: true },
            { tag: "one long word", text: "x".repeat(120), plain: true },
            { tag: "letters beyond ASCII", text: "Grüße aus Köln, schöne Woche", plain: true },
            { tag: "a run of spaces", text: "a  b", plain: false },
            { tag: "a space at the start", text: " hi", plain: false },
            { tag: "a space at the end", text: "hi ", plain: false },
            { tag: "a tab", text: "a\tb", plain: false },
            { tag: "a no-break space", text: "a\u00a0b", plain: false },
            { tag: "a line break", text: "a\nb", plain: false },
            { tag: "an ampersand", text: "this & that", plain: false },
            { tag: "a less-than sign", text: "1 <2", plain: false },
            { tag: "a link", text: "see https://example.com/docs", plain: false },
        ]
    }

    function test_plain_or_rich_body(data) {
        const model = createTemporaryObject(masterComponent, testCase)
        receive("body", "user-grace", 0, data.text)
        const t = make({}, model)
        tryVerify(function () { return messageItems(t.panel.listView).length === 1 })
        const item = itemFor(t.panel.listView, "body")
        const bubble = findChild(item, "listItemGroupChatMessageBubble")
        // A plain body is a label until the user can select; a rich one is the text edit at once.
        const shown = item.bodyText
        compare(findChild(item, "listItemGroupChatMessageBody") === null, data.plain)
        compare(shown.textFormat, data.plain ? TextEdit.PlainText : TextEdit.RichText)
        const reference = createTemporaryObject(measureComponent, testCase, {
            width: shown.width, topPadding: shown.topPadding, bottomPadding: shown.bottomPadding,
            "font.pixelSize": shown.font.pixelSize, text: item.chatMsg.html })
        const referenceText = reference.getText(0, reference.length)
        compare(shown.lineCount, reference.lineCount)
        compare(shown.implicitHeight, reference.implicitHeight)
        const width = bubble.width
        const height = bubble.height
        // The text edit shows the same text in the same place: the bubble keeps its size.
        const body = editableBody(item)
        verify(item.bodyText === body)
        verify(body.visible)
        compare(findChild(item, "listItemGroupChatMessageLabel").visible, false)
        compare(body.textFormat, data.plain ? TextEdit.PlainText : TextEdit.RichText)
        compare(body.lineCount, reference.lineCount)
        compare(body.implicitHeight, reference.implicitHeight)
        compare(body.getText(0, body.length), referenceText)
        if (data.plain)
            compare(shown.text, referenceText)
        compare(body.x, shown.x)
        compare(body.width, shown.width)
        compare(bubble.width, width)
        compare(bubble.height, height)
    }

    // The pointer over a plain message, a press on it or the keyboard focus on it makes its text
    // selectable; the text edit then stays.
    function test_plain_body_becomes_selectable_data() {
        return [
            { tag: "pointer over the bubble", how: "hover" },
            { tag: "press on the bubble", how: "press" },
            { tag: "focus on the bubble", how: "focus" },
        ]
    }

    function test_plain_body_becomes_selectable(data) {
        const model = createTemporaryObject(masterComponent, testCase)
        receive("plain", "user-grace", 0, "hello world")
        const t = make({}, model)
        tryVerify(function () { return messageItems(t.panel.listView).length === 1 })
        const item = itemFor(t.panel.listView, "plain")
        const bubble = findChild(item, "listItemGroupChatMessageBubble")
        compare(findChild(item, "listItemGroupChatMessageBody"), null)
        verify(findChild(item, "listItemGroupChatMessageLabel").visible)
        if (data.how === "hover") {
            mouseMove(bubble, 4, 4)
        } else if (data.how === "press") {
            mousePress(bubble, 4, 4)
            mouseRelease(bubble, 4, 4)
        } else {
            bubble.forceActiveFocus()
        }
        tryVerify(function () { return findChild(item, "listItemGroupChatMessageBody") !== null })
        const body = findChild(item, "listItemGroupChatMessageBody")
        verify(body.visible)
        verify(!findChild(item, "listItemGroupChatMessageLabel").visible)
        body.select(0, 5)
        compare(body.selectedText, "hello")
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        bubble.focus = false
        compare(findChild(item, "listItemGroupChatMessageBody"), body, "kept once made")
        compare(body.selectedText, "hello")
    }

    // Markup in a message is shown as text; only web and mail links open.
    function test_body_and_links_data() {
        return [
            { tag: "https opens", link: "https://example.com/a", opened: true },
            { tag: "mailto opens", link: "mailto:ada@example.com", opened: true },
            { tag: "own command link does not", link: "korvanta://cmd/quit", opened: false },
            { tag: "local file does not", link: "file:///etc/passwd", opened: false },
        ]
    }

    function test_body_and_links(data) {
        const model = createTemporaryObject(masterComponent, testCase)
        receive("markup", "user-grace", 0, "<img src=\"http://127.0.0.1:9/x.png\"> <b>bold</b> "
                + "<a href=\"korvanta://cmd/quit\">quit</a>")
        const t = make({}, model)
        tryVerify(function () { return messageItems(t.panel.listView).length === 1 })
        const body = findChild(itemFor(t.panel.listView, "markup"), "listItemGroupChatMessageBody")
        const shown = body.getText(0, body.length)
        verify(shown.indexOf("<img src=") >= 0, shown)
        verify(shown.indexOf("<b>bold</b>") >= 0, shown)
        verify(shown.indexOf("<a href=") >= 0, shown)
        if (!data.opened)
            ignoreWarning(new RegExp("link not opened"))
        body.linkActivated(data.link)
        compare(KorvantaTestHelper.openedUrls().indexOf(data.link) >= 0, data.opened)
    }

    Component {
        id: clipboardComponent
        Item {
            id: fakeTarget
            width: 200
            height: 40
            property string selectedText: "hello"
            property int selectionStart: 0
            property int selectionEnd: 5
            property int cursorPosition: 5
            property int copies: 0
            property var selects: []
            function select(start, end) {
                selects = selects.concat([[start, end]])
                selectionStart = Math.min(start, end)
                selectionEnd = Math.max(start, end)
                cursorPosition = end
                selectedText = "hello world".slice(selectionStart, selectionEnd)
            }
            function copy() { ++copies }
            TextClipboardActions {}
        }
    }

    Component {
        id: notificationRecorderComponent
        QtObject {
            property var calls: []
            function notify(context, priority, title, message) {
                calls = calls.concat([{ context: context, name: context ? context.name : "", title: title }])
            }
        }
    }

    // The copy key on a message's bubble notifies "message copied" in the chat's context, once
    // per copy, with one context for all copies of the message.
    function test_copy_key_notifies() {
        const model = createTemporaryObject(masterComponent, testCase)
        receive("copied", "user-grace", 0, "copy me")
        const t = make({}, model)
        tryVerify(function () { return messageItems(t.panel.listView).length === 1 })
        const item = itemFor(t.panel.listView, "copied")
        const recorder = createTemporaryObject(notificationRecorderComponent, testCase)
        item.notificationManager = recorder
        const bubble = findChild(item, "listItemGroupChatMessageBubble")
        bubble.forceActiveFocus()
        verify(bubble.activeFocus)
        keySequence(StandardKey.Copy)
        keySequence(StandardKey.Copy)
        compare(recorder.calls.length, 2)
        compare(recorder.calls[0].name, "chat")
        compare(recorder.calls[0].title, "The selected message was copied to your clipboard")
        verify(recorder.calls[0].context === recorder.calls[1].context, "one context for the message")
    }

    // A message's copy menu is made with the first selection of its text and stays; until then
    // the message has none.
    function test_message_copy_menu_comes_with_a_selection() {
        const model = createTemporaryObject(masterComponent, testCase)
        receive("plain", "user-grace", 0, "hello world")
        const t = make({}, model)
        tryVerify(function () { return messageItems(t.panel.listView).length === 1 })
        const body = editableBody(itemFor(t.panel.listView, "plain"))
        verify(body)
        compare(findChild(body, "textClipboardActions"), null)
        body.select(0, 5)
        compare(body.selectedText, "hello")
        const actions = findChild(body, "textClipboardActions")
        verify(actions)
        compare(actions.target, body)
        compare(actions.width, body.width)
        compare(actions.height, body.height)
        compare(actions.visible, Platform.primaryInputDeviceMouse)
        body.deselect()
        verify(!actions.visible)
        compare(findChild(body, "textClipboardActions"), actions, "kept once made")
    }

    // The right click keeps the selection a click would clear and copies it from the menu.
    function test_clipboard_actions() {
        const target = createTemporaryObject(clipboardComponent, testCase)
        const actions = findChild(target, "textClipboardActions")
        verify(actions.visible)
        compare(actions.width, target.width)
        // A press that clears the selection before the click (as a text edit would).
        const area = findChild(actions, "textClipboardActionsArea")
        mousePress(area, 30, 10, Qt.RightButton)
        target.selectedText = ""
        target.selectionEnd = 0
        target.cursorPosition = 0
        mouseRelease(area, 30, 10, Qt.RightButton)
        verify(actions.menu.isOpen)
        compare(target.selectedText, "hello")
        compare(target.selects[target.selects.length - 1], [0, 5])
        const entry = findChild(actions.menu.dialog, "textClipboardActionsCopy")
        verify(entry)
        compare(entry.text, "Copy")
        tryVerify(function () { return entry.visible && entry.width > 0 })
        mouseClick(entry)
        compare(target.copies, 1)
        tryVerify(function () { return !actions.menu.isOpen })
        target.selectedText = ""
        verify(!actions.visible)
    }
}
