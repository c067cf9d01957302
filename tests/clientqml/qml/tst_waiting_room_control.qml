import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Models
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Views.Stage
import KorvantaTest

// The moderators' admit list over real waiting participants: who "Select all" picks, how the
// selection follows people's states and departures, admitting (the selection empties whatever the
// platform answers), the waiting room's switch and order; and the waiting person's information
// block at its size steps.
TestCase {
    id: testCase
    name: "WaitingRoomControl"
    width: 800
    height: 700
    visible: true
    when: windowShown

    QtObject {
        id: app
        property QtObject waitingNonAdminProxyModel: waitingUsers
        property QtObject helpers: null
        property QtObject dialogUserContext: null
        property QtObject waitingUserSubroomProxyModel: null
        property QtObject selfUser: null
        property QtObject waitingUserSubroomModel: QtObject {
            id: waitingGroups
            signal usersChanged()
            property var assignment: ({})
            function getUsersForSubroomId(subroomId) {
                return assignment[subroomId] !== undefined ? assignment[subroomId] : null
            }
        }
        property QtObject currentRoom: QtObject {
            property string name: "<b>Demo</b> room"
        }
    }

    UserProxyModelWaitingNonAdmin {
        id: waitingUsers
    }

    // The client service as the list sees it: the switch, the note and the moves it asks for.
    QtObject {
        id: fakeClientService
        property bool waitingRoomEnabled: true
        property string waitingRoomWelcomeNote: ""
        property bool acceptMoves: true
        property var moves: []
        function moveUsersToLobby(ids) {
            moves = moves.concat([ids])
            return acceptMoves
        }
    }

    Item {
        id: holder
        width: 400
        height: 600
    }

    Component {
        id: admitComponent
        ListSubViewWaitingUserAdmit {
            active: true
            clientService: fakeClientService
        }
    }

    Component {
        id: infoComponent
        Item {
            property alias info: info
            WaitingViewInfo {
                id: info
            }
        }
    }

    Component {
        id: controlsComponent
        ListItemWaitingUserAdmitControls {
            width: 360
            clientService: fakeClientService
        }
    }

    Component {
        id: dialogComponent
        DialogWaitingRoomContext {
            model: waitingUsers
        }
    }

    Component {
        id: customizeComponent
        ListSubViewWaitingRoomCustomize {
            active: true
            clientService: fakeClientService
        }
    }

    Component {
        id: joinComponent
        ListSubViewWaitingUserJoin {
            active: true
            clientService: fakeClientService
        }
    }

    Component {
        id: waitingLayoutComponent
        StageLayoutWaitingView {
            width: 900
            height: 500
        }
    }

    function init() {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeClientService.waitingRoomEnabled = true
        fakeClientService.waitingRoomWelcomeNote = ""
        fakeClientService.acceptMoves = true
        fakeClientService.moves = []
        waitingUsers.sortType = UserSortProxyModel.SortStageAppearanceTime
        waitingGroups.assignment = {}
    }

    function waitUser(id, state) {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: id, name: "Name " + id, inWaitingRoom: true,
                                                              subroomId: "wait-" + id,
                                                              state: state, stageAppearanceTime: 100 + id.length,
                                                              audioAllowed: true, videoAllowed: true }))
    }

    // Waiting people in the given states, ids u0, u1, ...; the list once its rows are there.
    function makeList(states) {
        for (let i = 0; i < states.length; ++i)
            waitUser("u" + i, states[i])
        tryCompare(waitingUsers, "size", states.length)
        const list = createTemporaryObject(admitComponent, holder)
        verify(list)
        tryCompare(list, "status", Loader.Ready)
        return list
    }

    function test_selectAll_data() {
        return [
            { tag: "connected and on break are picked, updating and timed out skipped",
              states: [UserState.Connected, UserState.OnBreak, UserState.Updating, UserState.TimedOut],
              picked: ["u0", "u1"], allSelected: false },
            { tag: "everyone admissible", states: [UserState.Connected, UserState.Connected],
              picked: ["u0", "u1"], allSelected: true },
            { tag: "nobody admissible", states: [UserState.Updating, UserState.UserError],
              picked: [], allSelected: false },
        ]
    }

    function test_selectAll(data) {
        const list = makeList(data.states)
        list.toggleSelectAll()
        compare(list.selectedIds.slice().sort(), data.picked)
        compare(list.allSelected, data.allSelected)
        const selectAll = findChild(list, "waitingUserSelectAll")
        verify(selectAll)
        compare(selectAll.checked, data.allSelected)
        // Once checked, "Select all" empties the selection; otherwise it adds nobody twice.
        list.toggleSelectAll()
        compare(list.selectedIds.slice().sort(), data.allSelected ? [] : data.picked)
    }

    function test_selectionFollowsState_data() {
        return [
            { tag: "goes on break: kept", next: UserState.OnBreak, kept: true },
            { tag: "times out: dropped", next: UserState.TimedOut, kept: false },
            { tag: "updating: dropped", next: UserState.Updating, kept: false },
            { tag: "leaves the waiting room: dropped", next: -1, kept: false },
        ]
    }

    function test_selectionFollowsState(data) {
        const list = makeList([UserState.Connected, UserState.Connected])
        list.toggleChecked(App.userModel.getUserById("u0"))
        list.toggleChecked(App.userModel.getUserById("u1"))
        compare(list.selectedIds, ["u0", "u1"])
        if (data.next < 0)
            KorvantaTestHelper.removeUser(App.userModel, "u0")
        else
            waitUser("u0", data.next)
        tryCompare(list, "selectedIds", data.kept ? ["u0", "u1"] : ["u1"])
    }

    function test_rowChecksAndAdmit() {
        const list = makeList([UserState.Connected, UserState.Updating])
        const row = findChild(list, "waitingUser_u0")
        const blocked = findChild(list, "waitingUser_u1")
        verify(row && blocked)
        verify(row.checkable)
        verify(!blocked.checkable)
        verify(!findChild(blocked, "buttonAdmitWaitingUser").enabled)
        // An interaction on a person who cannot be admitted changes nothing.
        blocked.handleInteraction(null)
        compare(list.selectedIds, [])
        row.handleInteraction(null)
        compare(list.selectedIds, ["u0"])
        verify(row.checked)
        row.handleInteraction(null)
        compare(list.selectedIds, [])
        // The row's own Admit button moves that person only.
        findChild(row, "buttonAdmitWaitingUser").clicked()
        compare(fakeClientService.moves, [["u0"]])
    }

    // A person with someone else in their waiting group is marked as being looked after.
    function test_supportSessionMark() {
        waitingGroups.assignment = { "wait-u0": ["u0", "helper"], "wait-u1": ["u1"] }
        const list = makeList([UserState.Connected, UserState.Connected])
        const marks = [0, 1].map(function (i) {
            return findChild(findChild(list, "waitingUser_u" + i), "waitingUserSupportIndicator").visible
        })
        compare(marks, [true, false])
    }

    function test_admitSelectedEmptiesTheSelection_data() {
        return [
            { tag: "platform accepts", accept: true },
            { tag: "platform refuses", accept: false },
        ]
    }

    function test_admitSelectedEmptiesTheSelection(data) {
        fakeClientService.acceptMoves = data.accept
        const list = makeList([UserState.Connected, UserState.OnBreak, UserState.Connected])
        const button = findChild(list, "buttonAdmitSelected")
        verify(button)
        verify(!button.enabled)
        list.toggleChecked(App.userModel.getUserById("u2"))
        list.toggleChecked(App.userModel.getUserById("u1"))
        verify(button.enabled)
        button.clicked()
        compare(fakeClientService.moves, [["u2", "u1"]])
        compare(list.selectedIds, [])
        verify(!button.enabled)
    }

    function test_emptyState_data() {
        return [
            { tag: "waiting room on", enabled: true, title: "tr_waiting_room_empty_enabled_title",
              description: "tr_waiting_room_empty_enabled_description" },
            { tag: "waiting room off", enabled: false, title: "tr_waiting_room_empty_disabled_title",
              description: "tr_waiting_room_empty_disabled_description" },
        ]
    }

    function test_emptyState(data) {
        fakeClientService.waitingRoomEnabled = data.enabled
        const list = makeList([])
        compare(list.emptyStateTitle, I18n.dTr("waitingroom", data.title))
        compare(list.emptyStateDescription, I18n.dTr("waitingroom", data.description))
        verify(findChild(list, "waitingUserAdmitEmptyState").visible)
        verify(!findChild(list, "headerWaitingUserAdmit").visible)
        verify(findChild(list, "footerWaitingRoomAdmit").visible)
        verify(!list.allSelected)
    }

    function test_switchRowTogglesTheWaitingRoom() {
        const row = createTemporaryObject(controlsComponent, holder)
        verify(row.checked)
        mouseClick(row, 20, row.height / 2)
        compare(fakeClientService.waitingRoomEnabled, false)
        verify(!row.checked)
        verify(!row.boldLabel)
        mouseClick(row, 20, row.height / 2)
        compare(fakeClientService.waitingRoomEnabled, true)
    }

    function test_sortEntries() {
        const dialog = createTemporaryObject(dialogComponent, holder)
        const byName = findChild(dialog, "waitingRoomSortName")
        const byArrival = findChild(dialog, "waitingRoomSortArrival")
        verify(byName && byArrival)
        verify(byArrival.checked && !byName.checked)
        byName.clicked(null)
        compare(waitingUsers.sortType, UserSortProxyModel.SortName)
        verify(byName.checked && !byArrival.checked)
    }

    function test_waitingInfoSizes_data() {
        return [
            { tag: "250 high: smallest set", width: 600, height: 250, title: DesignTokens.sizeFontMedium,
              room: DesignTokens.sizeFontLarge, description: DesignTokens.sizeFontMedium,
              note: DesignTokens.sizeFontMedium, margin: DesignTokens.sizeSpacingSmall,
              indicator: DesignTokens.sizeIconSmall },
            { tag: "300 high: medium set", width: 600, height: 300, title: DesignTokens.sizeFontLarge,
              room: DesignTokens.sizeFontXLarge, description: DesignTokens.sizeFontLarge,
              note: DesignTokens.sizeFontMedium, margin: DesignTokens.sizeSpacingLarge,
              indicator: DesignTokens.sizeIconMedium },
            { tag: "400 high: full set", width: 600, height: 400, title: DesignTokens.sizeFontXLarge,
              room: DesignTokens.sizeFontXxLarge, description: DesignTokens.sizeFontXLarge,
              note: DesignTokens.sizeFontLarge, margin: DesignTokens.sizeSpacingLarge,
              indicator: DesignTokens.sizeIconMedium },
            { tag: "400 high, 480 wide: medium margin", width: 480, height: 400, title: DesignTokens.sizeFontXLarge,
              room: DesignTokens.sizeFontXxLarge, description: DesignTokens.sizeFontXLarge,
              note: DesignTokens.sizeFontLarge, margin: DesignTokens.sizeSpacingMedium,
              indicator: DesignTokens.sizeIconMedium },
        ]
    }

    function test_waitingInfoSizes(data) {
        fakeClientService.waitingRoomWelcomeNote = "Welcome"
        const cell = createTemporaryObject(infoComponent, holder, { width: data.width, height: data.height })
        const info = cell.info
        info.customMessageText = "Welcome"
        compare(findChild(info, "waitingViewInfoTitle").size, data.title)
        compare(findChild(info, "waitingViewInfoRoomName").size, data.room)
        compare(findChild(info, "waitingViewInfoDescription").size, data.description)
        compare(findChild(info, "waitingViewInfoNote").font.pixelSize, data.note)
        compare(findChild(info, "waitingViewInfoBusyIndicator").width, data.indicator)
        compare(findChild(info, "waitingViewInfoFlickable").anchors.leftMargin, data.margin)
    }

    function test_waitingInfoTexts() {
        const cell = createTemporaryObject(infoComponent, holder, { width: 400, height: 400 })
        const info = cell.info
        // The room's name is shown as it is written, never as markup.
        const roomName = findChild(info, "waitingViewInfoRoomName")
        compare(roomName.text, "<b>Demo</b> room")
        compare(roomName.textFormat, Text.PlainText)
        const note = findChild(info, "waitingViewInfoNote")
        verify(!note.visible)
        info.customMessageText = "<img src=\"http://127.0.0.1:1/x.png\"> Back soon"
        verify(note.visible)
        compare(note.textFormat, TextEdit.PlainText)
        // The description wraps beside the indicator rather than leaving the block.
        const row = findChild(info, "waitingViewInfoDescriptionRow")
        verify(row.width <= findChild(info, "waitingViewInfoFlickable").width + 0.5)
    }

    // The preview shows what is being typed, the placeholder while the editor is empty; saving
    // writes the note.
    function test_noteEditorPreview() {
        const view = createTemporaryObject(customizeComponent, holder)
        tryCompare(view, "status", Loader.Ready)
        const editor = findChild(view, "waitingRoomWelcomeNoteEditor")
        const preview = findChild(view, "waitingRoomNotePreview")
        verify(editor && preview)
        compare(editor.maxCharactersCount, 300)
        compare(preview.height, 240)
        compare(preview.customMessageText, I18n.dTr("waitingroom", "tr_preview_welcome_note_placeholder"))
        findChild(editor, "textUpdateField").input.text = "Back in five minutes"
        compare(preview.customMessageText, "Back in five minutes")
        editor.save("Back in five minutes")
        compare(fakeClientService.waitingRoomWelcomeNote, "Back in five minutes")
    }

    function test_joinViewEmptyState_data() {
        return [
            { tag: "waiting room on", enabled: true, title: "tr_waiting_room_join_empty_title",
              description: "tr_waiting_room_join_empty_description" },
            { tag: "waiting room off", enabled: false, title: "tr_waiting_room_empty_disabled_title",
              description: "tr_waiting_room_empty_disabled_description" },
        ]
    }

    function test_joinViewEmptyState(data) {
        fakeClientService.waitingRoomEnabled = data.enabled
        const view = createTemporaryObject(joinComponent, holder)
        tryCompare(view, "status", Loader.Ready)
        verify(view.empty)
        compare(view.emptyStateTitle, I18n.dTr("waitingroom", data.title))
        compare(view.emptyStateDescription, I18n.dTr("waitingroom", data.description))
        verify(findChild(view, "waitingUserJoinEmptyState").visible)
        verify(!findChild(view, "waitingUserJoinList").visible)
    }

    // The waiting stage shows the block in its information cell, filling it.
    function test_waitingLayoutHoldsTheBlock() {
        const layout = createTemporaryObject(waitingLayoutComponent, holder)
        tryCompare(layout, "status", Loader.Ready)
        const cell = findChild(layout, "stageLayoutWaitingInfoCell")
        const info = findChild(layout, "waitingViewInfo")
        verify(cell && info)
        compare(info.parent, cell)
        tryVerify(function () { return cell.width > 0 && info.width === cell.width && info.height === cell.height })
    }
}
