import QtQuick
import QtTest
import qtvexo
import KorvantaTest 1.0
import Quintel
import Korvanta.Components
import Korvanta.Style.Tokens

// Short messages: the composer's kinds, limits and its 100 ms send guard, a refused send that
// keeps the text, the confirmations, and the feed of received cards with selection, reply panel
// (kept draft, 1300 ms close), dismissal and the link rule.
TestCase {
    id: testCase
    name: "DirectMessages"
    width: 480
    height: 720
    when: windowShown
    visible: true

    property int messageNumber: 0

    Component {
        id: serviceComponent
        QtObject {
            property bool accept: true
            property var calls: []
            function canSendChat(text) { return App.clientService.canSendChat(text) }
            function record(name, args) {
                calls = calls.concat([{ name: name, args: Array.prototype.slice.call(args) }])
                return accept
            }
            function sendDirectMsgToUser(text, senderId, receiverId) { return record("toUser", arguments) }
            function sendDirectMsgToSubroom(text, senderId, subroomId) { return record("toSubroom", arguments) }
            function sendDirectMsgToCurrentRoom(text, senderId) { return record("toRoom", arguments) }
        }
    }

    Component {
        id: userComponent
        QtObject {
            property string id: "user-ada"
            property string name: "Ada"
            property string subroomId: "group-1"
            property bool chatAllowed: true
        }
    }

    Component {
        id: replyComponent
        QtObject {
            property string id: "msg-1"
            property string fromUserId: "user-grace"
            property string fromDisplayName: "Grace <i>H</i>"
            property bool replied: false
        }
    }

    Component {
        id: composerComponent
        DirectMessageComposeView {
            width: DesignTokens.sizeWidthMessageCardBase
        }
    }

    Component {
        id: statusComponent
        DirectMessageSendStatusView {
            width: DesignTokens.sizeWidthMessageCardBase
        }
    }

    Component {
        id: proxyComponent
        ChatProxyModel {
            acceptedMessageTypes: [ChatMsgType.Direct]
            filterReadMessages: true
            subroomFilterEnabled: false
            sourceModel: App.directMessageModel
        }
    }

    Component {
        id: feedComponent
        DirectMessageFeed {
            height: 600
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function cleanup() {
        App.directMessageModel.clearMsgs()
        KorvantaTestHelper.clearOpenedUrls()
    }

    function makeComposer(properties) {
        const service = createTemporaryObject(serviceComponent, testCase)
        const user = createTemporaryObject(userComponent, testCase)
        const props = { clientService: service, selfUser: user }
        for (const key in properties || {})
            props[key] = properties[key]
        const view = createTemporaryObject(composerComponent, testCase, props)
        verify(view)
        const field = findChild(view, "directMessageComposeField")
        return { view: view, service: service, self: user, field: field, footer: view.footerButton,
                 sent: createTemporaryObject(spyComponent, testCase, { target: view, signalName: "messageSent" }) }
    }

    function type(t, text) {
        t.field.input.text = text
        t.field.input.forceActiveFocus()
    }

    function test_limits_data() {
        return [
            { tag: "160 characters", text: "a".repeat(160), error: false, danger: false, sendable: true },
            { tag: "161 characters warn but send", text: "a".repeat(161), error: true, danger: false,
              sendable: true },
            { tag: "5001 bytes cannot be sent", text: "ä".repeat(2500) + "a", error: true, danger: true,
              sendable: false },
        ]
    }

    function test_limits(data) {
        const t = makeComposer({ user: createTemporaryObject(userComponent, testCase, { id: "user-grace" }) })
        type(t, data.text)
        compare(t.field.displayError, data.error)
        compare(t.field.error.text, data.error ? "The message is too long" : "")
        if (data.error)
            compare(Qt.colorEqual(t.field.colorError, DesignTokens.colorFeedbackDangerBase), data.danger)
        compare(t.footer.enabled, data.sendable)
        keyClick(Qt.Key_Return)
        compare(t.service.calls.length, data.sendable ? 1 : 0)
    }

    function test_blank_clears_without_sending() {
        const t = makeComposer({ user: createTemporaryObject(userComponent, testCase, { id: "user-grace" }) })
        type(t, "   ")
        verify(!t.footer.enabled)
        keyClick(Qt.Key_Return)
        compare(t.service.calls.length, 0)
        compare(t.field.input.text, "")
    }

    // Titles (names escaped as they go into styled text), footer texts and the service call per kind.
    function test_kinds_data() {
        return [
            { tag: "to a person", type: DirectMessageContentLayout.MessageType.SendMsgToUser,
              title: "Short message to<br>Grace &lt;b&gt;", footer: "Send",
              call: { name: "toUser", args: ["hi", "user-ada", "user-grace"] } },
            { tag: "reply", type: DirectMessageContentLayout.MessageType.ReplyToUser,
              title: "Reply to Grace &lt;i&gt;H&lt;/i&gt;", footer: "Send reply",
              call: { name: "toUser", args: ["hi", "user-ada", "user-grace"] } },
            { tag: "all groups", type: DirectMessageContentLayout.MessageType.SendMsgToCurrentRoom,
              title: "Short message to <b>all groups</b>", footer: "Send",
              call: { name: "toRoom", args: ["hi", "user-ada"] } },
            { tag: "one group", type: DirectMessageContentLayout.MessageType.SendMsgToSubroom,
              title: "Short message to Team &amp; Co", footer: "Send",
              call: { name: "toSubroom", args: ["hi", "user-ada", "group-7"] } },
        ]
    }

    function test_kinds(data) {
        const recipient = createTemporaryObject(userComponent, testCase, { id: "user-grace", name: "Grace <b>" })
        const reply = createTemporaryObject(replyComponent, testCase)
        const subroom = createTemporaryObject(replyComponent, testCase, { id: "group-7" })
        const t = makeComposer({ messageType: data.type, user: recipient, messageToReply: reply, subroom: subroom,
                                 subroomName: "Team & Co" })
        compare(t.view.title.text, data.title)
        compare(t.footer.text, data.footer)
        verify(t.view.backButton.visible)
        type(t, "  hi ")
        keyClick(Qt.Key_Return)
        compare(t.service.calls, [data.call])
        compare(reply.replied, data.type === DirectMessageContentLayout.MessageType.ReplyToUser)
    }

    // Two Enters within the 100 ms send one message; the send completes no sooner than 100 ms.
    function test_double_enter_sends_once() {
        const t = makeComposer({ user: createTemporaryObject(userComponent, testCase, { id: "user-grace" }) })
        type(t, "once")
        const started = Date.now()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Return)
        compare(t.service.calls.length, 1)
        verify(t.footer.busy)
        t.sent.wait(2000)
        verify(Date.now() - started >= 100)
        compare(t.sent.count, 1)
        compare(t.sent.signalArguments[0][0], null)
        compare(t.field.input.text, "")
        verify(!t.footer.busy)
    }

    // A refused send is not reported as sent: no timer, no confirmation, the text stays and the
    // message is not marked as answered.
    function test_refused_send_keeps_text() {
        const reply = createTemporaryObject(replyComponent, testCase)
        const t = makeComposer({ messageType: DirectMessageContentLayout.MessageType.ReplyToUser,
                                 messageToReply: reply })
        t.service.accept = false
        KorvantaTestHelper.recordCriticalMessages()
        type(t, "not delivered")
        keyClick(Qt.Key_Return)
        compare(t.service.calls.length, 1)
        verify(!t.view.sendTimer.running)
        verify(!t.footer.busy)
        verify(KorvantaTestHelper.criticalMessages().some(function (m) {
            return m.indexOf("failed to send direct message") >= 0 }))
        compare(t.sent.count, 0)
        compare(t.field.input.text, "not delivered")
        verify(!reply.replied)
    }

    function test_chat_disabled() {
        const t = makeComposer({ user: createTemporaryObject(userComponent, testCase, { id: "user-grace" }) })
        type(t, "draft")
        t.self.chatAllowed = false
        compare(t.field.input.text, "")
        verify(!t.field.enabled)
        compare(t.field.placeholder.text, "Chat is disabled")
        t.field.input.text = "x"
        verify(!t.footer.enabled)
    }

    function test_confirmation_data() {
        return [
            { tag: "message", type: DirectMessageContentLayout.MessageType.SendMsgToUser,
              title: "Your message was sent", buttons: true },
            { tag: "group", type: DirectMessageContentLayout.MessageType.SendMsgToSubroom,
              title: "Your message was sent", buttons: true },
            { tag: "reply", type: DirectMessageContentLayout.MessageType.ReplyToUser,
              title: "Your reply was sent", buttons: false },
        ]
    }

    function test_confirmation(data) {
        const view = createTemporaryObject(statusComponent, testCase, { messageType: data.type })
        compare(view.title.text, data.title)
        compare(view.backButton.visible, data.buttons)
        compare(view.footerButton.visible, data.buttons)
        compare(view.footerButton.text, "Close")
        const clicks = createTemporaryObject(spyComponent, testCase, { target: view.footerButton,
                                                                      signalName: "clicked" })
        view.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(clicks.count, data.buttons ? 1 : 0)
    }

    // Feed fixtures: real direct messages through the main window's filter.
    function receive(fromUserId, subType, text) {
        ++messageNumber
        const id = "dm-" + messageNumber
        verify(KorvantaTestHelper.receiveChatMessage(App.directMessageModel, {
            id: id, fromUserId: fromUserId, fromDisplayName: "Grace", text: text || "note " + messageNumber,
            type: ChatMsgType.Direct, subType: subType === undefined ? ChatMsgType.ToUser : subType }))
        return id
    }

    function makeFeed() {
        const service = createTemporaryObject(serviceComponent, testCase)
        const user = createTemporaryObject(userComponent, testCase)
        const model = createTemporaryObject(proxyComponent, testCase)
        const feed = createTemporaryObject(feedComponent, testCase, { model: model, clientService: service,
                                                                      selfUser: user })
        verify(feed)
        return { feed: feed, service: service, model: model,
                 composer: findChild(feed, "directMessageFeedComposer") }
    }

    function cards(feed) {
        const out = []
        const children = feed.listView.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "directMessageFeedCard")
                out.push(children[i])
        }
        return out
    }

    // Until the card stays where it is (the feed slides new cards in, and moves the others when
    // one expands).
    function settled(card) {
        let last = null
        let stablePolls = 0
        tryVerify(function () {
            const at = card.mapToItem(null, 0, 0)
            stablePolls = last !== null && at.x === last.x && at.y === last.y ? stablePolls + 1 : 0
            last = at
            return stablePolls >= 3
        })
    }

    // Selects the card with a click once it has settled.
    function selectCard(feed, card) {
        settled(card)
        mouseClick(card, 20, 10)
        tryVerify(function () { return feed.selectedMessage === card.chatMsg })
    }

    function cardFor(feed, id) {
        let found = null
        tryVerify(function () {
            found = cards(feed).find(function (c) { return c.chatMsg && c.chatMsg.id === id }) || null
            return found !== null && found.height > 0
        })
        return found
    }

    function preview(card) {
        return findChild(card, "panelDirectMessagePreview")
    }

    function test_sender_line_data() {
        return [
            { tag: "to the user", subType: ChatMsgType.ToUser, line: "Grace" },
            { tag: "to the group", subType: ChatMsgType.ToGroup, line: "Grace to your group" },
            { tag: "to the room", subType: ChatMsgType.ToRoom, line: "Grace to all groups" },
        ]
    }

    function test_sender_line(data) {
        const t = makeFeed()
        const id = receive("user-grace", data.subType)
        const card = preview(cardFor(t.feed, id))
        compare(card.senderText.text, data.line)
    }

    // A click selects a card (expanding only that one); a second click deselects it.
    function test_selection() {
        const t = makeFeed()
        const first = receive("user-grace")
        const second = receive("user-hedy")
        const a = cardFor(t.feed, first)
        const b = cardFor(t.feed, second)
        settled(b)
        settled(a)
        mouseClick(a, 20, 10)
        verify(preview(a).expanded)
        verify(!preview(b).expanded)
        settled(b)
        mouseClick(b, 20, 10)
        verify(!preview(a).expanded)
        verify(preview(b).expanded)
        tryVerify(function () { return preview(b).actionButton.enabled })
        settled(b)
        mouseClick(b, 20, 10)
        verify(!preview(b).expanded)
        verify(!preview(b).actionButton.enabled)
    }

    // Reply from the feed: the answered card gets the replied mark, the confirmation closes the
    // panel no sooner than 1300 ms after it shows and deselects the message.
    function test_reply_flow() {
        const t = makeFeed()
        const id = receive("user-grace")
        const card = cardFor(t.feed, id)
        selectCard(t.feed, card)
        tryVerify(function () { return preview(card).actionButton.enabled })
        preview(card).actionButton.clicked()
        compare(t.feed.state, "show_reply")
        compare(t.composer.title.text, "Reply to Grace")
        // The field takes input once the panel is visible.
        tryVerify(function () { return t.composer.textField.enabled })
        t.composer.textField.input.text = "thanks"
        t.composer.textField.input.forceActiveFocus()
        const started = Date.now()
        keyClick(Qt.Key_Return)
        compare(t.service.calls, [{ name: "toUser", args: ["thanks", "user-ada", "user-grace"] }])
        const status = findChild(t.feed, "directMessageFeedSendStatus")
        tryVerify(function () { return t.feed.replyStack.currentView === status })
        verify(card.chatMsg.replied)
        tryVerify(function () { return findChild(card, "panelDirectMessagePreviewReplied").visible })
        tryVerify(function () { return t.feed.state === "show_message_list" }, 5000)
        // The 100 ms send, then the 1300 ms confirmation.
        verify(Date.now() - started >= 1400)
        compare(t.feed.selectedMessage, null)
        // Hidden, the panel starts over at the composer.
        tryVerify(function () { return t.feed.replyStack.currentView === t.composer })
    }

    function test_failed_reply_keeps_draft() {
        const t = makeFeed()
        t.service.accept = false
        const id = receive("user-grace")
        const card = cardFor(t.feed, id)
        selectCard(t.feed, card)
        t.feed.openReply()
        tryVerify(function () { return t.composer.textField.enabled })
        t.composer.textField.input.text = "retry me"
        t.composer.textField.input.forceActiveFocus()
        KorvantaTestHelper.recordCriticalMessages()
        keyClick(Qt.Key_Return)
        compare(t.service.calls.length, 1)
        verify(KorvantaTestHelper.criticalMessages().some(function (m) {
            return m.indexOf("failed to send direct message") >= 0 }))
        verify(!t.composer.sendTimer.running)
        compare(t.feed.replyStack.currentView, t.composer)
        compare(t.composer.textField.input.text, "retry me")
        verify(!card.chatMsg.replied)
        compare(t.feed.state, "show_reply")
    }

    // The unsent reply text comes back for the same message and is dropped for another.
    function test_kept_reply_text() {
        const t = makeFeed()
        const first = receive("user-grace")
        const second = receive("user-hedy")
        const a = cardFor(t.feed, first)
        selectCard(t.feed, a)
        t.feed.openReply()
        t.composer.textField.input.text = "draft"
        t.composer.backButton.clicked()
        compare(t.feed.state, "show_message_list")
        t.feed.openReply()
        compare(t.composer.textField.input.text, "draft")
        t.composer.backButton.clicked()
        const b = cardFor(t.feed, second)
        selectCard(t.feed, b)
        t.feed.openReply()
        compare(t.composer.textField.input.text, "")
    }

    // Dismissing the only card deletes the message and leaves an empty, hidden list.
    function test_dismiss_only_card() {
        const t = makeFeed()
        const id = receive("user-grace")
        const card = cardFor(t.feed, id)
        preview(card).closeButton.clicked()
        tryVerify(function () { return t.model.size === 0 })
        compare(t.feed.state, "")
        tryVerify(function () { return !t.feed.listView.visible })
    }

    function test_body_links_data() {
        return [
            { tag: "https opens", link: "https://example.com/", opened: true },
            { tag: "own command link does not", link: "korvanta://cmd/quit", opened: false },
        ]
    }

    function test_body_links(data) {
        const t = makeFeed()
        const id = receive("user-grace", ChatMsgType.ToUser, "<b>x</b> https://example.com/")
        const body = preview(cardFor(t.feed, id)).bodyText
        // The markup arrives escaped, so it shows as text.
        verify(body.text.indexOf("&lt;b&gt;x&lt;/b&gt;") >= 0, body.text)
        verify(body.text.indexOf("<b>") < 0, body.text)
        if (!data.opened)
            ignoreWarning(new RegExp("link not opened"))
        body.linkActivated(data.link)
        compare(KorvantaTestHelper.openedUrls().indexOf(data.link) >= 0, data.opened)
    }
}
