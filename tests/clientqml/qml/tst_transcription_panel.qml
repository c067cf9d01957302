import QtQuick
import QtTest
import qtvexo
import KorvantaTest 1.0
import Quintel
import Korvanta
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.Components

// The transcription panel: the empty state's texts by view, state and role, the font size cycle,
// copying and hiding one's own lines, the stopped line and the breakout group, the moderator's
// start and stop, and the message item's plain text, update dot and one delayed readout.
TestCase {
    id: testCase
    name: "TranscriptionPanel"
    width: 480
    height: 720
    when: windowShown
    visible: true

    Component {
        id: availableComponent
        QtObject {
            property var codes: []
            readonly property int size: codes.length
            function contains(code) { return codes.indexOf(code) >= 0 }
        }
    }

    Component {
        id: managerComponent
        QtObject {
            property bool serviceAvailable: true
            property bool active: true
            property bool userSpokenLanguageOverrideAllowed: false
            property string roomSpokenLanguage: "en-US"
            property string userSpokenLanguage: "de-DE"
            property string translationLanguage: "de-DE"
            property QtObject translationLanguageModel: null
            property var allTranslationLanguageProxyModelSorted: null
            property var languageProxyModelSorted: null
        }
    }

    Component {
        id: userComponent
        QtObject {
            property string id: "user-ada"
            property bool canPromote: false
            property bool admin: false
        }
    }

    Component {
        id: settingComponent
        QtObject {
            property var value: DesignTokens.sizeFontMedium
        }
    }

    Component {
        id: settingsComponent
        QtObject {
            property QtObject transcriptionFontSize: null
        }
    }

    Component {
        id: notificationsComponent
        QtObject {
            property var notes: []
            function notify(context, priority, title, message) {
                notes = notes.concat([{ context: context ? context.name : "", priority: priority, title: title }])
            }
        }
    }

    Component {
        id: announcementsComponent
        QtObject {
            property bool includeTranscriptionMessageLiveReadout: true
            property var texts: []
            property var times: []
            function announceTranscriptionMessage(text) {
                texts = texts.concat([text])
                times = times.concat([Date.now()])
            }
        }
    }

    Component {
        id: chatComponent
        QtObject {
            property string id: "msg"
            property string fromUserId: "user-grace"
            property string fromDisplayName: "Grace"
            property double timestamp: 1767225600000
            property string text: "hello"
            property string language: "-"
            property string sourceLanguage: "-"
        }
    }

    Component {
        id: messagesComponent
        ListModel {
            readonly property int size: count
            property var copies: []
            function copyToClipboard(footer) { copies = copies.concat([footer]) }
        }
    }

    Component {
        id: emptyStateComponent
        EmptyStateTranscription {
            width: 400
        }
    }

    Component {
        id: controlsComponent
        MenuTranscriptionControls {
            width: 400
        }
    }

    Component {
        id: contentComponent
        Item {
            width: testCase.width
            height: testCase.height

            property alias view: content

            ListSubViewTranscriptionContent {
                id: content
            }
        }
    }

    Component {
        id: messageComponent
        ListItemTranscriptionMessage {
            width: 320
        }
    }

    function manager(properties) {
        const available = createTemporaryObject(availableComponent, testCase, { codes: ["de-DE", "fr-FR"] })
        // Object is a type of the component library here, so no Object.assign.
        const props = { translationLanguageModel: available }
        for (const key in properties || {})
            props[key] = properties[key]
        return createTemporaryObject(managerComponent, testCase, props)
    }

    function user(properties) {
        return createTemporaryObject(userComponent, testCase, properties || {})
    }

    function messages(rows) {
        const model = createTemporaryObject(messagesComponent, testCase)
        for (let i = 0; i < rows.length; ++i)
            model.append({ chat: createTemporaryObject(chatComponent, testCase, rows[i]) })
        return model
    }

    function findByName(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = findByName(children[i], name)
            if (found)
                return found
        }
        return null
    }

    function findAllByName(item, name, out) {
        out = out || []
        if (!item)
            return out
        if (item.objectName === name)
            out.push(item)
        const children = item.children || []
        for (let i = 0; i < children.length; ++i)
            findAllByName(children[i], name, out)
        return out
    }

    function test_emptyStateTexts_data() {
        const T = TranscriptionViewType.Type
        return [
            { tag: "transcription, active, moderator", viewType: T.Transcription, active: true, moderator: true,
              title: "Transcription", description: "Live transcription is now enabled. For accurate results, everyone should speak in the transcription language." },
            { tag: "transcription, active, participant", viewType: T.Transcription, active: true, moderator: false,
              title: "Transcription", description: "Live transcription is now enabled. Please speak in the selected transcription language." },
            { tag: "transcription, inactive, moderator", viewType: T.Transcription, active: false, moderator: true,
              title: "Transcription", description: "Press \"Start\" to enable transcription in this meeting. For accurate results, everyone should speak in the transcription language." },
            { tag: "transcription, inactive, participant", viewType: T.Transcription, active: false, moderator: false,
              title: "Transcription", description: "Transcription is disabled." },
            { tag: "interpreter, active, moderator", viewType: T.DigitalInterpreter, active: true, moderator: true,
              title: "Digital interpreter", description: "Digital interpreter is enabled. Please instruct all users to select their own spoken language." },
            { tag: "interpreter, active, participant", viewType: T.DigitalInterpreter, active: true, moderator: false,
              title: "Digital interpreter", description: "Digital interpreter is now enabled. Make sure you have selected your preferred spoken language." },
            { tag: "interpreter, inactive, moderator", viewType: T.DigitalInterpreter, active: false, moderator: true,
              title: "Digital interpreter", description: "Press \"Start\" to enable the digital interpreter in this meeting. For accurate results, everyone should speak in their selected language." },
            { tag: "interpreter, inactive, participant", viewType: T.DigitalInterpreter, active: false, moderator: false,
              title: "Digital interpreter", description: "Digital interpreter is disabled." },
            { tag: "translation, active, moderator", viewType: T.Translation, active: true, moderator: true,
              title: "Translation", description: "Translation is now enabled in this meeting. Please select the language you prefer." },
            { tag: "translation, active, participant", viewType: T.Translation, active: true, moderator: false,
              title: "Translation", description: "Translation is now enabled in this meeting. Please select the language you prefer." },
            { tag: "translation, inactive, moderator", viewType: T.Translation, active: false, moderator: true,
              title: "Translation", description: "Press \"Start\" to enable translation in this meeting. Participants can then select their preferred language." },
            { tag: "translation, inactive, participant", viewType: T.Translation, active: false, moderator: false,
              title: "Translation", description: "Translation is disabled." },
        ]
    }

    function test_emptyStateTexts(data) {
        const state = createTemporaryObject(emptyStateComponent, testCase, {
            viewType: data.viewType, manager: manager({ active: data.active }),
            selfUser: user({ canPromote: data.moderator }), inLobby: true })
        compare(state.text, data.title)
        compare(state.description, data.description)
        compare(state.descriptionPreferredWidth, 320)
        compare(state.showNotificationBadge, data.active)

        // Outside the lobby every view says the same, and carries no badge.
        state.inLobby = false
        compare(state.description, "Transcription is currently not available in breakout groups")
        verify(!state.showNotificationBadge)
    }

    function test_emptyStateBadgeNeedsTheService() {
        const service = manager({ active: true, serviceAvailable: false })
        const state = createTemporaryObject(emptyStateComponent, testCase, {
            manager: service, selfUser: user(), inLobby: true })
        verify(!state.showNotificationBadge)
        service.serviceAvailable = true
        verify(state.showNotificationBadge)
        verify(findByName(state, "emptyStateTranscriptionBadge").show)
    }

    function test_fontSizeCycle_data() {
        return [
            { tag: "medium to large", current: DesignTokens.sizeFontMedium, next: DesignTokens.sizeFontLarge },
            { tag: "large to x-large", current: DesignTokens.sizeFontLarge, next: DesignTokens.sizeFontXLarge },
            { tag: "x-large to xxx-large", current: DesignTokens.sizeFontXLarge, next: DesignTokens.sizeFontXxxLarge },
            { tag: "xxx-large to 46", current: DesignTokens.sizeFontXxxLarge, next: 46 },
            { tag: "46 back to medium", current: 46, next: DesignTokens.sizeFontMedium },
            { tag: "an unknown size to medium", current: 23, next: DesignTokens.sizeFontMedium },
            { tag: "no stored number to medium", current: "big", next: DesignTokens.sizeFontMedium },
        ]
    }

    function test_fontSizeCycle(data) {
        const setting = createTemporaryObject(settingComponent, testCase, { value: data.current })
        const settings = createTemporaryObject(settingsComponent, testCase, { transcriptionFontSize: setting })
        const bar = createTemporaryObject(controlsComponent, testCase, {
            settings: settings, manager: manager(), selfUser: user(), model: messages([{ id: "a" }]) })
        const button = findByName(bar, "buttonTranscriptionFontSize")
        verify(button.enabled)
        mouseClick(button)
        compare(setting.value, data.next)
    }

    function test_controlsNeedMessages() {
        const model = messages([])
        const bar = createTemporaryObject(controlsComponent, testCase, {
            manager: manager(), selfUser: user(), model: model })
        verify(!bar.listPopulated)
        for (const name of ["buttonTranscriptionFontSize", "buttonTranscriptionCopy", "buttonTranscriptionSelfText"])
            verify(!findByName(bar, name).enabled, name)
        model.append({ chat: createTemporaryObject(chatComponent, testCase) })
        verify(bar.listPopulated)
        for (const name of ["buttonTranscriptionFontSize", "buttonTranscriptionCopy", "buttonTranscriptionSelfText"])
            verify(findByName(bar, name).enabled, name)
    }

    function test_copyNotifiesInThePanelsContext_data() {
        return [
            { tag: "transcription", viewType: TranscriptionViewType.Type.Transcription, context: "transcription" },
            { tag: "interpreter", viewType: TranscriptionViewType.Type.DigitalInterpreter, context: "transcription" },
            { tag: "translation", viewType: TranscriptionViewType.Type.Translation, context: "translation" },
        ]
    }

    function test_copyNotifiesInThePanelsContext(data) {
        const model = messages([{ id: "a" }, { id: "b", fromUserId: "user-ada" }])
        const notes = createTemporaryObject(notificationsComponent, testCase)
        const bar = createTemporaryObject(controlsComponent, testCase, {
            viewType: data.viewType, manager: manager(), selfUser: user(), model: model, notificationManager: notes })
        // Hidden own lines are copied all the same.
        mouseClick(findByName(bar, "buttonTranscriptionSelfText"))
        verify(bar.hideSelfUserText)
        mouseClick(findByName(bar, "buttonTranscriptionCopy"))
        compare(model.copies, ["Transcribed by korvanta"])
        compare(notes.notes.length, 1)
        compare(notes.notes[0].context, data.context)
        compare(notes.notes[0].priority, NotificationInfo.Priority_High)
        compare(notes.notes[0].title, "All messages were copied to the clipboard.")
    }

    function test_selfTextButtonToggles() {
        const bar = createTemporaryObject(controlsComponent, testCase, {
            manager: manager(), selfUser: user(), model: messages([{ id: "a" }]) })
        const button = findByName(bar, "buttonTranscriptionSelfText")
        compare(button.text, "Hide your own text")
        mouseClick(button)
        verify(bar.hideSelfUserText)
        compare(button.text, "Show your own text")
        mouseClick(button)
        verify(!bar.hideSelfUserText)
    }

    function test_moderatorControls_data() {
        return [
            { tag: "participant", moderator: false, viewType: TranscriptionViewType.Type.Transcription, options: "" },
            { tag: "moderator, transcription", moderator: true, viewType: TranscriptionViewType.Type.Transcription,
              options: "Transcription options" },
            { tag: "moderator, translation", moderator: true, viewType: TranscriptionViewType.Type.Translation,
              options: "Translation options" },
        ]
    }

    function test_moderatorControls(data) {
        const service = manager({ active: false })
        const bar = createTemporaryObject(controlsComponent, testCase, {
            viewType: data.viewType, manager: service, selfUser: user({ canPromote: data.moderator }),
            model: messages([]) })
        const startStop = findByName(bar, "buttonTranscriptionStartStop")
        const options = findByName(bar, "buttonTranscriptionOptions")
        compare(startStop.visible, data.moderator)
        compare(options.visible, data.moderator)
        if (!data.moderator)
            return
        compare(options.text, data.options)
        compare(startStop.text, "Start")
        mouseClick(startStop)
        verify(service.active)
        compare(startStop.text, "Stop")
        mouseClick(startStop)
        verify(!service.active)
    }

    function content(properties) {
        const holder = createTemporaryObject(contentComponent, testCase)
        const view = holder.view
        for (const key in properties)
            view[key] = properties[key]
        tryVerify(function () { return view.item !== null })
        return view
    }

    function test_contentStates_data() {
        const T = TranscriptionViewType.Type
        const some = [{ id: "a" }]
        return [
            { tag: "messages, active", viewType: T.Transcription, rows: some, active: true, lobby: true,
              state: "", list: true, empty: false, controls: true, stopped: "" },
            { tag: "messages, stopped", viewType: T.Transcription, rows: some, active: false, lobby: true,
              state: "non_empty_inactive", list: true, empty: false, controls: true, stopped: "Transcription stopped" },
            { tag: "translation stopped", viewType: T.Translation, rows: some, active: false, lobby: true,
              state: "non_empty_inactive", list: true, empty: false, controls: true, stopped: "Translation stopped" },
            { tag: "interpreter stopped", viewType: T.DigitalInterpreter, rows: some, active: false, lobby: true,
              state: "non_empty_inactive", list: true, empty: false, controls: true, stopped: "Transcription stopped" },
            { tag: "breakout group", viewType: T.Transcription, rows: some, active: true, lobby: false,
              state: "in_breakout_group", list: false, empty: true, controls: false, stopped: "" },
            { tag: "no messages", viewType: T.Transcription, rows: [], active: true, lobby: true,
              state: "empty_list", list: false, empty: true, controls: true, stopped: "" },
            { tag: "translation without a language", viewType: T.Translation, rows: some, active: true, lobby: true,
              translationLanguage: "-", state: "empty_list", list: false, empty: true, controls: true, stopped: "" },
            { tag: "interpreter, spoken language not available", viewType: T.DigitalInterpreter, rows: some,
              active: true, lobby: true, userSpokenLanguage: "it-IT", state: "empty_list", list: false, empty: true,
              controls: true, stopped: "" },
        ]
    }

    function test_contentStates(data) {
        const service = manager({ active: data.active, translationLanguage: data.translationLanguage || "de-DE",
                                  userSpokenLanguage: data.userSpokenLanguage || "de-DE" })
        const view = content({ viewType: data.viewType, manager: service, selfUser: user(), inLobby: data.lobby,
                               model: messages(data.rows) })
        compare(view.contentState, data.state)
        compare(findByName(view.item, "transcriptionList").visible, data.list)
        compare(findByName(view.item, "transcriptionEmptyState").show, data.empty)
        compare(findByName(view.item, "menuTranscriptionControls").visible, data.controls)
        const line = findByName(view.item, "transcriptionStoppedLine")
        compare(line.visible, data.stopped !== "")
        if (data.stopped !== "")
            compare(findByName(line, "transcriptionStoppedText").text, data.stopped)
    }

    function test_stoppingKeepsTheMessages() {
        const service = manager({ active: true })
        const view = content({ manager: service, selfUser: user(), inLobby: true,
                               model: messages([{ id: "a" }, { id: "b" }]) })
        const list = findByName(view.item, "transcriptionList")
        tryCompare(list, "count", 2)
        verify(!findByName(view.item, "transcriptionStoppedLine").visible)
        service.active = false
        verify(findByName(view.item, "transcriptionStoppedLine").visible)
        verify(list.visible)
        compare(list.count, 2)
    }

    function test_ownLinesHidden() {
        const view = content({ manager: manager(), selfUser: user({ id: "user-ada" }), inLobby: true,
                               model: messages([{ id: "a", fromUserId: "user-grace" },
                                                { id: "b", fromUserId: "user-ada", text: "mine" },
                                                { id: "c", fromUserId: "user-hedy" }]) })
        const list = findByName(view.item, "transcriptionList")
        tryCompare(list, "count", 3)
        const bar = findByName(view.item, "menuTranscriptionControls")
        mouseClick(findByName(bar, "buttonTranscriptionSelfText"))
        const rows = findAllByName(list.contentItem, "transcriptionRow")
        compare(rows.length, 3)
        for (const row of rows) {
            const own = row.chat.fromUserId === "user-ada"
            compare(row.visible, !own, row.chat.id)
            // A hidden line leaves no gap: it takes back the spacing as well.
            if (own)
                compare(row.height, -list.spacing)
            else
                verify(row.height > 0)
        }
        mouseClick(findByName(bar, "buttonTranscriptionSelfText"))
        for (const row of rows)
            verify(row.visible && row.height > 0)
    }

    function test_messageIsPlainText() {
        const chat = createTemporaryObject(chatComponent, testCase, {
            fromDisplayName: "<b>Grace</b>", text: "<img src=\"http://127.0.0.1:1/x.png\"> said" })
        const item = createTemporaryObject(messageComponent, testCase, { chat: chat, debugTranscriptions: false })
        const name = findByName(item, "listItemTranscriptionMessageName")
        const text = findByName(item, "listItemTranscriptionMessageText")
        compare(name.textFormat, Text.PlainText)
        compare(text.textFormat, Text.PlainText)
        compare(name.text, "<b>Grace</b>")
        compare(text.text, "<img src=\"http://127.0.0.1:1/x.png\"> said")
        compare(item.implicitWidth, 320)
    }

    function test_messageDebugMarks_data() {
        return [
            { tag: "original", language: "en-US", source: "en-US", debug: false, name: "Grace", message: "hello" },
            { tag: "translated", language: "de-DE", source: "en-US", debug: false, name: "Grace", message: "hello" },
            { tag: "original, debug", language: "en-US", source: "en-US", debug: true, name: "Grace",
              message: "en-US: hello" },
            { tag: "translated, debug", language: "de-DE", source: "en-US", debug: true, name: "Grace (t)",
              message: "de-DE: hello" },
        ]
    }

    function test_messageDebugMarks(data) {
        const chat = createTemporaryObject(chatComponent, testCase, { language: data.language, sourceLanguage: data.source })
        const item = createTemporaryObject(messageComponent, testCase, { chat: chat, debugTranscriptions: data.debug })
        compare(item.translation, data.language !== data.source)
        compare(item.displayName, data.name)
        compare(item.message, data.message)
    }

    function test_messageFontSize() {
        const setting = createTemporaryObject(settingComponent, testCase, { value: 46 })
        const settings = createTemporaryObject(settingsComponent, testCase, { transcriptionFontSize: setting })
        const item = createTemporaryObject(messageComponent, testCase, {
            chat: createTemporaryObject(chatComponent, testCase), settings: settings })
        const text = findByName(item, "listItemTranscriptionMessageText")
        compare(text.size, 46)
        compare(text.renderType, Text.QtRendering)
        setting.value = DesignTokens.sizeFontMedium
        compare(text.size, DesignTokens.sizeFontMedium)
        compare(text.renderType, DesignTokens.sizeFontMedium > 17 ? Text.QtRendering : Text.NativeRendering)
    }

    function test_updateDotFromTheSecondChange() {
        const chat = createTemporaryObject(chatComponent, testCase)
        const item = createTemporaryObject(messageComponent, testCase, { chat: chat })
        const dot = findByName(item, "listItemTranscriptionMessageUpdateDot")
        chat.text = "hello there"
        verify(!dot.visible)
        chat.text = "hello there, all"
        verify(dot.visible)
        const lit = Date.now()
        tryVerify(function () { return !dot.visible }, 10000)
        verify(Date.now() - lit >= 3000 * 0.95)
    }

    function test_oneReadoutAfterFiveChanges() {
        const readouts = createTemporaryObject(announcementsComponent, testCase)
        const chat = createTemporaryObject(chatComponent, testCase, { fromDisplayName: "Grace", text: "one" })
        const item = createTemporaryObject(messageComponent, testCase, { chat: chat, announcements: readouts })
        const words = ["one two", "one two three", "one two three four", "one two three four five", "done"]
        for (const word of words)
            chat.text = word
        const lastChange = Date.now()
        tryVerify(function () { return readouts.texts.length > 0 }, 15000)
        // Qt's coarse timers may fire up to 5 % early.
        verify(readouts.times[0] - lastChange >= 5000 * 0.95)
        compare(readouts.texts, [item.headerText + ": done"])
        verify(item.headerText.indexOf("Transcription from Grace at ") === 0, item.headerText)
        compare(item.Accessible.name, item.headerText)
        compare(item.Accessible.description, "done")
        // No second readout follows the first.
        verify(!item.readoutTimer.running)
    }

    function test_noReadoutWhenSwitchedOff() {
        const readouts = createTemporaryObject(announcementsComponent, testCase,
                                               { includeTranscriptionMessageLiveReadout: false })
        const chat = createTemporaryObject(chatComponent, testCase)
        const item = createTemporaryObject(messageComponent, testCase, { chat: chat, announcements: readouts })
        chat.text = "changed"
        verify(!item.readoutTimer.running)
    }

    Component {
        id: headerComponent
        ListItemTranscriptionHeader {
            width: 400
        }
    }

    function test_meetingLanguageHeading() {
        const service = manager({ roomSpokenLanguage: "fr-FR" })
        const heading = createTemporaryObject(headerComponent, testCase, { manager: service, inLobby: true })
        compare(findByName(heading, "listItemTranscriptionHeaderLanguage").text, "French (France)")
        verify(heading.height >= DesignTokens.sizeHeightListItemMedium + DesignTokens.sizeSpacingXSmall)
        service.roomSpokenLanguage = "de-DE"
        compare(heading.languageName, "German (Germany)")
        heading.inLobby = false
        verify(!heading.visible)
        compare(heading.implicitHeight, 0)
    }

    Component {
        id: panelComponent
        PanelSidebarTranslation {
            width: 380
            height: 600
        }
    }

    // The control bar's menu leads to the language lists; their back button returns, and a hidden
    // panel comes back on its text.
    function test_panelNavigatesToTheLanguageLists_data() {
        return [
            { tag: "room language", request: "goToRoomTranscriptionLanguagesOptions",
              page: "listSubViewTranscriptionLanguages" },
            { tag: "interpreter languages", request: "goToAvailableDILanguagesList",
              page: "listSubViewDigitalInterpreterLanguages" },
            { tag: "translation languages", request: "goToAvailableTranslationLanguagesList",
              page: "listSubViewTranslationLanguages" },
        ]
    }

    function test_panelNavigatesToTheLanguageLists(data) {
        const panel = createTemporaryObject(panelComponent, testCase)
        compare(panel.title, "Translation")
        tryVerify(function () { return panel.stackView !== null })
        const stack = panel.stackView
        compare(stack.currentView.objectName, "listSubViewTranscriptionContent")
        compare(stack.currentView.viewType, TranscriptionViewType.Type.Translation)

        stack.currentView[data.request]()
        compare(stack.currentView.objectName, data.page)
        stack.currentView.goBack()
        tryVerify(function () { return stack.atRoot })

        stack.currentView[data.request]()
        compare(stack.currentView.objectName, data.page)
        panel.show = false
        tryVerify(function () { return stack.atRoot })
        compare(stack.currentView.objectName, "listSubViewTranscriptionContent")
    }

    Component {
        id: panelManagerComponent
        QtObject {
            property int visibleContentType: ContentPanelManager.ContentPanel.Transcription
            function showContentType(type) { visibleContentType = type }
        }
    }

    Component {
        id: tabsComponent
        HeaderResponsivePanelSidebarTranscriptionTranslation {
            width: Style.defaultSidebarWidth
        }
    }

    function test_tabsFollowTheShownPanel_data() {
        return [
            { tag: "live transcription", interpreterMode: false, first: "Transcription" },
            { tag: "digital interpreter", interpreterMode: true, first: "Digital interpreter" },
        ]
    }

    function test_tabsFollowTheShownPanel(data) {
        const panels = createTemporaryObject(panelManagerComponent, testCase)
        const tabs = createTemporaryObject(tabsComponent, testCase, {
            contentPanelManager: panels, interpreterMode: data.interpreterMode })
        const first = findByName(tabs, "tabTranscription")
        const second = findByName(tabs, "tabTranslation")
        compare(tabs.Accessible.name, "Transcription sidebar menu")
        compare(first.text, data.first)
        compare(second.text, "Translation")
        verify(first.checked)
        verify(!second.checked)
        mouseClick(second)
        compare(panels.visibleContentType, ContentPanelManager.ContentPanel.Translation)
        verify(second.checked)
        verify(!first.checked)
        // A click on the shown tab keeps it shown and checked.
        mouseClick(second)
        verify(second.checked)
        // The sidebar switching by itself moves the check.
        panels.visibleContentType = ContentPanelManager.ContentPanel.Transcription
        verify(first.checked)
        verify(!second.checked)
    }

    function test_tabsDropTheIconsWhenNarrow() {
        const tabs = createTemporaryObject(tabsComponent, testCase, {
            contentPanelManager: createTemporaryObject(panelManagerComponent, testCase) })
        const first = findByName(tabs, "tabTranscription")
        verify(!tabs.textOnly)
        verify(String(first.icon.source) !== "")
        tabs.width = Math.floor(0.9 * Style.defaultSidebarWidth) - 1
        verify(tabs.textOnly)
        compare(String(first.icon.source), "")
    }
}
