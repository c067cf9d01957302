import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import KorvantaTest 1.0
import Korvanta.Components
import Korvanta.Components.Stage
import Korvanta.Components.Stage.MediaShare
import Korvanta.Models
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Views.Stage
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The media view over real sharers: nothing shared, one medium, several with their selector
// (thumbnails or name buttons), selecting and popping out; its windowed form; the gallery's media
// column and the windows and lists that show shared media.
TestCase {
    id: testCase
    name: "StageMediaView"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    QtObject {
        id: app
        property bool mediaWindowPoppedOut: false
        property bool mediaViewBackground: false
        property bool allowTopLayerMediaView: false
        property bool displayTopLayerMediaView: false
        property bool slimWindowMode: false
        property color color: "black"
        property var calls: []
        property QtObject settings: null
        property QtObject currentRoom: null
        property QtObject raisedHandsProxyModelAll: null
        property QtObject video: QtObject {
            property real faceVideoAspectRatio: 16 / 9
            property bool mediaShareInputEnabled: false
            property QtObject screenCapture: null
            property QtObject localFaceVideoCapture: null
            property QtObject upstreamFaceVideoCapture: null
            property bool videoCapturingCorrectly: false
            property bool screenCapturingCorrectly: false
            property bool maxProGrid: false
            property real maxProInitialRatio: 0.6
            property int vipFactor: 2
        }
        property QtObject helpers: QtObject {
            function toggleMediaPopOutWindow() { app.calls = app.calls.concat(["popout"]) }
            function toggleTopLayerMediaView() { app.calls = app.calls.concat(["toplayer"]) }
            function userCanBePoppedOut(user) { return !!user && !user.self }
            function canShowUserContextDialog(user) { return false }
            function userRaisedHand(user) { return false }
            function localUserIsAllowedToDisplayRaisedHands() { return false }
            function localUserCanLowerRaisedHandOfUser(user) { return false }
        }
        readonly property UserProxyModelStageVideo userProxyModelStageVideo: UserProxyModelStageVideo {}
        readonly property UserProxyModelUserMediaSelector userMediaSelectorProxyModel: UserProxyModelUserMediaSelector {}
        readonly property UserSelector userMediaSelector: UserSelector {
            readonly property int mediaCount: app.userMediaSelectorProxyModel.size
            readonly property bool mediaAvailable: mediaCount > 0
            model: app.userMediaSelectorProxyModel
        }
    }

    Component { id: mediaViewComponent; MediaView { width: 800; height: 600 } }
    Component { id: galleryComponent; StageLayoutGalleryView { width: 1000; height: 600 } }
    Component { id: topLayerComponent; TopLayerMediaView { width: 800; height: 600 } }
    Component { id: mediaWindowComponent; WindowMediaVideo {} }
    Component { id: faceWindowComponent; WindowFaceVideo {} }
    Component { id: mediaElementComponent; MediaVideoElement { width: 400; height: 300 } }
    Component { id: popoutWindowComponent; MediaPopoutWindow {} }
    Component { id: listItemComponent; ListItemMediaShare { width: 360 } }
    Component { id: devicePreviewComponent; VideoDevicePreview { width: 160; height: 90 } }
    Component { id: appPreviewComponent; MediaShareAppPreviewItem {} }

    function cleanup() {
        KorvantaTestHelper.clearUsers(App.userModel)
        app.mediaWindowPoppedOut = false
        app.mediaViewBackground = false
        app.calls = []
    }

    // Sharers Ann, Bob, ... in the self user's subroom; the selector holds them all.
    function addSharers(count) {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", name: "Self", self: true,
                                                               subroomId: "lobby", audioAllowed: true }))
        const names = ["Ann", "Bob", "Cyd", "Dee"]
        for (let i = 0; i < count; ++i)
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: names[i].toLowerCase(), name: names[i],
                                                                   subroomId: "lobby", audioAllowed: true,
                                                                   screenStream: true }))
        tryCompare(app.userMediaSelector, "mediaCount", count)
        if (count > 0 && !app.userMediaSelector.selectedUser)
            app.userMediaSelector.selectIndex(0)
    }

    function childrenNamed(item, name) {
        let found = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            found = found.concat(childrenNamed(child, name))
        }
        return found
    }

    function test_arithmetic_data() {
        return [
            { tag: "state: nothing", f: "state", args: [false, 0], result: { present: false, solo: true, several: false } },
            { tag: "state: one", f: "state", args: [true, 1], result: { present: true, solo: true, several: false } },
            { tag: "state: two", f: "state", args: [true, 2], result: { present: true, solo: false, several: true } },
            { tag: "state: rows without media", f: "state", args: [false, 2], result: { present: false, solo: false, several: false } },
            { tag: "border: outside", f: "border", args: [{ x: 10.4, y: 20.6, width: 100, height: 50 }, 1, 8, true, false, 200, 100],
              result: { x: 9, y: 20, width: 102, height: 52, radius: 10 } },
            { tag: "border: inside", f: "border", args: [{ x: 10, y: 20, width: 100, height: 50 }, 1, 8, false, false, 200, 100],
              result: { x: 10, y: 20, width: 100, height: 50, radius: 8 } },
            { tag: "border: clamped to the element", f: "border", args: [{ x: -30, y: -5, width: 300, height: 150 }, 1, 0, true, true, 200, 100],
              result: { x: -1, y: -1, width: 202, height: 102, radius: 2 } },
            { tag: "mask: clamped", f: "mask", args: [{ x: -30, y: 10, width: 300, height: 50 }, 200, 100, true],
              result: { x: 0, y: 10, width: 200, height: 50 } },
            { tag: "mask: free", f: "mask", args: [{ x: -30, y: 10, width: 300, height: 50 }, 200, 100, false],
              result: { x: -30, y: 10, width: 300, height: 50 } },
        ]
    }

    function test_arithmetic(data) {
        const a = data.args
        const result = data.f === "state" ? StageArithmetic.mediaViewState(a[0], a[1])
                     : data.f === "border" ? StageArithmetic.mediaBorderRect(a[0], a[1], a[2], a[3], a[4], a[5], a[6])
                     : StageArithmetic.mediaMaskRect(a[0], a[1], a[2], a[3])
        compare(result, data.result)
    }

    function test_selector_data() {
        return [
            { tag: "nothing shared", sharers: 0 },
            { tag: "one medium", sharers: 1 },
            { tag: "two media", sharers: 2 },
            { tag: "three media", sharers: 3 },
        ]
    }

    // Without media the hint shows; one medium fills the view without a selector; several bring
    // the selector, and the medium leaves room for it.
    function test_selector(data) {
        addSharers(data.sharers)
        const view = createTemporaryObject(mediaViewComponent, testCase)
        const hint = findChild(view, "mediaViewNoMedia")
        const video = findChild(view, "mediaViewVideoLoader")
        const selector = findChild(view, "mediaViewSelectorLoader")
        compare(hint.visible, data.sharers === 0)
        compare(findChild(view, "mediaViewNoMediaText").text, "No media shared")
        compare(video.active, data.sharers > 0)
        compare(selector.active, data.sharers > 1)
        if (data.sharers === 0)
            return
        compare(video.item.user, app.userMediaSelector.selectedUser)
        if (data.sharers === 1) {
            compare(video.anchors.bottomMargin, 0)
            compare(view.mediaSelectorFlickableWidth, 0)
            return
        }
        tryCompare(selector.item, "opacity", 1)
        const thumbs = childrenNamed(selector.item, "mediaViewThumb")
        compare(thumbs.length, data.sharers)
        const thumbHeight = view.thumbSize + DesignTokens.sizeSpacingSmall + DesignTokens.sizeFontSmall
        compare(findChild(selector.item, "mediaViewThumbFlickable").height, thumbHeight)
        verify(selector.item.height >= thumbHeight)
        tryCompare(video.anchors, "bottomMargin", DesignTokens.sizeSpacingXSmall + selector.item.height)
        compare(view.mediaSelectorFlickableWidth,
                data.sharers * view.thumbSize + (data.sharers - 1) * DesignTokens.sizeSpacingSmall)
    }

    // A second sharer brings the selector in, and the medium shrinks to make room for it; when the
    // second stops, the medium fills the view again.
    function test_secondSharerAppears() {
        addSharers(1)
        const view = createTemporaryObject(mediaViewComponent, testCase)
        const video = findChild(view, "mediaViewVideoLoader")
        const selector = findChild(view, "mediaViewSelectorLoader")
        verify(!selector.active)
        compare(video.anchors.bottomMargin, 0)
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "bob", name: "Bob", subroomId: "lobby",
                                                               audioAllowed: true, screenStream: true }))
        tryCompare(app.userMediaSelector, "mediaCount", 2)
        verify(selector.active)
        tryCompare(selector.item, "opacity", 1)
        tryCompare(video.anchors, "bottomMargin", DesignTokens.sizeSpacingXSmall + selector.item.height)
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "bob", name: "Bob", subroomId: "lobby",
                                                               audioAllowed: true, screenStream: false }))
        tryCompare(app.userMediaSelector, "mediaCount", 1)
        verify(!selector.active)
        tryCompare(video.anchors, "bottomMargin", 0)
    }

    // A click on a thumbnail or a name button selects that medium; the selected one is framed and
    // its name stands out. Switching to name buttons changes the selector's height and width.
    function test_selecting() {
        addSharers(2)
        const view = createTemporaryObject(mediaViewComponent, testCase)
        const selector = findChild(view, "mediaViewSelectorLoader")
        tryVerify(function () { return selector.item !== null })
        const thumbs = childrenNamed(selector.item, "mediaViewThumb")
        const other = thumbs.filter(function (t) { return t.user !== app.userMediaSelector.selectedUser })[0]
        verify(!other.selected)
        verify(!findChild(other, "mediaViewThumbFrame").visible || other.framed)
        compare(findChild(other, "mediaViewThumbVideo").requestStreamQuality, StreamQuality.LowQuality)
        mouseClick(other, other.thumbSize / 2, other.thumbSize / 2)
        compare(app.userMediaSelector.selectedUser, other.user)
        verify(other.selected)
        verify(findChild(other, "mediaViewThumbFrame").visible)
        compare(findChild(other, "mediaViewThumbName").font.weight, Font.Medium)
        compare(findChild(view, "mediaViewVideoLoader").item.user, other.user)

        const thumbWidth = view.mediaSelectorFlickableWidth
        const thumbHeight = selector.item.height
        mouseClick(findChild(selector.item, "mediaViewSelectorExpand"))
        verify(!view.displayThumbVideosOnSelector)
        tryVerify(function () { return selector.item.height < thumbHeight })
        const buttons = childrenNamed(selector.item, "mediaViewSelectorButton")
        compare(buttons.length, 2)
        verify(view.mediaSelectorFlickableWidth > 0)
        verify(view.mediaSelectorFlickableWidth !== thumbWidth)
        const first = buttons.filter(function (b) { return b.user !== other.user })[0]
        compare(first.type, ComponentStyle.ButtonType.Base)
        mouseClick(first)
        compare(app.userMediaSelector.selectedUser, first.user)
        compare(first.type, ComponentStyle.ButtonType.Accent)

        mouseClick(findChild(selector.item, "mediaViewSelectorExpand"))
        verify(view.displayThumbVideosOnSelector)
    }

    // Where extra windows exist a double click on a thumbnail pops the sharer's screen out and a
    // second one back in; elsewhere it only selects.
    function test_doubleClickPopsOut() {
        addSharers(2)
        const view = createTemporaryObject(mediaViewComponent, testCase)
        const selector = findChild(view, "mediaViewSelectorLoader")
        tryVerify(function () { return selector.item !== null })
        const thumb = childrenNamed(selector.item, "mediaViewThumb")[1]
        mouseDoubleClickSequence(thumb, thumb.thumbSize / 2, thumb.thumbSize / 2)
        compare(app.userMediaSelector.selectedUser, thumb.user)
        compare(thumb.user.mediaVideoPoppedOut, Platform.osSupportsMultiWindow)
        mouseDoubleClickSequence(thumb, thumb.thumbSize / 2, thumb.thumbSize / 2)
        verify(!thumb.user.mediaVideoPoppedOut)
    }

    // Windowed, the selector keeps its margins to the window's edges, the medium sits right
    // above it without border or radius and its controls may use the whole element; in the stage
    // the developer toggle shows the medium's background panel.
    function test_windowedMode_data() {
        return [
            { tag: "stage", windowed: false, background: false },
            { tag: "stage with background", windowed: false, background: true },
            { tag: "windowed", windowed: true, background: false },
        ]
    }

    function test_windowedMode(data) {
        addSharers(2)
        app.mediaViewBackground = data.background
        const view = createTemporaryObject(mediaViewComponent, testCase, { windowedMode: data.windowed })
        const selector = findChild(view, "mediaViewSelectorLoader")
        tryVerify(function () { return selector.item !== null })
        const element = findChild(view, "mediaViewVideoLoader").item
        const margin = data.windowed ? DesignTokens.sizeSpacingSmall : 0
        compare([selector.anchors.leftMargin, selector.anchors.rightMargin, selector.anchors.bottomMargin],
                [margin, margin, margin])
        tryCompare(findChild(view, "mediaViewVideoLoader").anchors, "bottomMargin",
                   (data.windowed ? 0 : DesignTokens.sizeSpacingXSmall) + selector.item.height)
        compare(element.floating, !data.windowed && !data.background)
        compare(element.radius, data.windowed || data.background ? 0 : DesignTokens.sizeRadiusLarge)
        compare(element.restrictControlContainerToMediaSize, !data.windowed)
        compare(element.backgroundPanel.visible, data.background)
        verify(findChild(element.controlContainer, "mediaDisplayControls"))
    }

    // The shared medium waits with a busy indicator while its stream is not live, names the sharer
    // and holds nothing without a user.
    function test_mediaElement() {
        addSharers(1)
        const ann = App.userModel.getUserById("ann")
        const element = createTemporaryObject(mediaElementComponent, testCase, { user: ann })
        verify(element.media !== null)
        verify(!element.live)
        verify(element.busyIndicator.visible)
        compare(element.videoOutput.opacity, 0)
        verify(!element.videoBorder.visible)
        tryVerify(function () { return findChild(element, "mediaVideoNameLabel").item !== null })
        compare(findChild(element, "mediaVideoNameLabel").item.name, "Ann")
        element.user = null
        verify(element.media === null)
        verify(!element.live)
        verify(!findChild(element, "mediaVideoNameLabel").active)
    }

    // The gallery embeds the media view while media is shared and not popped out, and learns the
    // selector's width from it.
    function test_galleryMediaColumn() {
        addSharers(2)
        const gallery = createTemporaryObject(galleryComponent, testCase)
        tryVerify(function () { return gallery.item !== null })
        const loader = findChild(gallery.item, "stageLayoutGalleryMediaViewLoader")
        verify(loader.active)
        const view = loader.item
        compare(view.objectName, "mediaView")
        verify(!view.windowedMode)
        tryVerify(function () { return view.mediaSelectorFlickableWidth > 0 })
        compare(gallery.mediaSelectorWidth, view.mediaSelectorFlickableWidth)
        const slot = findChild(gallery.item, "stageLayoutGalleryMediaSlot")
        compare([view.width, view.height], [slot.width, slot.height])

        app.mediaWindowPoppedOut = true
        verify(!loader.active)
        compare(gallery.mediaSelectorWidth, 0)
        app.mediaWindowPoppedOut = false
        verify(loader.active)
    }

    // The windows that show shared content hold the media view in its windowed form: the
    // top-layer view with name buttons.
    function test_topLayerContent() {
        addSharers(2)
        const topLayer = createTemporaryObject(topLayerComponent, testCase)
        const loader = findChild(topLayer, "topLayerMediaViewContent")
        tryCompare(loader, "status", Loader.Ready)
        verify(loader.item.windowedMode)
        verify(!loader.item.displayThumbVideosOnSelector)
        const selector = findChild(loader.item, "mediaViewSelectorLoader")
        tryVerify(function () { return selector.item !== null })
        const buttons = childrenNamed(selector.item, "mediaViewSelectorButton")
        compare(buttons.length, 2)
        const other = buttons.filter(function (b) { return b.user !== app.userMediaSelector.selectedUser })[0]
        tryCompare(selector.item, "opacity", 1)
        tryVerify(function () { return !selector.item.heightAnimating && other.width > 0 })
        mouseClick(other)
        compare(app.userMediaSelector.selectedUser, other.user)

        // A double click on the medium asks to leave the top-layer view.
        app.allowTopLayerMediaView = true
        mouseDoubleClickSequence(topLayer, topLayer.width / 2, 100)
        app.allowTopLayerMediaView = false
        compare(app.calls, ["toplayer"])
    }

    // A popped-out screen's window shows that user's medium, and a double click in it pops it
    // back in; a popped-out face shows the user's tile in its pop-out style.
    function test_userWindowsContent() {
        addSharers(1)
        const ann = App.userModel.getUserById("ann")
        const mediaWindow = createTemporaryObject(mediaWindowComponent, testCase, { user: ann })
        const faceWindow = createTemporaryObject(faceWindowComponent, testCase, { user: ann })
        ann.mediaVideoPoppedOut = true
        ann.faceVideoPoppedOut = true
        tryVerify(function () { return mediaWindow.isOpen && faceWindow.isOpen })

        const media = findChild(mediaWindow.window.contentItem, "windowMediaVideoElement")
        verify(media)
        compare(media.user, ann)
        compare(media.radius, 0)
        const face = findChild(faceWindow.window.contentItem, "windowFaceVideoElement")
        verify(face)
        compare(face.user, ann)
        compare(face.style, UserVideoElement.StyleFacePopout)

        tryVerify(function () { return mediaWindow.window.visible && media.width > 0 })
        mouseDoubleClickSequence(media, media.width / 2, media.height / 2)
        verify(!ann.mediaVideoPoppedOut)
        tryVerify(function () { return !mediaWindow.isOpen })
        ann.faceVideoPoppedOut = false
        tryVerify(function () { return !faceWindow.isOpen })
    }

    // The shared-content window holds the media view in its windowed form, with thumbnails.
    function test_popoutWindowContent() {
        addSharers(2)
        const window = createTemporaryObject(popoutWindowComponent, testCase)
        tryVerify(function () { return window.visible })
        const loader = findChild(window.contentItem, "mediaPopoutWindowMediaView")
        tryCompare(loader, "status", Loader.Ready)
        const view = loader.item
        verify(view.windowedMode)
        verify(view.displayThumbVideosOnSelector)
        tryVerify(function () { return view.width === window.width && view.height === window.height })
        const selector = findChild(view, "mediaViewSelectorLoader")
        tryVerify(function () { return selector.item !== null })
        compare(childrenNamed(selector.item, "mediaViewThumb").length, 2)
        compare(findChild(view, "mediaViewVideoLoader").item.user, app.userMediaSelector.selectedUser)
    }

    // A media list entry shows the sharer's screen as a small video where thumbnails are on.
    function test_listItemThumbnail() {
        addSharers(1)
        const ann = App.userModel.getUserById("ann")
        const item = createTemporaryObject(listItemComponent, testCase, { user: ann, index: 0 })
        const thumbnail = findChild(item, "listItemMediaShareThumbnail")
        compare(thumbnail.visible, !Platform.osWasm)
        compare(thumbnail.user, ann)
        compare(thumbnail.type, UserVideoElement.TypeScreen)
        compare(thumbnail.style, UserVideoElement.StyleIcon)
        compare(findChild(item, "listItemMediaShareBadge").visible, Platform.osWasm)
        compare(thumbnail.displayIndicatorFrame, item.checked)
    }

    // A device preview waits with a busy indicator and no picture while there is no capture;
    // its device reaches the capture only after the start delay.
    function test_devicePreview() {
        const preview = createTemporaryObject(devicePreviewComponent, testCase)
        verify(!preview.capturing)
        verify(findChild(preview, "videoDevicePreviewBusy").visible)
        verify(!preview.videoLoader.active)
        compare(preview.capture.fps, 2)
        compare(preview.capture.maxFrameSize, Qt.size(320, 320))
        verify(preview.startTimer.interval >= 200 && preview.startTimer.interval <= 400)

        const tile = createTemporaryObject(appPreviewComponent, testCase)
        const video = findChild(tile, "mediaShareAppPreviewVideo")
        verify(video)
        compare(video.source, tile.capture)
        verify(!video.videoLoader.active)
    }
}
