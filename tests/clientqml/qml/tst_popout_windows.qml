import QtQuick
import QtQuick.Window
import QtTest
import qtvexo 1.0
import Quintel
import KorvantaTest 1.0
import Korvanta
import Korvanta.Components
import Korvanta.Settings

// The pop-out windows: the generic loader's open, close and user close, the shared-content
// window's flags, title, first showing and its stored geometry, and a user's screen window.
TestCase {
    id: testCase
    name: "PopoutWindows"
    when: windowShown

    QtObject {
        id: app
        property color color: "#123456"
        readonly property DynSettingsApp settings: DynSettingsApp {}
        property QtObject userMediaSelector: QtObject {
            property QtObject selectedUser: null
        }
        property QtObject video: QtObject {
            property real faceVideoAspectRatio: 16 / 9
            property bool mediaShareInputEnabled: false
        }
        property QtObject helpers: QtObject {
            property bool allowPopout: true
            function userCanBePoppedOut(user) { return allowPopout && !!user && !user.self }
        }
        property QtObject uiFeatureAccessManager: QtObject {
            property bool featureRoomSubroomsListAvailable: true
            property bool featureTranscriptionAvailable: true
            property bool selfUserIsConnected: true
        }
        property int redraws: 0
        function requestUpdate() { redraws += 1 }
        signal hidePopoutMediaView
    }

    Component {
        id: loaderComponent
        WindowPopoutContentLoader {
            windowTitle: "Notes"
            content: Component { Rectangle { objectName: "popoutContent"; color: "red" } }
        }
    }
    Component { id: mediaWindowComponent; MediaPopoutWindow {} }
    Component { id: mediaVideoComponent; WindowMediaVideo {} }
    Component { id: faceVideoComponent; WindowFaceVideo {} }
    Component { id: popoutWindowsComponent; PopoutWindows {} }
    Component { id: spyComponent; SignalSpy {} }

    function cleanup() {
        KorvantaTestHelper.clearUsers(App.userModel)
        app.settings.mediaWindowRect.value = Qt.rect(0, 0, 0, 0)
        app.settings.mediaWindowPoppedOut.value = false
        app.userMediaSelector.selectedUser = null
        app.helpers.allowPopout = true
    }

    function screenArea() {
        const geometry = QuintelUtils.primaryScreen.availableGeometry
        return Qt.rect(geometry.x, geometry.y, geometry.width, geometry.height)
    }

    function onScreen(window) {
        const area = screenArea()
        return window.x >= area.x && window.y >= area.y && window.x + window.width <= area.x + area.width
                && window.y + window.height <= area.y + area.height
    }

    // open() loads a pop-out window with the given title, colour and minimum size; the user's close
    // unloads it and asks the main window to redraw; toggle() opens and closes.
    function test_loaderOpenAndClose() {
        const loader = createTemporaryObject(loaderComponent, testCase, { topmost: true })
        verify(!loader.isOpen)
        loader.open()
        tryVerify(function () { return loader.isOpen })
        const window = loader.window
        compare(window.windowType, QuintelWindow.Popout)
        compare(window.title, "Notes")
        verify(window.windowFlagStaysOnTop)
        compare(window.minimumWidth, 264)
        compare(window.minimumHeight, 198)
        verify(Qt.colorEqual(window.color, "#123456"))
        verify(findChild(window.contentItem, "popoutContent"))
        tryVerify(function () { return window.visible })

        const closingSpy = createTemporaryObject(spyComponent, testCase, { target: loader, signalName: "closing" })
        const redrawsBefore = app.redraws
        window.close()
        compare(closingSpy.count, 1)
        tryVerify(function () { return !loader.isOpen })
        verify(app.redraws > redrawsBefore)

        loader.toggle()
        tryVerify(function () { return loader.isOpen })
        verify(loader.window.windowFlagStaysOnTop)
        loader.toggle()
        tryVerify(function () { return !loader.isOpen })
    }

    // A loader bound through show opens and closes with it.
    function test_loaderShow() {
        const loader = createTemporaryObject(loaderComponent, testCase)
        loader.show = true
        tryVerify(function () { return loader.isOpen })
        verify(!loader.window.windowFlagStaysOnTop)
        loader.show = false
        tryVerify(function () { return !loader.isOpen })
    }

    // The shared-content window shows at once, as a pop-out that is not kept on top, titled with
    // the sharer's name or the notice that nothing is shared; closing it puts the content back.
    function test_mediaWindowFlagsAndTitle() {
        addSharer()
        app.settings.mediaWindowPoppedOut.value = true
        const window = createTemporaryObject(mediaWindowComponent, testCase)
        verify(window)
        tryVerify(function () { return window.visible })
        compare(window.windowType, QuintelWindow.Popout)
        verify(!window.windowFlagStaysOnTop)
        compare(window.minimumWidth, 480)
        compare(window.minimumHeight, 320)
        compare(window.title, "No media shared")
        app.userMediaSelector.selectedUser = App.userModel.getUserById("ann")
        compare(window.title, "Screen share \u2013 Ann")
        verify(onScreen(window))
        window.close()
        compare(app.settings.mediaWindowPoppedOut.value, false)

        // The main window's request to hide it closes it the same way.
        app.settings.mediaWindowPoppedOut.value = true
        const again = createTemporaryObject(mediaWindowComponent, testCase)
        tryVerify(function () { return again.visible })
        app.hidePopoutMediaView()
        tryVerify(function () { return !again.visible })
        compare(app.settings.mediaWindowPoppedOut.value, false)
    }

    function addSharer() {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", name: "Self", self: true,
                                                               subroomId: "lobby", audioAllowed: true }))
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "ann", name: "Ann", subroomId: "lobby",
                                                               audioAllowed: true, screenStream: true }))
    }

    function test_mediaWindowBadGeometry_data() {
        return [
            { tag: "off screen", rect: Qt.rect(-30000, -30000, 640, 480) },
            { tag: "empty", rect: Qt.rect(100, 100, 0, 0) },
            { tag: "NaN", rect: Qt.rect(NaN, NaN, NaN, NaN) },
        ]
    }

    // A stored geometry that is off every screen, empty or not a number gives the default place,
    // on the screen, with a log record.
    function test_mediaWindowBadGeometry(data) {
        app.settings.mediaWindowRect.value = data.rect
        ignoreWarning(/stored window geometry is not usable, using the default/)
        const window = createTemporaryObject(mediaWindowComponent, testCase)
        tryVerify(function () { return window.visible })
        verify(window.width >= 480 && window.height >= 320, window.width + "x" + window.height)
        verify(onScreen(window), "at " + window.x + "," + window.y)
    }

    // A good stored geometry is used as it is.
    function test_mediaWindowStoredGeometry() {
        const area = screenArea()
        const stored = Qt.rect(area.x + 40, area.y + 30, 600, 400)
        app.settings.mediaWindowRect.value = stored
        const window = createTemporaryObject(mediaWindowComponent, testCase)
        tryVerify(function () { return window.visible })
        compare(Qt.rect(window.x, window.y, window.width, window.height), stored)
    }

    // A user's screen window follows the user's flag, is titled with the name, and closing it or
    // the sharer moving to another subroom clears the flag.
    function test_userScreenWindow() {
        addSharer()
        const ann = App.userModel.getUserById("ann")
        const loader = createTemporaryObject(mediaVideoComponent, testCase, { user: ann })
        verify(!loader.isOpen)
        ann.mediaVideoPoppedOut = true
        tryVerify(function () { return loader.isOpen })
        compare(loader.window.title, "Screen share \u2013 Ann")
        compare(loader.window.windowType, QuintelWindow.Popout)
        loader.window.close()
        compare(ann.mediaVideoPoppedOut, false)
        tryVerify(function () { return !loader.isOpen })

        ann.mediaVideoPoppedOut = true
        tryVerify(function () { return loader.isOpen })
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "ann", name: "Ann", subroomId: "group-2",
                                                               audioAllowed: true, screenStream: true }))
        compare(ann.mediaVideoPoppedOut, false)
        tryVerify(function () { return !loader.isOpen })
    }

    // A user's camera window is titled with the name and follows the flag while the user may be
    // popped out; losing that right or leaving the subroom clears the flag.
    function test_userFaceWindow() {
        addSharer()
        const ann = App.userModel.getUserById("ann")
        const loader = createTemporaryObject(faceVideoComponent, testCase, { user: ann })
        ann.faceVideoPoppedOut = true
        tryVerify(function () { return loader.isOpen })
        compare(loader.window.title, "Ann")
        app.helpers.allowPopout = false
        tryVerify(function () { return !loader.isOpen })
        compare(ann.faceVideoPoppedOut, false)

        app.helpers.allowPopout = true
        ann.faceVideoPoppedOut = true
        tryVerify(function () { return loader.isOpen })
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "ann", name: "Ann", subroomId: "group-2",
                                                               audioAllowed: true, screenStream: true }))
        compare(ann.faceVideoPoppedOut, false)
        tryVerify(function () { return !loader.isOpen })
    }

    // The side panels' windows belong to the stage; the developer windows to no view state, kept
    // on top and titled. Opening the current-room or transcription window shows that panel in the
    // windows' own panel manager.
    function test_popoutWindowsDeclared() {
        const windows = createTemporaryObject(popoutWindowsComponent, testCase)
        for (const name of ["chat", "currentRoom", "roomList", "settings", "toolbox", "transcription"]) {
            compare(windows[name].limitToAppState, AppState.Stage, name)
            verify(!windows[name].enableKeyboardControl, name)
            verify(!windows[name].isOpen, name)
        }
        compare(windows.developerSettings.limitToAppState, -1)
        verify(windows.developerSettings.topmost)
        compare(windows.developerSettings.windowTitle, "Developer Settings")
        compare(windows.developerSettings.windowWidth, 600)
        compare(windows.developerSettings.windowHeight, 800)
        verify(windows.uiTestbench.topmost)
        compare(windows.uiTestbench.windowTitle, "UI Testbench")

        windows.currentRoom.open()
        tryVerify(function () { return windows.currentRoom.isOpen })
        compare(windows.contentPanelManager.contentType, ContentPanelManager.ContentPanel.RoomSubrooms)
        compare(windows.currentRoom.window.minimumWidth, 264)
        // The transcription's window opened beside it leaves the participants where they are.
        windows.transcription.open()
        tryVerify(function () { return windows.transcription.isOpen })
        compare(windows.transcriptionPanelManager.contentType, ContentPanelManager.ContentPanel.Transcription)
        compare(windows.contentPanelManager.contentType, ContentPanelManager.ContentPanel.RoomSubrooms)
        verify(windows.transcriptionPanelManager !== windows.contentPanelManager)
        windows.currentRoom.close()
        windows.transcription.close()
        tryVerify(function () { return !windows.transcription.isOpen && !windows.currentRoom.isOpen })
    }

    function test_sidebarWindowsHoldTheirPanels_data() {
        return [
            { tag: "chat", panel: "popoutPanelChat", title: "Group chat", inner: "popoutGroupChat", manager: "" },
            { tag: "currentRoom", panel: "popoutPanelCurrentRoom", title: "", inner: "", manager: "contentPanelManager" },
            { tag: "roomList", panel: "popoutPanelRoomList", title: "Rooms", inner: "", manager: "" },
            { tag: "toolbox", panel: "popoutPanelToolbox", title: "Toolbox", inner: "panelSidebarToolbox", manager: "" },
            { tag: "transcription", panel: "popoutPanelTranscription", title: "", inner: "",
              manager: "transcriptionPanelManager" },
            { tag: "settings", panel: "popoutPanelSettings", title: "Settings", inner: "listSubViewSettings",
              manager: "" },
        ]
    }

    // Each side panel's window holds that panel, square-cornered; the two-panel ones follow the
    // windows' own panel manager, not the stage's.
    function test_sidebarWindowsHoldTheirPanels(data) {
        const windows = createTemporaryObject(popoutWindowsComponent, testCase)
        const loader = windows[data.tag]
        loader.open()
        tryVerify(function () { return loader.isOpen })
        const panel = findChild(loader.window.contentItem, data.panel)
        verify(panel, data.panel)
        compare(panel.radius, 0)
        if (data.title !== "")
            compare(panel.title, data.title)
        if (data.manager !== "")
            compare(panel.contentPanelManager, windows[data.manager])
        if (data.inner !== "")
            tryVerify(function () { return findChild(loader.window.contentItem, data.inner) !== null }, 5000, data.inner)
        loader.close()
        tryVerify(function () { return !loader.isOpen })
    }
}
