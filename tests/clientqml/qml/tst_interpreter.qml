import QtQuick
import QtTest
import qtvexo
import KorvantaTest 1.0
import Quintel
import Korvanta.Style.Tokens
import Korvanta.Components

// Transcription languages and interpreters: the moderator's settings menu by mode and role, the
// language pickers of the translation and interpreter headings (who sees which rows, the divider
// after the available ones, the delayed close), the administrator's language lists, and the one
// interpreter a listener hears, chosen on the interpreter's tile.
TestCase {
    id: testCase
    name: "Interpreter"
    width: 640
    height: 720
    when: windowShown
    visible: true

    Component {
        id: availableComponent
        QtObject {
            // Like the native model, contains() reads no notifying property: only the size and
            // the model's reset tell bindings of a change.
            property var codes: []
            property int size: 0
            readonly property var store: ({ list: [] })
            signal modelReset()
            function contains(code) { return store.list.indexOf(code) >= 0 }
            onCodesChanged: {
                store.list = codes
                size = codes.length
            }
        }
    }

    Component {
        id: languagesComponent
        ListModel {
            readonly property int size: count
        }
    }

    Component {
        id: managerComponent
        QtObject {
            property bool active: true
            property bool userSpokenLanguageOverrideAllowed: false
            property string roomSpokenLanguage: "en-US"
            property string userSpokenLanguage: "de-DE"
            property string translationLanguage: "-"
            property QtObject translationLanguageModel: null
            property var languageProxyModel: null
            property var languageProxyModelSorted: null
            property var allTranslationLanguageProxyModel: null
            property var allTranslationLanguageProxyModelSorted: null
            property var added: []
            property var removed: []
            function addTranslationLanguage(code) {
                added = added.concat([code])
                translationLanguageModel.codes = translationLanguageModel.codes.concat([code])
            }
            function removeTranslationLanguage(code) {
                removed = removed.concat([code])
                translationLanguageModel.codes = translationLanguageModel.codes.filter(function (c) { return c !== code })
            }
        }
    }

    Component {
        id: userComponent
        QtObject {
            property string id: "user-ada"
            property string name: "Ada"
            property bool canPromote: false
            property bool admin: false
            property bool interpreter: false
            property bool self: false
        }
    }

    Component {
        id: interpreterManagerComponent
        QtObject {
            property string activeInterpreter: ""
        }
    }

    Component {
        id: buttonComponent
        Rectangle {
            // Low and right in the window: the menu opens above and to the left of it.
            x: 560
            y: 640
            width: 40
            height: 40
        }
    }

    Component {
        id: settingsMenuComponent
        DialogTranscriptionSettings {}
    }

    Component {
        id: translationHeaderComponent
        ListItemTranslationHeader {
            y: 500
            width: 400
            parentHeight: 300
            inLobby: true
        }
    }

    Component {
        id: interpreterHeaderComponent
        ListItemDigInterpreterHeader {
            y: 500
            width: 400
            parentHeight: 300
            inLobby: true
        }
    }

    Component {
        id: roomLanguagesComponent
        Item {
            width: 400
            height: 500
            property alias view: view
            ListSubViewTranscriptionLanguages {
                id: view
                active: true
            }
        }
    }

    Component {
        id: availabilityComponent
        Item {
            width: 400
            height: 500
            property alias view: view
            ListSubViewTranslationLanguages {
                id: view
                active: true
            }
        }
    }

    Component {
        id: tileControlsComponent
        UserVideoInterpreterControls {
            height: 200
        }
    }

    function languages(codes) {
        const model = createTemporaryObject(languagesComponent, testCase)
        for (const code of codes)
            model.append({ language: code })
        return model
    }

    // The room makes de-DE and fr-FR available; the sorted lists have them first.
    function manager(properties) {
        const sorted = languages(["de-DE", "fr-FR", "en-US", "it-IT"])
        const available = createTemporaryObject(availableComponent, testCase, { codes: ["de-DE", "fr-FR"] })
        const manager = createTemporaryObject(managerComponent, testCase, {
            translationLanguageModel: available,
            languageProxyModel: languages(["en-US", "de-DE", "fr-FR", "it-IT"]),
            languageProxyModelSorted: sorted,
            allTranslationLanguageProxyModel: languages(["de-DE", "en-US", "fr-FR", "it-IT", "nl-NL"]),
            allTranslationLanguageProxyModelSorted: sorted })
        for (const key in properties || {})
            manager[key] = properties[key]
        return manager
    }

    function user(properties) {
        return createTemporaryObject(userComponent, testCase, properties || {})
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
        // A popup's or a list's content is not among its children.
        return item.contentItem ? findByName(item.contentItem, name) : null
    }

    // A menu entry's own click handling: synthesised pointer events did not reach the entries of
    // these button-attached menus in the test window.
    function activate(entry) {
        verify(entry.visible && entry.enabled, entry.objectName)
        entry.clicked(null)
    }

    function openMenu(menu) {
        menu.open()
        // Clicks land once the opening transition has put the entries in place.
        tryVerify(function () { return menu.isOpen && menu.popup.opened })
        return menu.popup.contentItem
    }

    function menu(viewType, selfUser, service) {
        const button = createTemporaryObject(buttonComponent, testCase)
        const menu = createTemporaryObject(settingsMenuComponent, testCase, {
            button: button, viewType: viewType, selfUser: selfUser, manager: service })
        return { menu: menu, content: openMenu(menu) }
    }

    function test_settingsMenuEntries_data() {
        const T = TranscriptionViewType.Type
        return [
            { tag: "live transcription, moderator", viewType: T.Transcription, interpreterMode: false, admin: false,
              live: true, interpreter: true, roomLanguage: true, update: false, updateEnabled: false, heading: "Transcription type" },
            { tag: "interpreter mode, moderator", viewType: T.DigitalInterpreter, interpreterMode: true, admin: false,
              live: true, interpreter: true, roomLanguage: false, update: true, updateEnabled: false, heading: "Transcription type" },
            { tag: "interpreter mode, administrator", viewType: T.DigitalInterpreter, interpreterMode: true, admin: true,
              live: true, interpreter: true, roomLanguage: false, update: true, updateEnabled: true, heading: "Transcription type" },
            { tag: "translation, moderator", viewType: T.Translation, interpreterMode: false, admin: false,
              live: false, interpreter: false, roomLanguage: false, update: true, updateEnabled: false, heading: "Translation" },
            { tag: "translation, administrator", viewType: T.Translation, interpreterMode: true, admin: true,
              live: false, interpreter: false, roomLanguage: false, update: true, updateEnabled: true, heading: "Translation" },
        ]
    }

    function test_settingsMenuEntries(data) {
        const service = manager({ userSpokenLanguageOverrideAllowed: data.interpreterMode })
        const m = menu(data.viewType, user({ canPromote: true, admin: data.admin }), service)
        const live = findByName(m.content, "transcriptionSettingsLive")
        const interpreter = findByName(m.content, "transcriptionSettingsInterpreter")
        const roomLanguage = findByName(m.content, "transcriptionSettingsRoomLanguage")
        const update = findByName(m.content, "transcriptionSettingsAvailableLanguages")
        compare(live.visible, data.live)
        compare(interpreter.visible, data.interpreter)
        compare(roomLanguage.visible, data.roomLanguage)
        compare(update.visible, data.update)
        if (data.roomLanguage)
            verify(roomLanguage.enabled)
        if (data.update) {
            compare(update.enabled, data.updateEnabled)
            compare(update.description, data.updateEnabled ? ""
                    : "Ask the room administrator to update the available languages")
        }
        if (data.live) {
            compare(live.checked, !data.interpreterMode)
            compare(interpreter.checked, data.interpreterMode)
        }
        m.menu.close()
    }

    function test_settingsMenuSwitchesModeAndLeads() {
        const service = manager()
        const m = menu(TranscriptionViewType.Type.Transcription, user({ canPromote: true, admin: true }), service)
        const roomSpy = createTemporaryObject(spyComponent, testCase,
                                              { target: m.menu, signalName: "goToRoomTranscriptionLanguagesOptions" })
        const interpreterSpy = createTemporaryObject(spyComponent, testCase,
                                                     { target: m.menu, signalName: "goToAvailableDILanguagesList" })
        activate(findByName(m.content, "transcriptionSettingsInterpreter"))
        verify(service.userSpokenLanguageOverrideAllowed)
        activate(findByName(m.content, "transcriptionSettingsAvailableLanguages"))
        compare(interpreterSpy.count, 1)
        compare(roomSpy.count, 0)
        tryVerify(function () { return !m.menu.isOpen && !m.menu.popup.visible })

        const content = openMenu(m.menu)
        activate(findByName(content, "transcriptionSettingsLive"))
        verify(!service.userSpokenLanguageOverrideAllowed)
        activate(findByName(content, "transcriptionSettingsRoomLanguage"))
        compare(roomSpy.count, 1)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function pickerRows(header) {
        const content = openMenu(header.picker)
        const rows = {}
        for (const code of ["de-DE", "fr-FR", "en-US", "it-IT"]) {
            const row = findByName(content, "languagePickerRow_" + code)
            verify(row, code)
            rows[code] = row
        }
        return rows
    }

    function test_pickerRowsByRole_data() {
        return [
            { tag: "translation, participant", component: "translation", moderator: false, chosen: "en-US",
              shown: ["de-DE", "fr-FR", "en-US"] },
            { tag: "translation, participant, nothing chosen", component: "translation", moderator: false, chosen: "-",
              shown: ["de-DE", "fr-FR"] },
            { tag: "translation, moderator", component: "translation", moderator: true, chosen: "-",
              shown: ["de-DE", "fr-FR", "en-US", "it-IT"] },
            { tag: "interpreter, participant", component: "interpreter", moderator: false, chosen: "en-US",
              shown: ["de-DE", "fr-FR"] },
            { tag: "interpreter, moderator", component: "interpreter", moderator: true, chosen: "en-US",
              shown: ["de-DE", "fr-FR", "en-US", "it-IT"] },
        ]
    }

    function test_pickerRowsByRole(data) {
        const service = data.component === "translation" ? manager({ translationLanguage: data.chosen })
                                                         : manager({ userSpokenLanguage: data.chosen })
        const header = createTemporaryObject(data.component === "translation" ? translationHeaderComponent
                                                                             : interpreterHeaderComponent,
                                             testCase, { manager: service, selfUser: user({ canPromote: data.moderator }) })
        const rows = pickerRows(header)
        for (const code in rows)
            compare(rows[code].visible, data.shown.indexOf(code) >= 0, code)
        // Unavailable rows are greyed and, where shown, explain why.
        verify(rows["it-IT"].opacity < 1)
        compare(findByName(rows["it-IT"], "languagePickerUnavailableInfo").visible, rows["it-IT"].visible)
        compare(rows["de-DE"].opacity, 1)
        verify(!findByName(rows["de-DE"], "languagePickerUnavailableInfo").visible)
        compare(rows["en-US"].text, "English (United States) (EN)")
        header.picker.close()
    }

    // A set replaced by another of the same size still moves the rows and the list's ticks.
    function test_sameSizedSetReplaced() {
        const service = manager()
        const header = createTemporaryObject(translationHeaderComponent, testCase, {
            manager: service, selfUser: user() })
        const rows = pickerRows(header)
        verify(rows["fr-FR"].visible)
        verify(!rows["it-IT"].visible)
        service.translationLanguageModel.codes = ["de-DE", "it-IT"]
        service.translationLanguageModel.modelReset()
        verify(!rows["fr-FR"].visible)
        verify(rows["it-IT"].visible)
        compare(header.availableCount, 2)
        header.picker.close()

        const holder = createTemporaryObject(availabilityComponent, testCase)
        holder.view.manager = service
        tryVerify(function () { return findByName(holder.view.item, "languageAvailability_it-IT") !== null })
        const italian = findByName(holder.view.item, "languageAvailability_it-IT")
        const french = findByName(holder.view.item, "languageAvailability_fr-FR")
        verify(italian.checked)
        service.translationLanguageModel.codes = ["de-DE", "fr-FR"]
        service.translationLanguageModel.modelReset()
        verify(!italian.checked)
        verify(french.checked)
    }

    function test_unavailableHintByRole_data() {
        return [
            { tag: "administrator", admin: true, hint: "Manage the available languages in the settings below" },
            { tag: "moderator", admin: false, hint: "Ask the room administrator to make this language available" },
        ]
    }

    function test_unavailableHintByRole(data) {
        const header = createTemporaryObject(translationHeaderComponent, testCase, {
            manager: manager(), selfUser: user({ canPromote: true, admin: data.admin }) })
        const rows = pickerRows(header)
        compare(rows["it-IT"].unavailableHint, data.hint)
        compare(rows["de-DE"].unavailableHint, "")
        header.picker.close()
    }

    function test_dividerAfterTheAvailableLanguages() {
        const service = manager()
        const header = createTemporaryObject(interpreterHeaderComponent, testCase, {
            manager: service, selfUser: user({ canPromote: true }) })
        let rows = pickerRows(header)
        compare(header.availableCount, 2)
        for (const code in rows)
            compare(findByName(rows[code], "languagePickerDivider").visible, code === "en-US", code)
        // A language the room adds moves the divider on.
        service.translationLanguageModel.codes = ["de-DE", "fr-FR", "en-US"]
        compare(header.availableCount, 3)
        for (const code in rows)
            compare(findByName(rows[code], "languagePickerDivider").visible, code === "it-IT", code)
        // With none available there is nothing to divide.
        service.translationLanguageModel.codes = []
        compare(header.availableCount, 0)
        for (const code in rows)
            verify(!findByName(rows[code], "languagePickerDivider").visible, code)
        header.picker.close()
    }

    function test_choosingClosesAfterAMoment_data() {
        return [
            { tag: "translation", component: "translation", property: "translationLanguage" },
            { tag: "interpreter", component: "interpreter", property: "userSpokenLanguage" },
        ]
    }

    function test_choosingClosesAfterAMoment(data) {
        const service = manager({ translationLanguage: "-", userSpokenLanguage: "" })
        const header = createTemporaryObject(data.component === "translation" ? translationHeaderComponent
                                                                             : interpreterHeaderComponent,
                                             testCase, { manager: service, selfUser: user({ canPromote: true }) })
        const before = service[data.property]
        let rows = pickerRows(header)

        // An unavailable language changes nothing and leaves the list open.
        activate(rows["it-IT"])
        compare(service[data.property], before)
        verify(!header.closeTimer.running)
        verify(header.picker.isOpen)

        activate(rows["fr-FR"])
        const chosenAt = Date.now()
        compare(service[data.property], "fr-FR")
        verify(header.picker.isOpen)
        tryVerify(function () { return !header.picker.isOpen })
        // Qt's coarse timers may fire up to 5 % early.
        verify(Date.now() - chosenAt >= 300 * 0.95)
        compare(header.button.text, "FR")
    }

    function test_pickerButton_data() {
        return [
            { tag: "nothing chosen", chosen: "-", moderator: false, codes: ["de-DE"], text: "Select",
              accessible: "Select", enabled: true, line: "Select a language" },
            { tag: "chosen", chosen: "de-DE", moderator: false, codes: ["de-DE"], text: "DE",
              accessible: "German (Germany)", enabled: true, line: "German (Germany)" },
            { tag: "chosen but no longer available", chosen: "it-IT", moderator: false, codes: ["de-DE"], text: "IT",
              accessible: "Italian (Italy)", enabled: true, line: "Select a language" },
            { tag: "participant, nothing available", chosen: "-", moderator: false, codes: [], text: "Select",
              accessible: "Select", enabled: false, line: "Select a language" },
            { tag: "moderator, nothing available", chosen: "-", moderator: true, codes: [], text: "Select",
              accessible: "Select", enabled: true, line: "Select a language" },
        ]
    }

    function test_pickerButton(data) {
        const service = manager({ translationLanguage: data.chosen })
        service.translationLanguageModel.codes = data.codes
        const header = createTemporaryObject(translationHeaderComponent, testCase, {
            manager: service, selfUser: user({ canPromote: data.moderator }) })
        compare(header.button.text, data.text)
        compare(header.button.Accessible.name, data.accessible)
        compare(header.button.enabled, data.enabled)
        compare(findByName(header, "languagePickerTitle").text, "Translation language")
        compare(findByName(header, "languagePickerChosen").text, data.line)
        // A narrow heading keeps only its first line.
        verify(findByName(header, "languagePickerChosen").visible)
        header.width = 299
        verify(!findByName(header, "languagePickerChosen").visible)
    }

    function test_interpreterHeadingNamesTheSpokenLanguage() {
        const service = manager({ userSpokenLanguage: "fr-FR" })
        const header = createTemporaryObject(interpreterHeaderComponent, testCase, {
            manager: service, selfUser: user() })
        compare(findByName(header, "languagePickerTitle").text, "Your spoken language")
        compare(header.Accessible.name, "French (France)")
        service.userSpokenLanguage = "it-IT"
        compare(header.Accessible.name, "Select a language")
        // Headings belong to the lobby.
        header.inLobby = false
        verify(!header.visible)
    }

    function test_roomLanguagePicksTheSpokenLanguage() {
        const service = manager()
        const holder = createTemporaryObject(roomLanguagesComponent, testCase)
        holder.view.manager = service
        tryVerify(function () { return findByName(holder.view.item, "transcriptionLanguage_fr-FR") !== null })
        const english = findByName(holder.view.item, "transcriptionLanguage_en-US")
        const french = findByName(holder.view.item, "transcriptionLanguage_fr-FR")
        verify(english.checked)
        mouseClick(french)
        compare(service.roomSpokenLanguage, "fr-FR")
        verify(french.checked)
        verify(!english.checked)
        service.roomSpokenLanguage = "en-US"
        verify(english.checked)
        verify(!french.checked)
    }

    function test_availabilityListAddsAndRemoves() {
        const service = manager()
        const holder = createTemporaryObject(availabilityComponent, testCase)
        holder.view.manager = service
        tryVerify(function () { return findByName(holder.view.item, "languageAvailability_nl-NL") !== null })
        const german = findByName(holder.view.item, "languageAvailability_de-DE")
        const dutch = findByName(holder.view.item, "languageAvailability_nl-NL")
        verify(german.checked)
        verify(!dutch.checked)
        mouseClick(german)
        compare(service.removed, ["de-DE"])
        verify(!german.checked)
        mouseClick(dutch)
        compare(service.added, ["nl-NL"])
        verify(dutch.checked)
        // The ticks follow the room's set, whoever changes it.
        service.translationLanguageModel.codes = ["de-DE"]
        verify(german.checked)
        verify(!dutch.checked)
    }

    function tileControls(userProperties, interpreters, width, y) {
        return createTemporaryObject(tileControlsComponent, testCase, {
            user: user(userProperties), interpreterManager: interpreters, width: width || 400, y: y || 0,
            hovered: true })
    }

    function test_oneActiveInterpreter() {
        const interpreters = createTemporaryObject(interpreterManagerComponent, testCase)
        const first = tileControls({ id: "user-int-1", name: "Ida", interpreter: true }, interpreters)
        const second = tileControls({ id: "user-int-2", name: "Ivo", interpreter: true }, interpreters, 400, 300)
        compare(first.buttonText, "Turn on")
        mouseClick(findByName(first, "userVideoInterpreterButton"))
        compare(interpreters.activeInterpreter, "user-int-1")
        verify(first.activeInterpreter)
        compare(first.buttonText, "Turn off")
        mouseClick(findByName(second, "userVideoInterpreterButton"))
        compare(interpreters.activeInterpreter, "user-int-2")
        verify(!first.activeInterpreter)
        verify(second.activeInterpreter)
        mouseClick(findByName(second, "userVideoInterpreterButton"))
        compare(interpreters.activeInterpreter, "")
        verify(!second.activeInterpreter)
    }

    function test_tileWidths_data() {
        return [
            { tag: "wide tile", width: 400, full: true, title: true },
            { tag: "narrow tile", width: 80, full: false, title: false },
        ]
    }

    function test_tileWidths(data) {
        const interpreters = createTemporaryObject(interpreterManagerComponent, testCase)
        const controls = tileControls({ id: "user-int-1", name: "Ida", interpreter: true }, interpreters, data.width)
        compare(findByName(controls, "userVideoInterpreterButton").visible, data.full)
        compare(findByName(controls, "userVideoInterpreterSlimButton").visible, !data.full)
        compare(controls.titleShown, data.title)
        compare(controls.nameShown, data.title)
        if (!data.full) {
            mouseClick(findByName(controls, "userVideoInterpreterSlimButton"))
            compare(interpreters.activeInterpreter, "user-int-1")
        }
    }

    function test_overlayOnlyWhileHovered() {
        const controls = tileControls({ id: "user-int-1", interpreter: true },
                                      createTemporaryObject(interpreterManagerComponent, testCase))
        const overlay = findByName(controls, "userVideoInterpreterOverlay")
        tryCompare(overlay, "opacity", 0.7)
        controls.hovered = false
        tryCompare(overlay, "opacity", 0)
        verify(!overlay.visible)
    }

    Component {
        id: videoTileComponent
        UserVideoElement {
            width: 400
            height: 300
        }
    }

    function test_tileLoadsTheControlsForInterpreters_data() {
        return [
            { tag: "interpreter", city: "INTERPRETER", loaded: true },
            { tag: "other participant", city: "Berlin", loaded: false },
        ]
    }

    function test_tileLoadsTheControlsForInterpreters(data) {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "user-tile", name: "Ida", city: data.city }))
        const participant = App.userModel.getUserById("user-tile")
        verify(participant)
        const tile = createTemporaryObject(videoTileComponent, testCase, { user: participant })
        const loader = findByName(tile, "userVideoInterpreterControlsLoader")
        compare(loader.active, data.loaded)
        if (data.loaded) {
            tryVerify(function () { return loader.item !== null })
            compare(loader.item.user, participant)
        }
        KorvantaTestHelper.clearUsers(App.userModel)
    }

    Component {
        id: nameLabelComponent
        VideoNameLabel {
            width: 300
            height: 40
        }
    }

    Component {
        id: personRowComponent
        ListItemRoomUser {
            width: 360
        }
    }

    // The tile's label and the participant list mark every interpreter but the one heard.
    function test_heardInterpreterLosesTheSpeakerOffMark() {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "user-int-a", name: "Ida", city: "INTERPRETER",
                                                               audioAllowed: true, videoAllowed: true }))
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "user-int-b", name: "Ivo", city: "INTERPRETER",
                                                               audioAllowed: true, videoAllowed: true }))
        const heard = App.userModel.getUserById("user-int-a")
        const other = App.userModel.getUserById("user-int-b")
        const heardLabel = createTemporaryObject(nameLabelComponent, testCase, { user: heard })
        const otherLabel = createTemporaryObject(nameLabelComponent, testCase, { user: other })
        const heardRow = createTemporaryObject(personRowComponent, testCase, { user: heard })
        verify(heardLabel.interpreterNotListenedTo)
        tryVerify(function () { return heardRow.shownStateIcons.indexOf("speakerOff") >= 0 })

        App.interpreterManager.activeInterpreter = "user-int-a"
        verify(!heardLabel.interpreterNotListenedTo)
        verify(otherLabel.interpreterNotListenedTo)
        tryVerify(function () { return heardRow.shownStateIcons.indexOf("speakerOff") < 0 })

        App.interpreterManager.activeInterpreter = ""
        verify(heardLabel.interpreterNotListenedTo)
        KorvantaTestHelper.clearUsers(App.userModel)
    }
}
