import QtQuick
import QtTest
import qtvexo
import Quintel
import Korvanta.Components
import KorvantaTest

// The directory search and a room's details: the search starts at the second character, never
// lists the own person, departments or meeting rooms, shows a typed text literally; a tab whose
// right is withdrawn gives way to the groups; the back key leads from the details to the search
// and from there out of the dialog.
TestCase {
    id: testCase
    name: "RoomDetailsSearch"
    width: 800
    height: 700
    visible: true
    when: windowShown

    // The main window's pieces the dialogs read.
    QtObject {
        id: app
        property bool denseLayout: false
        property QtObject currentPlatformRoom: null
        property QtObject helpers: QtObject {
            id: helpers
            property bool mayEdit: true
            function userCanEditRoom(room) { return mayEdit && !!room && room.isStaticRoom }
        }
        function getSubroomName(subroom, room) { return subroom ? subroom.name : "" }
    }

    QtObject {
        id: serviceStandIn
        property bool loggedIn: true
        property string roomId: ""
        property string subroomId: ""
        property bool connected: false
        property QtObject backendPermissions: QtObject {
            id: permissions
            property bool canReadUserNames: true
            property bool roomAdmin: false
        }
        function joinRoom(roomId, subroomId) {}
    }

    readonly property QtObject platform: App.platformManager

    Component {
        id: searchComponent
        ContentPlatformSearch {
            width: 560
            clientService: serviceStandIn
            platformManager: testCase.platform
        }
    }

    Component {
        id: searchDialogComponent
        DialogPlatformSearch {
            clientService: serviceStandIn
            platformManager: testCase.platform
        }
    }

    Component {
        id: roomDialogComponent
        DialogRoomDetail {
            clientService: serviceStandIn
            platformManager: testCase.platform
        }
    }

    function initTestCase() {
        verify(KorvantaDirectoryFeed.updateRooms(platform.roomModel, [
            { id: "dept", name: "Alpine Department", type: "department" },
            { id: "r-alpha", name: "Alpine Hall", parentId: "dept", subrooms: [{ id: "g1", name: "North" }] },
            { id: "r-beta", name: "Beta Lounge", parentId: "dept" },
            { id: "m-alpine", name: "Alpine Meeting", type: "meeting" },
            { id: "r-markup", name: "<b>Bold</b> Room" },
        ]))
        verify(KorvantaDirectoryFeed.updateUsers(platform.userModel, [
            { id: "ada", name: "Ada Alpine", city: "Bern", rooms: [{ roomId: "r-alpha" }] },
            { id: "alan", name: "Alan Alpine", city: "Basel", rooms: [{ roomId: "r-alpha", subroomId: "g1" }] },
            { id: "bea", name: "Bea Brook", city: "Alpnach", rooms: [{ roomId: "r-beta" }] },
        ]))
        KorvantaDirectoryFeed.setSelfUserId(platform.userModel, "ada")
        tryVerify(() => platform.roomModel.rowCount() >= 5)
    }

    function init() {
        serviceStandIn.loggedIn = true
        permissions.canReadUserNames = true
        helpers.mayEdit = true
    }

    function names(block, property) {
        const result = []
        for (let i = 0; i < block.repeater.count; ++i) {
            const row = block.repeater.itemAt(i)
            result.push(property === "user" ? row.platformUser.name : row.room.name)
        }
        return result.sort()
    }

    function room(id) {
        const model = platform.roomModel
        for (let i = 0; i < model.rowCount(); ++i) {
            const candidate = model.data(model.index(i, 0))
            if (candidate && candidate.id === id)
                return candidate
        }
        return null
    }

    // What is typed against what is searched and found.
    function test_searchResults_data() {
        return [
            { tag: "one character", text: "A", search: "", state: "search_empty", users: [], rooms: [] },
            { tag: "two characters", text: "Al", search: "Al", state: "results",
              users: ["Alan Alpine", "Bea Brook"], rooms: ["Alpine Hall"] },
            { tag: "word start of the city", text: "Alpn", search: "Alpn", state: "results",
              users: ["Bea Brook"], rooms: [] },
            { tag: "only the own person matches", text: "Ada", search: "Ada", state: "no_result",
              users: [], rooms: [] },
            { tag: "only a department and a meeting room match", text: "Alpine Dep", search: "Alpine Dep",
              state: "no_result", users: [], rooms: [] },
            { tag: "two words", text: "be lo", search: "be lo", state: "results", users: [], rooms: ["Beta Lounge"] },
        ]
    }

    function test_searchResults(data) {
        const search = createTemporaryObject(searchComponent, testCase)
        verify(search)
        search.searchInput.text = data.text
        compare(search.searchString, data.search)
        tryCompare(search, "state", data.state)
        const users = findChild(search, "platformSearchUsers")
        const rooms = findChild(search, "platformSearchRooms")
        tryCompare(users.repeater, "count", data.users.length)
        tryCompare(rooms.repeater, "count", data.rooms.length)
        compare(names(users, "user"), data.users)
        compare(names(rooms, "room"), data.rooms)
        compare(users.visible, data.users.length > 0)
        compare(rooms.visible, data.rooms.length > 0)
        // Headings only with a search string.
        compare(users.showHeading, data.search !== "")
        compare(rooms.showHeading, data.search !== "")
        compare(findChild(search, "platformSearchDividerUsersRooms").visible, data.users.length > 0 && data.rooms.length > 0)
        tryCompare(findChild(search, "platformSearchClearButton"), "visible", data.search !== "")
    }

    // A typed text goes into the styled no-result line with its markup characters as entities.
    function test_noResultShowsTheTextLiterally_data() {
        return [
            { tag: "angle bracket and ampersand", text: "<&", shown: "&lt;&amp;" },
            { tag: "a tag", text: "<img src=\"http://127.0.0.1:1/x.png\">", shown: "&lt;img src=\"http://127.0.0.1:1/x.png\"&gt;" },
            { tag: "an entity", text: "&amp;zz", shown: "&amp;amp;zz" },
        ]
    }

    function test_noResultShowsTheTextLiterally(data) {
        const search = createTemporaryObject(searchComponent, testCase)
        search.searchInput.text = data.text
        tryCompare(search, "state", "no_result")
        const line = findChild(search, "infoEmptyStateText")
        compare(line.textFormat, Text.StyledText)
        compare(line.text, "No results found for <b>" + data.shown + "</b>.")
    }

    function test_emptyAndLoggedOutStates() {
        const search = createTemporaryObject(searchComponent, testCase)
        const line = findChild(search, "infoEmptyStateText")
        compare(search.state, "search_empty")
        compare(line.text, "Search for users and rooms")
        serviceStandIn.loggedIn = false
        compare(search.state, "not_logged_in")
        compare(findChild(search, "platformSearchHeader").enabled, false)
        compare(line.text, "You have to be logged in to use the search across rooms.")
        compare(line.textFormat, Text.PlainText)
        // The search text does not matter while logged out.
        search.searchInput.text = "Al"
        compare(search.state, "not_logged_in")
    }

    function test_clearEmptiesTheField() {
        const search = createTemporaryObject(searchComponent, testCase)
        search.searchInput.text = "Al"
        const clear = findChild(search, "platformSearchClearButton")
        tryCompare(clear, "opacity", 1)
        mouseClick(clear)
        compare(search.searchInput.text, "")
        compare(search.searchString, "")
        verify(search.searchInput.input.activeFocus)
    }

    // The shown tab against the right that is then withdrawn.
    function test_tabFallsBackOnLostRights_data() {
        return [
            { tag: "participants lose the names", tab: ContentRoomDetail.ContentType.Userlist, withdraw: "names",
              after: ContentRoomDetail.ContentType.Subrooms },
            { tag: "management loses the edit right", tab: ContentRoomDetail.ContentType.ManageRoom, withdraw: "edit",
              after: ContentRoomDetail.ContentType.Subrooms },
            { tag: "participants keep on a lost edit right", tab: ContentRoomDetail.ContentType.Userlist,
              withdraw: "edit", after: ContentRoomDetail.ContentType.Userlist },
            { tag: "management keeps on lost names", tab: ContentRoomDetail.ContentType.ManageRoom,
              withdraw: "names", after: ContentRoomDetail.ContentType.ManageRoom },
        ]
    }

    function test_tabFallsBackOnLostRights(data) {
        const dialog = createTemporaryObject(roomDialogComponent, testCase, { room: room("r-alpha") })
        dialog.openAndShow(data.tab)
        tryVerify(() => dialog.isOpen && findChild(dialog.item, "roomDetailHeader") !== null)
        const header = findChild(dialog.item, "roomDetailHeader")
        const content = findChild(dialog.item, "roomDetailContent")
        compare(dialog.contentType, data.tab)
        compare(header.tabMenu.selectedButton.selected, true)
        if (data.withdraw === "names")
            permissions.canReadUserNames = false
        else
            helpers.mayEdit = false
        tryCompare(dialog, "contentType", data.after)
        compare(content.contentType, data.after)
        compare(findChild(header, "roomDetailTabParticipants").visible, data.withdraw !== "names")
        compare(findChild(header, "roomDetailTabManage").visible, data.withdraw !== "edit")
        dialog.close()
        tryCompare(dialog, "isOpen", false)
    }

    function test_tabWithoutTheRightIsNeverShown() {
        permissions.canReadUserNames = false
        const dialog = createTemporaryObject(roomDialogComponent, testCase, { room: room("r-alpha") })
        dialog.openAndShow(ContentRoomDetail.ContentType.Userlist)
        tryVerify(() => dialog.isOpen && findChild(dialog.item, "roomDetailHeader") !== null)
        tryCompare(dialog, "contentType", ContentRoomDetail.ContentType.Subrooms)
        dialog.close()
        tryCompare(dialog, "isOpen", false)
    }

    function test_roomDetailTabsShowTheRoom() {
        const dialog = createTemporaryObject(roomDialogComponent, testCase, { room: room("r-alpha") })
        dialog.openAndShow(ContentRoomDetail.ContentType.Subrooms)
        tryVerify(() => dialog.isOpen && findChild(dialog.item, "roomDetailSubroomList") !== null)
        const header = findChild(dialog.item, "roomDetailHeader")
        compare(findChild(header, "roomDetailTitle").text, "Alpine Hall")
        const groups = findChild(dialog.item, "roomDetailSubroomList")
        // The lobby and the one named group.
        tryVerify(() => groups.count >= 1)
        // Once the dialog has finished opening it takes the clicks.
        tryVerify(() => dialog.item.isOpen)
        mouseClick(findChild(header, "roomDetailTabParticipants"))
        compare(dialog.contentType, ContentRoomDetail.ContentType.Userlist)
        tryVerify(() => findChild(dialog.item, "roomDetailUserList") !== null)
        const people = findChild(dialog.item, "roomDetailUserList")
        tryCompare(people, "count", 2)
        mouseClick(findChild(header, "roomDetailTabManage"))
        tryVerify(() => findChild(dialog.item, "roomDetailOpenManagementButton") !== null)
        verify(findChild(dialog.item, "roomDetailOpenManagementButton").visible)
        // A room that goes away closes its details.
        dialog.room = null
        tryCompare(dialog, "isOpen", false)
    }

    // The heart shows once the dialog has opened, for static rooms only, and flips the favourite.
    function test_favoriteHeart_data() {
        return [
            { tag: "static room", roomId: "r-alpha", shown: true },
            { tag: "meeting room", roomId: "m-alpine", shown: false },
        ]
    }

    function test_favoriteHeart(data) {
        const theRoom = room(data.roomId)
        verify(theRoom)
        const dialog = createTemporaryObject(roomDialogComponent, testCase, { room: theRoom })
        dialog.openAndShow(ContentRoomDetail.ContentType.Subrooms)
        tryVerify(() => dialog.isOpen && dialog.item.isOpen)
        const header = findChild(dialog.item, "roomDetailHeader")
        tryVerify(() => header.visible && header.height > 0)
        const heart = findChild(header, "roomDetailFavoriteButton")
        verify(heart)
        tryCompare(heart, "visible", data.shown)
        if (!data.shown)
            return
        const before = theRoom.favorite
        const textBefore = heart.text
        try {
            mouseClick(heart)
            compare(theRoom.favorite, !before)
            verify(heart.text !== textBefore)
            mouseClick(heart)
            compare(theRoom.favorite, before)
            compare(heart.text, textBefore)
        } finally {
            theRoom.favorite = before
        }
    }

    function test_markupInARoomNameIsShownLiterally() {
        const dialog = createTemporaryObject(roomDialogComponent, testCase, { room: room("r-markup") })
        dialog.openAndShow(ContentRoomDetail.ContentType.Subrooms)
        tryVerify(() => dialog.isOpen && findChild(dialog.item, "roomDetailTitle") !== null)
        const title = findChild(dialog.item, "roomDetailTitle")
        compare(title.textFormat, Text.PlainText)
        compare(title.text, "<b>Bold</b> Room")
        dialog.close()
        tryCompare(dialog, "isOpen", false)
    }

    function test_backKeyLeadsFromDetailsToSearchAndOut() {
        const dialog = createTemporaryObject(searchDialogComponent, testCase)
        dialog.open()
        tryVerify(() => dialog.isOpen && findChild(dialog.item, "platformSearchContent") !== null)
        const search = findChild(dialog.item, "platformSearchContent")
        search.searchInput.text = "Alpine H"
        const rooms = findChild(search, "platformSearchRooms")
        tryCompare(rooms.repeater, "count", 1)
        // A department or a missing room opens no details.
        search.openRoomDetailsDialog(room("dept"), ContentRoomDetail.ContentType.Subrooms)
        search.openRoomDetailsDialog(null, ContentRoomDetail.ContentType.Subrooms)
        compare(dialog.showsRoomDetails, false)
        rooms.repeater.itemAt(0).moreOptionsButton.clicked()
        compare(dialog.showsRoomDetails, true)
        const header = findChild(dialog.item, "platformSearchDetailHeader")
        tryVerify(() => header.backButton.visible)
        verify(!header.closeButton.visible)
        compare(header.titleText.text, "Alpine Hall")
        // A tab request switches in place.
        header.contentTypeRequested(ContentRoomDetail.ContentType.Userlist)
        compare(findChild(dialog.item, "platformSearchDetailContent").contentType, ContentRoomDetail.ContentType.Userlist)
        keyClick(Qt.Key_Escape)
        compare(dialog.showsRoomDetails, false)
        verify(dialog.isOpen)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "isOpen", false)
        // The query comes back with the next opening.
        dialog.open()
        tryVerify(() => dialog.isOpen && findChild(dialog.item, "platformSearchContent") !== null)
        compare(findChild(dialog.item, "platformSearchContent").searchInput.text, "Alpine H")
        dialog.close()
        tryCompare(dialog, "isOpen", false)
    }
}
