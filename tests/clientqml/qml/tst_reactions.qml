import QtQuick
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Korvanta.Components
import Korvanta.Components.Reactions
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// Stage reactions: what a received invisible chat message plays (only from a host, only an exact
// code), the particle effects' loading and unloading, sending from the reaction chip's menu with
// its hidden Shift variants, and the waving hand.
TestCase {
    id: testCase
    name: "Reactions"
    width: 800
    height: 600
    visible: true
    when: windowShown

    // The main window as the reaction documents read it, over the real user and chat models.
    QtObject {
        id: app
        property QtObject settings: QtObject {
            property QtObject enableReactionEffects: QtObject { property bool value: true }
        }
        property QtObject userProxyModel: QtObject {
            property QtObject sourceModel: App.userModel
        }
        property QtObject settingsDev: QtObject {
            property QtObject reactionSoundEffects: QtObject { property bool value: false }
        }
        property QtObject selfUser: null
        property bool updateAvailable: false
        property QtObject analytics: QtObject {
            property var events: []
            function trackAppEvent(name, props) { events.push({ name: name, props: props || {} }) }
            function trackUsageEvent(name, props) { events.push({ name: name, props: props || {}, usage: true }) }
        }
    }

    // Records what the chip sends instead of reaching a room.
    QtObject {
        id: fakeClientService
        property var sent: []
        function sendChat(text, senderId, subroomId) {
            sent.push({ text: text, senderId: senderId, subroomId: subroomId })
            return true
        }
    }

    Component {
        id: layerComponent
        Item {
            width: testCase.width
            height: testCase.height
            StageParticleEffects {}
        }
    }

    Component {
        id: confettiComponent
        ParticleEffectConfetti {
            width: testCase.width
            height: testCase.height
        }
    }

    Component {
        id: chipComponent
        ToolMenuChipReaction {
            x: 300
            y: 500
            clientService: fakeClientService
        }
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "played" }
    }

    Component {
        id: handComponent
        EmojiHandWave {}
    }

    property int messageNumber: 0

    // A binding that fails in these documents fails the test.
    function initTestCase() {
        failOnWarning(new RegExp("Korvanta/Components/(Reactions|EmojiHandWave)"))
    }

    function init() {
        App.devMode = false
        app.settingsDev.reactionSoundEffects.value = false
        app.settings.enableReactionEffects.value = true
        app.updateAvailable = false
        app.selfUser = null
        app.analytics.events = []
        fakeClientService.sent = []
        KorvantaTestHelper.clearUsers(App.userModel)
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "host", name: "Host", canPromote: true }))
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "guest", name: "Guest", canPromote: false }))
    }

    function cleanupTestCase() {
        App.devMode = false
        KorvantaTestHelper.clearUsers(App.userModel)
        App.chatModel.clearMsgs()
    }

    function receive(fromUserId, text, type) {
        ++messageNumber
        verify(KorvantaTestHelper.receiveChatMessage(App.chatModel, {
            id: "reaction-" + messageNumber, fromUserId: fromUserId, text: text,
            type: type === undefined ? ChatMsgType.Invisible : type }))
    }

    function makeLayer() {
        const holder = createTemporaryObject(layerComponent, testCase)
        verify(holder)
        const layer = findChild(holder, "stageParticleEffects")
        verify(layer)
        tryVerify(function () { return layer.item !== null })
        return {
            layer: layer,
            confetti: findChild(layer.item, "stageConfetti"),
            reaction: findChild(layer.item, "stageReaction"),
        }
    }

    function test_hostReactionPlays_data() {
        return [
            { tag: "confetti", code: "\u{1F389}", confetti: true, group: "" },
            { tag: "applause", code: "\u{1F44F}", confetti: false, group: "clappingHands" },
            { tag: "thumbs up", code: "\u{1F44D}", confetti: false, group: "thumbsUp" },
            { tag: "heart", code: "\u2764\uFE0F", confetti: false, group: "heart" },
            { tag: "graduation cap", code: "\u{1F393}", confetti: false, group: "graduationCap" },
            { tag: "trophy (hidden)", code: "\u{1F3C6}", confetti: false, group: "trophy" },
            { tag: "joy (hidden)", code: "\u{1F602}", confetti: false, group: "joy" },
            { tag: "astonished (hidden)", code: "\u{1F632}", confetti: false, group: "astonished" },
            { tag: "product logos (hidden)", code: "korvanta", confetti: false, group: "korvanta" },
        ]
    }

    function test_hostReactionPlays(data) {
        const t = makeLayer()
        receive("host", data.code)
        const effect = data.confetti ? t.confetti : t.reaction
        const other = data.confetti ? t.reaction : t.confetti
        verify(effect.active)
        verify(!other.active)
        if (!data.confetti)
            compare(effect.reaction, data.group)
        // Particles really fly once the start delay is over.
        tryVerify(function () { return effect.ready && !effect.item.empty }, 5000)
    }

    function test_ignoredMessages_data() {
        return [
            { tag: "a participant without the right to promote", from: "guest", text: "\u{1F389}", logged: true },
            { tag: "an unknown sender", from: "nobody", text: "\u{1F389}", logged: true },
            { tag: "a visible chat message of a host", from: "host", text: "\u{1F389}", type: ChatMsgType.RoomChat,
              logged: false },
            { tag: "a direct message of a host", from: "host", text: "\u{1F389}", type: ChatMsgType.Direct,
              logged: false },
            { tag: "an unknown code", from: "host", text: "\u{1F600}", logged: true },
            { tag: "a trailing blank", from: "host", text: "\u{1F389} ", logged: true },
            { tag: "a leading blank", from: "host", text: " \u{1F389}", logged: true },
            { tag: "a line break after the code", from: "host", text: "\u{1F389}\n", logged: true },
            { tag: "the heart without its variation selector", from: "host", text: "\u2764", logged: true },
            { tag: "two codes", from: "host", text: "\u{1F389}\u{1F389}", logged: true },
            { tag: "5000 bytes of codes", from: "host", text: "\u{1F389}".repeat(1250), logged: true },
            { tag: "only the marker", from: "host", text: "", logged: true },
            { tag: "upper-case product name", from: "host", text: "KORVANTA", logged: true },
            { tag: "an object's own name", from: "host", text: "constructor", logged: true },
            { tag: "the prototype's name", from: "host", text: "__proto__", logged: true },
            { tag: "a function name", from: "host", text: "toString", logged: true },
        ]
    }

    function test_ignoredMessages(data) {
        const t = makeLayer()
        if (data.logged)
            ignoreWarning(/stage reaction ignored/)
        receive(data.from, data.text, data.type)
        verify(!t.confetti.active, "confetti played")
        verify(!t.reaction.active, "a reaction played")
        // The layer still listens: a host's confetti right after plays.
        receive("host", "\u{1F389}")
        verify(t.confetti.active)
    }

    function test_effectsOffPlayNothing() {
        app.settings.enableReactionEffects.value = false
        const holder = createTemporaryObject(layerComponent, testCase)
        const layer = findChild(holder, "stageParticleEffects")
        verify(!layer.active)
        receive("host", "\u{1F389}")
        compare(layer.item, null)
        app.settings.enableReactionEffects.value = true
        tryVerify(function () { return layer.item !== null })
        verify(!findChild(layer.item, "stageConfetti").active)
    }

    function test_updateAvailablePlaysProductLogos() {
        const t = makeLayer()
        app.updateAvailable = true
        verify(t.reaction.active)
        compare(t.reaction.reaction, "korvanta")
    }

    // A second pulse while the first confetti is still flying adds to the same system; the system
    // unloads itself once everything has landed.
    function test_confettiPulsesAndUnloads() {
        const confetti = createTemporaryObject(confettiComponent, testCase)
        verify(!confetti.active)
        confetti.pulse(300)
        verify(confetti.active)
        tryVerify(function () { return confetti.ready && !confetti.item.empty }, 5000)
        const system = confetti.item
        confetti.pulse(300)
        compare(confetti.item, system)
        compare(confetti.duration, 300)
        tryVerify(function () { return !confetti.active }, 15000)
        // Loaded afresh on the next pulse.
        confetti.pulse(200)
        verify(confetti.active)
        tryVerify(function () { return confetti.ready }, 5000)
    }

    // Developers hear the reactions: the pop sounds take turns at most once in 3 s, the applause
    // takes turns; nobody else hears anything.
    function test_developerSounds() {
        const t = makeLayer()
        const sounds = findChild(t.layer.item, "reactionSounds")
        verify(!sounds.active)
        App.devMode = true
        verify(!sounds.active)
        app.settingsDev.reactionSoundEffects.value = true
        tryVerify(function () { return sounds.item !== null })
        const spy = function (name) {
            return createTemporaryObject(spyComponent, testCase, { target: findChild(sounds.item, name) })
        }
        const pop1 = spy("reactionSoundPop1")
        const pop2 = spy("reactionSoundPop2")
        const applause1 = spy("reactionSoundApplause1")
        const cheer = spy("reactionSoundCheer")
        receive("host", "\u{1F389}")
        compare(pop1.count, 1)
        compare(applause1.count, 1)
        receive("host", "\u{1F389}")
        compare(pop1.count + pop2.count, 1, "two pops within 3 s")
        compare(cheer.count, 0)
        receive("host", "korvanta")
        compare(cheer.count, 1)
        // A participant's reaction sounds as little as it shows.
        ignoreWarning(/stage reaction ignored/)
        receive("guest", "\u{1F389}")
        compare(pop1.count + pop2.count, 1)
        App.devMode = false
        verify(!sounds.active)
    }

    function test_codeTables_data() {
        return [
            { tag: "confetti", name: "confetti", plain: "\u{1F389}", shifted: "\u{1F389}" },
            { tag: "applause, joy", name: "clap", plain: "\u{1F44F}", shifted: "\u{1F602}" },
            { tag: "thumbs up, astonished", name: "thumbsUp", plain: "\u{1F44D}", shifted: "\u{1F632}" },
            { tag: "heart, product logos", name: "heart", plain: "\u2764\uFE0F", shifted: "korvanta" },
            { tag: "graduation cap, trophy", name: "graduationCap", plain: "\u{1F393}", shifted: "\u{1F3C6}" },
            { tag: "no such entry", name: "wave", plain: "", shifted: "" },
        ]
    }

    // Every code an entry sends is one the stage plays.
    function test_codeTables(data) {
        compare(StageArithmetic.reactionCode(data.name, false), data.plain)
        compare(StageArithmetic.reactionCode(data.name, true), data.shifted)
        if (data.plain !== "") {
            verify(StageArithmetic.reactionEffect(data.plain) !== "")
            verify(StageArithmetic.reactionEffect(data.shifted) !== "")
        }
    }

    function makeChip(canPromote) {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "me", self: true, canPromote: canPromote,
                                                              subroomId: "group-1" }))
        app.selfUser = App.userModel.getUserById("me")
        const chipLoader = createTemporaryObject(chipComponent, testCase)
        verify(chipLoader)
        tryVerify(function () { return chipLoader.item !== null })
        return chipLoader
    }

    function test_sendFromTheMenu_data() {
        return [
            { tag: "confetti", entry: "confetti", shift: false, code: "\u{1F389}" },
            { tag: "confetti with Shift", entry: "confetti", shift: true, code: "\u{1F389}" },
            { tag: "applause", entry: "clap", shift: false, code: "\u{1F44F}" },
            { tag: "applause with Shift: joy", entry: "clap", shift: true, code: "\u{1F602}" },
            { tag: "thumbs up with Shift: astonished", entry: "thumbsUp", shift: true, code: "\u{1F632}" },
            { tag: "heart", entry: "heart", shift: false, code: "\u2764\uFE0F" },
            { tag: "heart with Shift: product logos", entry: "heart", shift: true, code: "korvanta" },
            { tag: "graduation cap with Shift: trophy", entry: "graduationCap", shift: true, code: "\u{1F3C6}" },
        ]
    }

    function test_sendFromTheMenu(data) {
        const chipLoader = makeChip(true)
        mouseClick(chipLoader.item)
        tryVerify(function () { return chipLoader.menu.isOpen })
        verify(chipLoader.item.checked)
        compare(app.analytics.events[0].name, "StageReactionsMenu")
        const entry = findChild(chipLoader.menu.menuItems, "reactionEntry_" + data.entry)
        verify(entry)
        // The menu lays out its entries once open, and places itself above the chip.
        const popup = chipLoader.menu.popup
        tryVerify(function () {
            return entry.visible && entry.height > 0 && popup.height > entry.height * 5
                   && entry.mapToItem(null, 0, entry.height).y < chipLoader.y
        }, 3000)
        mouseClick(entry, entry.width / 2, entry.height / 2, Qt.LeftButton, data.shift ? Qt.ShiftModifier : Qt.NoModifier)
        compare(fakeClientService.sent.length, 1)
        compare(fakeClientService.sent[0].text, "\u0007" + data.code)
        compare(fakeClientService.sent[0].senderId, "me")
        compare(fakeClientService.sent[0].subroomId, "group-1")
        const sentEvent = app.analytics.events[app.analytics.events.length - 1]
        compare(sentEvent.name, "StageReaction")
        compare(sentEvent.props.ReactionType, data.code)
        tryVerify(function () { return !chipLoader.menu.isOpen })
    }

    function test_participantWithoutPromoteSendsNothing() {
        const chipLoader = makeChip(false)
        verify(!chipLoader.sendReaction("confetti", false))
        verify(!chipLoader.sendReaction("heart", true))
        compare(fakeClientService.sent.length, 0)
        compare(app.analytics.events.length, 0)
        // Given the right, the same call sends.
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "me", self: true, canPromote: true,
                                                              subroomId: "group-1" }))
        verify(chipLoader.sendReaction("confetti", false))
        compare(fakeClientService.sent.length, 1)
    }

    function test_wavingHand() {
        const hand = createTemporaryObject(handComponent, testCase, { initialPause: 50, loops: 2 })
        verify(hand)
        compare(hand.text, "\u{1F44B}")
        verify(hand.animation.running)
        let highest = -100
        tryVerify(function () {
            highest = Math.max(highest, hand.rotation)
            return !hand.animation.running
        }, 5000)
        verify(highest > 30, "the hand turned to " + highest)
        compare(hand.rotation, 0)
        hand.wave()
        verify(hand.animation.running)
    }
}
