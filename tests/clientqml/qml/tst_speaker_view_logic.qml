import QtQuick
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Korvanta.Components
import Korvanta.Models
import Korvanta.Util
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// Who the speaker view shows, on participants of the real user model fed through the speaker
// view's own proxy model: promotion after the threshold, the VIP and self rules, the break and the
// empty room.
TestCase {
    id: testCase
    name: "SpeakerViewLogic"
    when: windowShown

    // The main window as the speaker logic and the proxy models see it.
    QtObject {
        id: app
        property QtObject currentRoom: null
        property QtObject settings: QtObject {
            property QtObject hideOnBreakUsers: QtObject { property bool value: false }
            property QtObject speakerViewSortSelfFirst: QtObject { property bool value: false }
        }
        readonly property SpeakerViewSettings speakerViewSettings: SpeakerViewSettings {
            id: speakerSettings
        }
        readonly property UserProxyModelVipParticipants vipUserProxyModel: UserProxyModelVipParticipants {}
        readonly property QtObject spectatorUtilities: QtObject {
            property bool spectatorFeatureEnabledInRoom: false
        }
    }

    Component { id: modelComponent; UserProxyModelSpeakerView {} }
    Component { id: logicComponent; SpeakerViewLogic {} }

    function cleanup() {
        KorvantaTestHelper.clearUsers(App.userModel)
        StageArithmetic.setTimeFactor(1)
        speakerSettings.maxThresholdTime = 1500
        speakerSettings.minThresholdTime = 1200
        speakerSettings.activeContributorThresholdTime = 1500
        speakerSettings.importanceDeterminatorTimerInterval = 1000
    }

    function addUser(fields) {
        const user = Object.assign({ subroomId: "lobby", audioAllowed: true, videoAllowed: true }, fields)
        verify(KorvantaTestHelper.updateUser(App.userModel, user), "user " + fields.id)
    }

    function user(id) {
        return App.userModel.getUserById(id)
    }

    function makeLogic() {
        const model = createTemporaryObject(modelComponent, testCase)
        verify(model)
        const logic = createTemporaryObject(logicComponent, testCase, { model: model })
        verify(logic)
        return logic
    }

    function speakerId(logic) {
        return logic.speaker ? logic.speaker.id : ""
    }

    // Self, Ann (the first speaker: she has the best score while nobody talks) and Bob.
    function roomWithSpeakerAnn() {
        addUser({ id: "self", name: "Self", self: true })
        addUser({ id: "ann", name: "Ann" })
        addUser({ id: "bob", name: "Bob", videoAllowed: false })
        const logic = makeLogic()
        tryCompare(logic, "speaker", user("ann"))
        return logic
    }

    // Bob talks for longer than his threshold (1350 ms at the starting importance of 0.5): he
    // takes the place, and not before the threshold has passed on the wall clock.
    function test_promotionAfterThreshold() {
        const logic = roomWithSpeakerAnn()
        const started = Date.now()
        App.userModel.setUserTalking("bob", true)
        tryCompare(logic, "prospect", user("bob"))
        tryCompare(logic, "speaker", user("bob"), 5000)
        verify(Date.now() - started >= 1350, "promoted after " + (Date.now() - started) + " ms")
        compare(logic.prospect, null)
    }

    Component {
        id: stopTalkingComponent
        WallClockTimer {
            onElapsed: App.userModel.setUserTalking("bob", false)
        }
    }

    // Bob stops after 1.2 s: his offer is withdrawn and Ann stays.
    function test_shortRemarkKeepsSpeaker() {
        const logic = roomWithSpeakerAnn()
        const stopTalking = createTemporaryObject(stopTalkingComponent, testCase)
        App.userModel.setUserTalking("bob", true)
        stopTalking.arm(1200)
        tryCompare(logic, "prospect", user("bob"))
        tryVerify(function () { return !user("bob").talking }, 3000)
        compare(logic.prospect, null)
        // Well past the threshold, Ann is still the speaker.
        const stopped = Date.now()
        tryVerify(function () { return Date.now() - stopped >= 600 }, 2000)
        compare(speakerId(logic), "ann")
    }

    function test_vipAndSelfRules_data() {
        return [
            { tag: "self is the one VIP", vips: ["self"], talker: "self", expected: "self" },
            { tag: "two VIPs: only the other", vips: ["self", "bob"], talker: "self", expected: "bob" },
            { tag: "VIPs present: non-VIPs do not rotate", vips: ["bob"], talker: "ann", expected: "bob" },
            { tag: "no VIPs: the self user is never chosen", vips: [], talker: "self", expected: "ann" },
        ]
    }

    // With VIPs only VIPs rotate; the self user only as the one VIP. The named talker keeps
    // talking well past any threshold.
    function test_vipAndSelfRules(data) {
        speakerSettings.maxThresholdTime = 100
        speakerSettings.minThresholdTime = 100
        addUser({ id: "self", name: "Self", self: true, vip: data.vips.indexOf("self") >= 0 })
        addUser({ id: "ann", name: "Ann", vip: data.vips.indexOf("ann") >= 0 })
        addUser({ id: "bob", name: "Bob", vip: data.vips.indexOf("bob") >= 0, videoAllowed: false })
        const logic = makeLogic()
        App.userModel.setUserTalking(data.talker, true)
        tryCompare(logic, "speaker", user(data.expected))
        const started = Date.now()
        tryVerify(function () { return Date.now() - started >= 400 }, 2000)
        compare(speakerId(logic), data.expected)
        compare(logic.canBeSpeaker(user("self")), data.expected === "self")
    }

    // Alone in the room, the self user is the speaker.
    function test_aloneSelfIsSpeaker() {
        addUser({ id: "self", name: "Self", self: true })
        const logic = makeLogic()
        tryCompare(logic, "speaker", user("self"))
    }

    // The speaker's break hands the place on at once; alone on the stage, the speaker stays.
    function test_breakHandsOn() {
        const logic = roomWithSpeakerAnn()
        addUser({ id: "ann", name: "Ann", state: UserState.OnBreak })
        compare(speakerId(logic), "ann")
        tryCompare(logic, "speaker", user("bob"))

        KorvantaTestHelper.clearUsers(App.userModel)
        addUser({ id: "self", name: "Self", self: true })
        addUser({ id: "cleo", name: "Cleo" })
        const single = makeLogic()
        tryCompare(single, "speaker", user("cleo"))
        addUser({ id: "cleo", name: "Cleo", state: UserState.OnBreak })
        wait(0)
        tryCompare(single, "speaker", user("cleo"))
        verify(!single.canBeActiveSpeaker(single.speaker))
    }

    // A speaker who leaves the self user's subroom is replaced; with every participant gone from
    // the list (spectators only) nobody is shown.
    function test_leavingAndEmpty() {
        const logic = roomWithSpeakerAnn()
        addUser({ id: "ann", name: "Ann", subroomId: "group-2" })
        tryCompare(logic, "speaker", user("bob"))
        addUser({ id: "bob", name: "Bob", audioAllowed: false, videoAllowed: false })
        addUser({ id: "self", name: "Self", self: true, audioAllowed: false, videoAllowed: false })
        tryCompare(logic, "modelSize", 0)
        tryCompare(logic, "speaker", null)

        KorvantaTestHelper.clearUsers(App.userModel)
        addUser({ id: "self", name: "Self", self: true, audioAllowed: false, videoAllowed: false })
        addUser({ id: "quiet", name: "Quinn", audioAllowed: false, videoAllowed: false })
        const empty = makeLogic()
        compare(empty.modelSize, 0)
        wait(150)
        compare(empty.speaker, null)
    }

    // Talking long enough makes an active contributor whose importance grows to 1 and whose
    // threshold shortens to the minimum; after the (scaled) cooldown of silence the importance
    // decays, and the updates stop once it is low.
    function test_importanceAdapts() {
        StageArithmetic.setTimeFactor(0.001)
        speakerSettings.activeContributorThresholdTime = 50
        speakerSettings.importanceDeterminatorTimerInterval = 20
        const logic = roomWithSpeakerAnn()
        const bob = logic.candidateFor(user("bob"))
        verify(bob)
        compare(bob.importance, 0.5)
        compare(bob.thresholdTime, 1350)
        App.userModel.setUserTalking("bob", true)
        tryCompare(bob, "activeContributor", true)
        tryCompare(bob, "importance", 1)
        compare(bob.thresholdTime, 1200)
        App.userModel.setUserTalking("bob", false)
        tryCompare(bob, "activeContributor", false)
        tryVerify(function () { return bob.importance <= 0.1 }, 10000)
        verify(!bob.importanceTimer.running)
        verify(bob.thresholdTime > 1450)
        // Someone who cannot be the speaker has no delegate.
        compare(logic.candidateFor(user("self")), null)
    }
}
