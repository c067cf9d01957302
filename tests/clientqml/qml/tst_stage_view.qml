import QtQuick
import QtQuick.Window
import QtTest
import qtvexo
import Quintel
import KorvantaTest 1.0
import Korvanta
import Korvanta.Util
import Korvanta.Views

// The stage's frame: the back key, the layout the content shows, the empty-room notice, the
// floating sidebar, the pause of horizontal animations after a width change and the update state
// of the stage's page view.
Item {
    id: root

    Window {
        id: app

        property int activeStageLayout: StageLayout.Layout.GalleryView
        property bool tabletDeviceIsInLandscapeOrientation: false
        property int leaveDialogOpened: 0
        property var pageViews: []
        readonly property ContentPanelManager contentPanelManager: ContentPanelManager {}
        readonly property QtObject dialogLeaveRoom: QtObject {
            function open() {
                app.leaveDialogOpened += 1
            }
        }
        readonly property QtObject userProxyModelStageVideo: QtObject {
            property int size: 0
        }
        readonly property QtObject userMediaSelector: QtObject {
            property bool mediaAvailable: false
        }
        readonly property QtObject settings: QtObject {
            readonly property QtObject hideOnBreakUsers: QtObject {
                property bool value: false
            }
            readonly property QtObject sidebarWidth: QtObject {
                property real value: 360
            }
            readonly property QtObject mediaWindowPoppedOut: QtObject {
                property bool value: false
            }
        }
        readonly property QtObject analytics: QtObject {
            function trackPageView(name, properties, url) {
                app.pageViews = app.pageViews.concat([{ name: name, properties: properties }])
            }
            function trackAppEvent(name, properties) {}
        }
        signal showPopoutMediaView

        width: 1280
        height: 800
        visible: true
    }

    Component {
        id: stageComponent
        StageView {}
    }

    TestCase {
        name: "StageView"
        when: windowShown

        property var stage: null

        function init() {
            app.width = 1280
            app.activeStageLayout = StageLayout.Layout.GalleryView
            app.settings.hideOnBreakUsers.value = false
            app.userMediaSelector.mediaAvailable = false
            app.userProxyModelStageVideo.size = 0
            app.leaveDialogOpened = 0
            app.pageViews = []
            app.contentPanelManager.hideContent()
            stage = createTemporaryObject(stageComponent, app.contentItem)
            verify(stage)
        }

        function item(name) {
            return findChild(stage, name)
        }

        function test_back_closes_a_panel_then_asks_to_leave() {
            app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Settings)
            compare(app.contentPanelManager.contentType, ContentPanelManager.ContentPanel.Settings)
            const first = { accepted: false }
            stage.keyBackPressed(first)
            verify(first.accepted)
            compare(app.contentPanelManager.contentType, ContentPanelManager.ContentPanel.Hidden)
            compare(app.leaveDialogOpened, 0)
            const second = { accepted: false }
            stage.keyBackPressed(second)
            verify(second.accepted)
            compare(app.leaveDialogOpened, 1)
        }

        function test_layout_shown_data() {
            return [
                { tag: "gallery", layout: StageLayout.Layout.GalleryView, hide: false, users: 2, loader: "stageLayoutGalleryLoader" },
                { tag: "speaker", layout: StageLayout.Layout.SpeakerView, hide: false, users: 2, loader: "stageLayoutSpeakerLoader" },
                { tag: "waiting room", layout: StageLayout.Layout.WaitingRoom, hide: true, users: 1, loader: "stageLayoutWaitingLoader" },
                { tag: "empty, break users shown: the grid", layout: StageLayout.Layout.GalleryView, hide: false, users: 0, loader: "stageLayoutGalleryLoader" },
                { tag: "empty, break users hidden: the notice", layout: StageLayout.Layout.SpeakerView, hide: true, users: 0, loader: "stageEmptyNoticeLoader" }
            ]
        }

        function test_layout_shown(data) {
            app.userProxyModelStageVideo.size = data.users
            app.settings.hideOnBreakUsers.value = data.hide
            app.activeStageLayout = data.layout
            const loaders = ["stageLayoutGalleryLoader", "stageLayoutSpeakerLoader", "stageLayoutWaitingLoader",
                             "stageEmptyNoticeLoader"]
            for (const name of loaders)
                compare(item(name).active, name === data.loader, name)
        }

        function test_empty_notice_text_and_shared_media() {
            app.settings.hideOnBreakUsers.value = true
            tryVerify(() => item("stageEmptyNoticeText") !== null)
            compare(item("stageEmptyNoticeText").text, "No one is online right now")
            // Shared media alone keeps the stage occupied.
            app.userMediaSelector.mediaAvailable = true
            verify(!item("stageEmptyNoticeLoader").active)
            verify(item("stageLayoutGalleryLoader").active)
        }

        function test_stray_layout_shows_the_gallery_once() {
            ignoreWarning(/unknown stage layout, showing the gallery: 7/)
            app.activeStageLayout = 7
            verify(item("stageLayoutGalleryLoader").active)
            app.activeStageLayout = StageLayout.Layout.SpeakerView
            app.activeStageLayout = 7
            verify(item("stageLayoutGalleryLoader").active)
        }

        function test_sidebar_floats_on_narrow_windows_data() {
            return [
                { tag: "wide", width: 1280, floats: false },
                { tag: "window minus sidebar at the breakpoint", width: 936, floats: false },
                { tag: "one pixel narrower", width: 935, floats: true }
            ]
        }

        function test_sidebar_floats_on_narrow_windows(data) {
            app.width = data.width
            tryCompare(stage.responsive, "width", data.width)
            compare(stage.responsive.floatingSidebar, data.floats)
        }

        function test_width_change_pauses_horizontal_animations() {
            tryVerify(() => !stage.responsive.disableHorizontalAnimations, 2000)
            app.width = 1100
            tryCompare(stage.responsive, "width", 1100)
            verify(stage.responsive.disableHorizontalAnimations)
            const timer = stage.responsive.widthSettleTimer
            const armedAt = timer.dueAt - timer.span
            compare(timer.span, 200)
            tryVerify(() => !stage.responsive.disableHorizontalAnimations, 2000)
            verify(Date.now() - armedAt >= 200, "the pause lasted " + (Date.now() - armedAt) + " ms")
        }

        function test_popped_out_media_is_stored() {
            app.showPopoutMediaView()
            verify(app.settings.mediaWindowPoppedOut.value)
        }

        function test_update_state_data() {
            return [
                { tag: "failed", status: Updater.Failed, name: "Failed" },
                { tag: "available", status: Updater.UpdateAvailable, name: "Available" },
                { tag: "ready", status: Updater.UpdateReady, name: "Ready" },
                { tag: "skipped", status: Updater.UpdateSkipped, name: "Skipped" },
                { tag: "none", status: Updater.NoUpdateAvailable, name: "NoUpdateAvailable" },
                { tag: "still checking", status: Updater.Checking, name: "<undefined>" },
                { tag: "downloading", status: Updater.Downloading, name: "<undefined>" }
            ]
        }

        function test_update_state(data) {
            compare(stage.updateStateName(data.status), data.name)
        }

        function test_page_view_reported() {
            tryVerify(() => app.pageViews.length === 1)
            compare(app.pageViews[0].name, "StageView")
            verify(app.pageViews[0].properties.UpdateState !== undefined)
        }

        // Where extra windows exist, the stage keeps a camera window and a screen window for
        // every participant; a participant's screen window opens once their flag is set.
        function test_user_popout_windows() {
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: "ann", name: "Ann", subroomId: "lobby",
                                                                   audioAllowed: true, screenStream: true }))
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: "bob", name: "Bob", subroomId: "lobby",
                                                                   audioAllowed: true }))
            const pairs = []
            const collect = function (item) {
                for (let i = 0; i < item.children.length; ++i) {
                    if (item.children[i].objectName === "stagePopoutWindowPair")
                        pairs.push(item.children[i])
                    collect(item.children[i])
                }
            }
            tryVerify(function () { pairs.length = 0; collect(stage); return pairs.length === (Platform.osSupportsMultiWindow ? 2 : 0) })
            if (!Platform.osSupportsMultiWindow)
                return
            const ann = App.userModel.getUserById("ann")
            const pair = pairs.filter(function (p) { return p.user === ann })[0]
            verify(!pair.mediaWindow.isOpen)
            ann.mediaVideoPoppedOut = true
            tryVerify(function () { return pair.mediaWindow.isOpen })
            ann.mediaVideoPoppedOut = false
            tryVerify(function () { return !pair.mediaWindow.isOpen })
            KorvantaTestHelper.clearUsers(App.userModel)
            tryVerify(function () { pairs.length = 0; collect(stage); return pairs.length === 0 })
        }
    }
}
