import QtQuick
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Korvanta.Models

// The presets of the user, raised-hand and subroom proxies on a few participants of the real user
// model: who each list shows, and in which order.
TestCase {
    id: testCase
    name: "ProxyModels"

    // The main window as the presets see it.
    QtObject {
        id: app
        property QtObject currentRoom: null
        property QtObject waitingUserSubroomModel: WaitingUserSubroomModel {}
        property QtObject settings: QtObject {
            property QtObject hideOnBreakUsers: QtObject { id: hideOnBreakUsers; property bool value: false }
            property QtObject speakerViewSortSelfFirst: QtObject { id: selfFirst; property bool value: false }
        }
    }

    Component { id: roomComponent; QtObject { property bool sortVideoGridAlphabetically: false } }
    Component { id: baseComponent; UserProxyModelBase {} }
    Component { id: stageVideoComponent; UserProxyModelStageVideo {} }
    Component { id: speakerViewComponent; UserProxyModelSpeakerView {} }
    Component { id: vipComponent; UserProxyModelVipParticipants {} }
    Component { id: withSpectatorsComponent; UserProxyModelWithSpectators {} }
    Component { id: mediaSelectorComponent; UserProxyModelUserMediaSelector {} }
    Component { id: waitingAllComponent; UserProxyModelWaitingAll {} }
    Component { id: waitingNonAdminComponent; UserProxyModelWaitingNonAdmin {} }
    Component { id: raisedAllComponent; RaisedHandsProxyModelAll {} }
    Component { id: raisedWithoutSelfComponent; RaisedHandsProxyModelWithoutSelf {} }
    Component { id: waitingSubroomsComponent; SubroomProxyModelWaitingUser {} }

    readonly property int raised: UserHandState.Raised

    function cleanup() {
        KorvantaTestHelper.clearUsers(App.userModel)
        app.currentRoom = null
        hideOnBreakUsers.value = false
        selfFirst.value = false
    }

    // Adds a participant who may speak in the lobby unless the fields say otherwise.
    function addUser(fields) {
        const user = Object.assign({ subroomId: "lobby", audioAllowed: true, videoAllowed: true }, fields)
        verify(KorvantaTestHelper.updateUser(App.userModel, user), "user " + fields.id)
    }

    function ids(model) {
        const result = []
        for (let row = 0; row < model.rowCount(); ++row)
            result.push(model.data(model.index(row, 0), Qt.DisplayRole).id)
        return result
    }

    function make(component) {
        const model = createTemporaryObject(component, testCase)
        verify(model)
        return model
    }

    // The participants of the self user's subroom, by name; spectators only where asked for.
    function test_baseAndSpectators() {
        addUser({ id: "self", name: "Self", self: true })
        addUser({ id: "bob", name: "Bob" })
        addUser({ id: "ann", name: "Ann" })
        addUser({ id: "elsewhere", name: "Eve", subroomId: "group-2" })
        addUser({ id: "hand", name: "Hank", audioAllowed: false, videoAllowed: false, handState: raised })
        addUser({ id: "quiet", name: "Quinn", audioAllowed: false, videoAllowed: false })
        const base = make(baseComponent)
        compare(ids(base), ["ann", "bob", "self"])
        base.includeSpectatorsWithRaisedHand = true
        compare(ids(base), ["ann", "bob", "hand", "self"])
        compare(ids(make(withSpectatorsComponent)), ["ann", "bob", "hand", "quiet", "self"])
        compare(ids(make(vipComponent)), [])
        addUser({ id: "bob", name: "Bob", vip: true })
        compare(ids(make(vipComponent)), ["bob"])
        // Nobody shares media.
        compare(make(mediaSelectorComponent).size, 0)

        base.detachSourceModel = true
        compare(base.sourceModel, null)
        compare(base.size, 0)
        base.detachSourceModel = false
        compare(base.size, 4)
    }

    // A self user who moves into the waiting room sees the waiting room's people at once.
    function test_waitingRoomSideOfTheDoor() {
        addUser({ id: "self", name: "Self", self: true })
        addUser({ id: "inside", name: "Ida" })
        addUser({ id: "waiting", name: "Walt", inWaitingRoom: true })
        const base = make(baseComponent)
        const withSpectators = make(withSpectatorsComponent)
        compare(ids(base), ["inside", "self"])
        addUser({ id: "self", name: "Self", self: true, inWaitingRoom: true })
        compare(ids(base), ["self", "waiting"])
        compare(ids(withSpectators), ["self", "waiting"])
    }

    // Everyone waiting, in order of arrival; the ones to admit are neither moderators nor
    // administrators.
    function test_waitingLists() {
        addUser({ id: "self", name: "Self", self: true, canPromote: true })
        addUser({ id: "late", name: "Amy", inWaitingRoom: true, stageAppearanceTime: 3000 })
        addUser({ id: "moderator", name: "Mo", inWaitingRoom: true, canPromote: true, stageAppearanceTime: 1000 })
        addUser({ id: "admin", name: "Ada", inWaitingRoom: true, admin: true, stageAppearanceTime: 2000 })
        addUser({ id: "early", name: "Zed", inWaitingRoom: true, subroomId: "group-2", stageAppearanceTime: 500 })
        compare(ids(make(waitingAllComponent)), ["early", "moderator", "admin", "late"])
        compare(ids(make(waitingNonAdminComponent)), ["early", "late"])
    }

    function test_stageVideoOrder_data() {
        return [
            { tag: "alphabetical room", alphabetical: true, expected: ["ann", "bob", "self"] },
            { tag: "other room", alphabetical: false, expected: ["bob", "self", "ann"] },
            { tag: "no room", alphabetical: undefined, expected: ["bob", "self", "ann"] },
        ]
    }

    function test_stageVideoOrder(data) {
        addUser({ id: "self", name: "Self", self: true, stageAppearanceTime: 2000 })
        addUser({ id: "ann", name: "Ann", stageAppearanceTime: 3000 })
        addUser({ id: "bob", name: "Bob", stageAppearanceTime: 1000 })
        if (data.alphabetical !== undefined)
            app.currentRoom = createTemporaryObject(roomComponent, testCase,
                                                    { sortVideoGridAlphabetically: data.alphabetical })
        compare(ids(make(stageVideoComponent)), data.expected)
    }

    // With on-break users hidden, a coffee break takes a user off the stage and its end brings
    // them back.
    function test_coffeeBreakOnStage() {
        addUser({ id: "self", name: "Self", self: true, stageAppearanceTime: 1 })
        addUser({ id: "ann", name: "Ann", stageAppearanceTime: 2 })
        const stage = make(stageVideoComponent)
        addUser({ id: "ann", name: "Ann", stageAppearanceTime: 2, state: UserState.OnBreak })
        compare(ids(stage), ["self", "ann"])
        hideOnBreakUsers.value = true
        compare(ids(stage), ["self"])
        addUser({ id: "ann", name: "Ann", stageAppearanceTime: 2, state: UserState.Connected })
        compare(ids(stage), ["self", "ann"])
    }

    function test_speakerViewSelfFirst() {
        addUser({ id: "self", name: "Self", self: true, stageAppearanceTime: 2 })
        addUser({ id: "ann", name: "Ann", stageAppearanceTime: 1 })
        const speakerView = make(speakerViewComponent)
        compare(ids(speakerView), ["ann", "self"])
        selfFirst.value = true
        compare(ids(speakerView), ["self", "ann"])
    }

    // The raised hands of the self user's subroom, with and without the self user's own.
    function test_raisedHands() {
        addUser({ id: "self", name: "Self", self: true, handState: raised, handStateChangeTime: 2 })
        addUser({ id: "ann", name: "Ann", handState: raised, handStateChangeTime: 1 })
        addUser({ id: "bob", name: "Bob" })
        addUser({ id: "eve", name: "Eve", subroomId: "group-2", handState: raised })
        const all = make(raisedAllComponent)
        const others = make(raisedWithoutSelfComponent)
        compare(all.raisedHandCount, 2)
        compare(ids(all).sort(), ["ann", "self"])
        compare(ids(others), ["ann"])
        // Moving into the other group follows the self user there.
        addUser({ id: "self", name: "Self", self: true, subroomId: "group-2" })
        compare(ids(all), ["eve"])
    }

    function test_waitingSubrooms() {
        const subrooms = make(waitingSubroomsComponent)
        compare(subrooms.sourceModel, app.waitingUserSubroomModel)
        compare(subrooms.size, 0)
    }
}
