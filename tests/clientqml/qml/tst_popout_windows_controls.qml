import QtQuick
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Korvanta.Components
import Korvanta.Components.Stage
import Korvanta.Components.Stage.SpeakerView
import Korvanta.Models

// The controls that pop shared content out and in and choose what to watch: the pop-out menu at
// a point, the media list items, the display controls' button and the pop-out area's gestures.
TestCase {
    id: testCase
    name: "PopoutWindowsControls"
    width: 600
    height: 400
    visible: true
    when: windowShown

    QtObject {
        id: app
        property bool mediaWindowPoppedOut: false
        property bool allowTopLayerMediaView: false
        property bool displayTopLayerMediaView: false
        property color color: "black"
        property var calls: []
        property QtObject helpers: QtObject {
            function toggleMediaPopOutWindow() { app.calls = app.calls.concat(["popout"]) }
            function toggleTopLayerMediaView() { app.calls = app.calls.concat(["toplayer"]) }
        }
        readonly property UserProxyModelUserMediaSelector userMediaSelectorProxyModel: UserProxyModelUserMediaSelector {}
        readonly property UserSelector userMediaSelector: UserSelector {
            readonly property int mediaCount: app.userMediaSelectorProxyModel.size
            readonly property bool mediaAvailable: mediaCount > 0
            model: app.userMediaSelectorProxyModel
        }
    }

    Component { id: popoutMenuComponent; SelectMenuPopoutContent {} }
    Component { id: listComponent; ListViewMediaSelection {} }
    Component { id: controlsComponent; MediaDisplayControls {} }
    Component { id: layoutControlComponent; SpeakerViewLayoutControl {} }
    Component {
        id: areaHostComponent
        Rectangle {
            width: 400
            height: 300
            color: "grey"
            MediaViewPopoutArea {}
        }
    }

    function init() {
        app.calls = []
        app.mediaWindowPoppedOut = false
        app.allowTopLayerMediaView = false
    }

    function cleanup() {
        KorvantaTestHelper.clearUsers(App.userModel)
    }

    function addSharers() {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", name: "Self", self: true,
                                                               subroomId: "lobby", audioAllowed: true }))
        for (const name of ["Ann", "Bob"])
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: name.toLowerCase(), name: name,
                                                                   subroomId: "lobby", audioAllowed: true,
                                                                   screenStream: true }))
        tryCompare(app.userMediaSelector, "mediaCount", 2)
    }

    // Opened at the target's centre, the menu is anchored at half its width and height and offers
    // to pop out, or to pop in while the content is out; its entry reports the click and closes.
    function test_popoutMenuAtPoint() {
        const target = createTemporaryObject(areaHostComponent, testCase)
        const menu = createTemporaryObject(popoutMenuComponent, testCase)
        const clickedSpy = createTemporaryObject(spyComponent, testCase, { target: menu, signalName: "clicked" })
        menu.openAtPoint(null, Qt.point(1, 1))
        verify(!menu.isOpen)
        menu.openAtPoint(target, Qt.point(200, 150))
        tryVerify(function () { return menu.isOpen })
        compare(menu.dialog.pointMode, true)
        compare(menu.dialog.pointFraction, Qt.point(0.5, 0.5))
        compare(menu.dialog.behavior.attached.target, target)
        const entry = findChild(menu.dialog, "selectMenuPopoutContentEntry")
        verify(entry)
        compare(entry.text, "Pop out")
        entry.clicked(null)
        compare(clickedSpy.count, 1)
        tryVerify(function () { return !menu.isOpen })

        menu.checked = true
        menu.open()
        tryVerify(function () { return menu.isOpen })
        compare(menu.dialog.pointMode, false)
        compare(findChild(menu.dialog, "selectMenuPopoutContentEntry").text, "Pop in")
        // The menu goes with its target.
        target.visible = false
        tryVerify(function () { return !menu.isOpen })
    }

    Component { id: spyComponent; SignalSpy {} }

    function mediaItems(list) {
        const items = []
        for (let i = 0; i < list.children.length; ++i) {
            if (list.children[i].objectName === "listItemMediaShare")
                items.push(list.children[i])
        }
        return items
    }

    // One entry per sharer, checked while watched; a click selects, a double click pops the
    // sharer's screen out and back in.
    function test_mediaSelectionList() {
        addSharers()
        const list = createTemporaryObject(listComponent, testCase, { width: 400 })
        tryVerify(function () { return mediaItems(list).length === 2 })
        const items = mediaItems(list)
        const names = items.map(function (item) { return item.text }).sort()
        compare(names, ["Ann", "Bob"])
        const other = items.filter(function (item) { return item.user !== app.userMediaSelector.selectedUser })[0]
        verify(other)
        verify(!other.checked)
        const spy = createTemporaryObject(spyComponent, testCase, { target: other, signalName: "itemSelected" })
        mouseClick(other)
        compare(spy.count, 1)
        compare(app.userMediaSelector.selectedUser, other.user)
        verify(other.checked)
        compare(findChild(other, "listItemMediaShareSelect").text, "Selected")

        // A double click on the other entry selects it and pops its screen out; another pops it in.
        const first = items.filter(function (item) { return item !== other })[0]
        mouseDoubleClickSequence(first)
        verify(first.user.mediaVideoPoppedOut)
        verify(first.checked)
        verify(!other.user.mediaVideoPoppedOut)
        mouseDoubleClickSequence(first)
        verify(!first.user.mediaVideoPoppedOut)
    }

    // The button reads "Pop out", or "Pop in" while the content is out, and asks the helpers to
    // toggle the window.
    function test_displayControls() {
        const controls = createTemporaryObject(controlsComponent, testCase, { width: 300, height: 200 })
        const button = findChild(controls, "mediaDisplayControlsButton")
        compare(button.text, "Pop out")
        app.mediaWindowPoppedOut = true
        compare(button.text, "Pop in")
        controls.toggle()
        compare(app.calls, ["popout"])
    }

    // A double click pops the content out, or shows it over the window where that is the form; a
    // right click opens the pop-out menu at the click.
    function test_popoutAreaGestures() {
        const host = createTemporaryObject(areaHostComponent, testCase)
        const area = findChild(host, "mediaViewPopoutMouseArea")
        tryVerify(function () { return area !== null })
        mouseDoubleClickSequence(area, 100, 100)
        compare(app.calls, ["popout"])
        app.allowTopLayerMediaView = true
        mouseDoubleClickSequence(area, 100, 100)
        compare(app.calls, ["popout", "toplayer"])

        app.allowTopLayerMediaView = false
        mouseClick(area, 100, 75, Qt.RightButton)
        tryVerify(function () { return area.menu.isOpen })
        compare(area.menu.dialog.pointFraction, Qt.point(0.25, 0.25))
        area.menu.close()
        tryVerify(function () { return !area.menu.isOpen })
    }

    // With two shared media the content side of the layout switch offers the media menu, one
    // entry per sharer; choosing one watches it and closes the menu.
    function test_sharedContentMenu() {
        addSharers()
        const control = createTemporaryObject(layoutControlComponent, testCase)
        const button = findChild(control, "speakerViewSelectSharedContent")
        verify(!button.visible)
        control.layoutType = SpeakerViewLayoutControl.Type.TypeMedia
        verify(button.visible)
        mouseClick(button)
        const menu = findChild(button, "selectMenuMedia")
        tryVerify(function () { return menu.isOpen })
        const entries = []
        const column = menu.menuItems
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].objectName === "listItemMediaShare")
                entries.push(column.children[i])
        }
        compare(entries.length, 2)
        const unselected = entries.filter(function (entry) { return !entry.checked })[0]
        unselected.select()
        compare(app.userMediaSelector.selectedUser, unselected.user)
        tryVerify(function () { return !menu.isOpen })
    }
}
