import QtQuick
import QtQuick.Window
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta.Components
import Korvanta.Components.MiniWindow
import Korvanta.Settings
import Korvanta.Models
import Korvanta.Util
import KorvantaTest 1.0
import Korvanta.Style.Tokens
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// What the mini window's stage shows: the speaker, the small gallery or the chosen shared medium
// with the speaker in its corner, and nothing of it in the control-only window.
TestCase {
    id: testCase
    name: "MiniWindowMediaView"
    when: windowShown
    width: 400
    height: 300
    visible: true

    // The main window as the mini window reads it.
    QtObject {
        id: app
        readonly property DynSettingsApp settings: DynSettingsApp {}
        property bool showMiniWindow: true
        property QtObject uiFeatureAccessManager: QtObject {
            property bool featureMiniWindowAvailable: true
            property bool featureUserCountIndicationAvailable: false
            property bool featureSpectatorIndicationAvailable: false
        }
        property QtObject video: QtObject {
            property bool mediaShareInputEnabled: false
            property QtObject faceCameraModeHandler: null
            property bool hasVideoInputDevices: false
            property QtObject selectedFaceVideoCameraCaptureDevice: null
            property var cameraDeviceProxyModel: ListModel {}
            function setFaceCameraDevice(device) { selectedFaceVideoCameraCaptureDevice = device }
            function stopAndResetMediaInput() { mediaShareInputEnabled = false }
            property bool screenInputPossible: true
            property real faceVideoAspectRatio: 16 / 9
            property QtObject screenCapture: null
            property QtObject localFaceVideoCapture: null
            property QtObject upstreamFaceVideoCapture: null
            property bool videoCapturingCorrectly: false
            property bool screenCapturingCorrectly: false
        }
        property QtObject audio: QtObject {
            property bool inputEnabled: false
            property bool inputIsPTT: false
            property bool inputIsDisabled: false
            property QtObject systemAudioCapture: null
        }
        property QtObject selfUser: null
        property QtObject currentRoom: null
        property QtObject helpers: null
        readonly property UserProxyModelStageVideo userProxyModelStageVideo: UserProxyModelStageVideo {}
        readonly property UserProxyModelUserMediaSelector userMediaSelectorProxyModel: UserProxyModelUserMediaSelector {}
        function activateMiniWindowMode() {}
        function deactivateMiniWindowMode() {}
    }

    Component { id: windowComponent; MiniWindowBase { onStage: true } }
    Component { id: viewComponent; MiniWindowMediaView { width: 384; height: 230 } }

    function cleanup() {
        KorvantaTestHelper.clearUsers(App.userModel)
        app.settings.miniWindowGeometry.value = Qt.rect(0, 0, 0, 0)
        app.settings.miniWindowStageLayout.reset()
    }

    // The self user and the others, every one with video; the ids in `sharers` share a screen.
    function addUsers(ids, sharers) {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", name: "Self", self: true,
                                                               subroomId: "lobby", audioAllowed: true,
                                                               videoAllowed: true }))
        for (let i = 0; i < ids.length; ++i)
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: ids[i], name: ids[i], subroomId: "lobby",
                                                                   audioAllowed: true, videoAllowed: true,
                                                                   screenStream: sharers.indexOf(ids[i]) >= 0 }))
        tryCompare(app.userMediaSelectorProxyModel, "size", sharers.length)
    }

    function makeWindow() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        tryVerify(function () { return window.windowUtils.windowSettingsRestored })
        return window
    }

    function test_speakerThumbSize_data() {
        return [
            { tag: "low window: the least side", height: 112, side: 32 },
            { tag: "at the least side", height: 160, side: 32 },
            { tag: "default window", height: 230, side: 46 },
            { tag: "tall window", height: 1080, side: 216 },
            { tag: "no height", height: 0, side: 32 },
            { tag: "negative", height: -50, side: 32 },
            { tag: "not a number", height: NaN, side: 32 }
        ]
    }

    function test_speakerThumbSize(data) {
        const thumb = StageArithmetic.miniWindowSpeakerThumb(data.height)
        compare(thumb.side, data.side)
        compare(thumb.radius, 0.1 * data.side)
    }

    // The view alone: opaque with the medium edge to edge (no border, no radius, not floating)
    // while a user is selected, the speaker square in the bottom-right corner when there is one;
    // transparent and without a stream when nothing is selected.
    function test_viewStates_data() {
        return [
            { tag: "nothing selected", selected: false, speaker: false },
            { tag: "nothing selected, a speaker", selected: false, speaker: true },
            { tag: "medium", selected: true, speaker: false },
            { tag: "medium and speaker", selected: true, speaker: true }
        ]
    }

    function test_viewStates(data) {
        addUsers(["ann", "bob"], ["ann"])
        const view = createTemporaryObject(viewComponent, testCase, {
            selectedUser: data.selected ? App.userModel.getUserById("ann") : null,
            speaker: data.speaker ? App.userModel.getUserById("bob") : null
        })
        verify(Qt.colorEqual(view.color, DesignTokens.colorBackgroundBase))
        const loader = findChild(view, "miniWindowMediaLoader")
        const thumb = findChild(view, "miniWindowMediaSpeakerThumb")
        tryCompare(view, "opacity", data.selected ? 1 : 0)
        compare(view.visible, data.selected)
        compare(loader.active, data.selected)
        tryCompare(thumb, "visible", data.selected && data.speaker)
        if (!data.selected)
            return
        const media = loader.item
        compare(media.user.id, "ann")
        verify(!media.floating)
        compare(media.radius, 0)
        verify(!media.displayVideoBorderOutside)
        verify(!findChild(media, "mediaVideoBorder").visible)
        if (!data.speaker)
            return
        const tile = findChild(thumb, "miniWindowMediaSpeakerTile")
        compare(tile.user.id, "bob")
        verify(!tile.interactive)
        compare(tile.style, UserVideoElement.StyleSpeakerViewFaceThumb)
        compare(tile.radius, 0.1 * 46)
        compare(thumb.width, 46)
        compare(thumb.height, 46)
        tryCompare(thumb, "x", view.width - 46 - DesignTokens.sizeSpacingXSmall)
        compare(thumb.y, view.height - 46 - DesignTokens.sizeSpacingXSmall)
    }

    // The speaker square enters from beyond the right edge and leaves the same way.
    function test_speakerThumbSlides() {
        addUsers(["ann", "bob"], ["ann"])
        const view = createTemporaryObject(viewComponent, testCase,
                                           { selectedUser: App.userModel.getUserById("ann") })
        const thumb = findChild(view, "miniWindowMediaSpeakerThumb")
        compare(thumb.x, view.width)
        verify(!thumb.visible)
        view.speaker = App.userModel.getUserById("bob")
        compare(thumb.x, view.width)
        tryCompare(thumb, "x", view.width - thumb.width - DesignTokens.sizeSpacingXSmall)
        verify(thumb.visible)
        // A resize takes the square along at once.
        view.width = 500
        compare(thumb.x, 500 - thumb.width - DesignTokens.sizeSpacingXSmall)
        view.speaker = null
        tryCompare(thumb, "x", view.width)
        tryCompare(thumb, "visible", false)
    }

    // In the window: which of speaker, gallery and medium shows for the layout setting and the
    // mini window's own choice of medium; the control-only window shows none of them.
    function test_windowContent_data() {
        return [
            { tag: "speaker", gallery: false, medium: false, shows: "speaker" },
            { tag: "gallery", gallery: true, medium: false, shows: "gallery" },
            { tag: "medium over the speaker", gallery: false, medium: true, shows: "medium" },
            { tag: "medium over the gallery", gallery: true, medium: true, shows: "medium" }
        ]
    }

    function test_windowContent(data) {
        addUsers(["ann", "bob"], ["ann"])
        app.settings.miniWindowStageLayout.value = data.gallery ? StageLayout.Layout.GalleryView
                                                                : StageLayout.Layout.SpeakerView
        const window = makeWindow()
        if (data.medium)
            window.mediaController.userMediaSelector.selectIndex(0)
        const stage = findChild(window.contentItem, "miniWindowStageContent")
        const speaker = findChild(window.contentItem, "miniWindowSpeakerVideo")
        const gallery = findChild(window.contentItem, "miniWindowGalleryLoader")
        const view = window.mediaView
        verify(stage.visible)
        compare(speaker.visible, data.shows === "speaker")
        compare(gallery.active, data.gallery)
        compare(gallery.active && gallery.visible, data.shows === "gallery")
        tryCompare(view, "opacity", data.shows === "medium" ? 1 : 0)
        compare(view.visible, data.shows === "medium")
        const thumb = findChild(view, "miniWindowMediaSpeakerThumb")
        if (data.shows !== "medium") {
            verify(!thumb.visible)
            return
        }
        compare(view.mediaVideoElement.user.id, "ann")
        // The speaker square goes with the speaker layout only.
        if (data.gallery) {
            compare(view.speaker, null)
            verify(!thumb.visible)
        } else {
            tryVerify(function () { return window.speakerLogic.speaker !== null })
            compare(view.speaker, window.speakerLogic.speaker)
            tryCompare(thumb, "visible", true)
            compare(findChild(thumb, "miniWindowMediaSpeakerTile").user, window.speakerLogic.speaker)
        }
    }

    // Made control-only, the window puts its medium aside and its stage away; made larger again
    // it shows the medium once more. When the sharer stops, the view empties and the speaker
    // comes back.
    function test_mediumAcrossControlOnlyAndEnd() {
        addUsers(["ann", "bob"], ["ann"])
        const window = makeWindow()
        window.mediaController.userMediaSelector.selectIndex(0)
        const stage = findChild(window.contentItem, "miniWindowStageContent")
        const speaker = findChild(window.contentItem, "miniWindowSpeakerVideo")
        const view = window.mediaView
        tryCompare(view, "opacity", 1)

        window.width = 470
        window.height = 160
        tryVerify(function () { return window.controlOnlyMode })
        verify(!stage.visible)
        compare(view.selectedUser, null)
        verify(!findChild(view, "miniWindowMediaLoader").active)

        window.width = 480
        tryVerify(function () { return !window.controlOnlyMode })
        verify(stage.visible)
        compare(view.selectedUser.id, "ann")
        tryCompare(view, "opacity", 1)
        verify(!speaker.visible)

        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "ann", name: "ann", subroomId: "lobby",
                                                               audioAllowed: true, videoAllowed: true,
                                                               screenStream: false }))
        tryCompare(app.userMediaSelectorProxyModel, "size", 0)
        compare(view.selectedUser, null)
        tryCompare(view, "visible", false)
        verify(speaker.visible)
    }
}
