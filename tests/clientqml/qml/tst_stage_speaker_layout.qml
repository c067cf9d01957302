import QtQuick
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Korvanta.Components
import Korvanta.Components.Stage.SpeakerView
import Korvanta.Models
import Korvanta.Settings
import Korvanta.Style.Tokens
import Korvanta.Util
import Korvanta.Views.Stage

// The speaker layout over real participants and real settings on their file: what the main stage
// shows with and without shared media, the thumbnail row, the left column's stored width with the
// grip, and the cross-fade between speakers.
TestCase {
    id: testCase
    name: "StageSpeakerLayout"
    width: 1200
    height: 800
    visible: true
    when: windowShown

    readonly property string fileName: "app_settings_local.ini"
    property real windowWidth: 0

    QtObject {
        id: app
        property QtObject currentRoom: null
        property QtObject helpers: null
        property QtObject settings: null
        property QtObject video: fakeVideo
        property QtObject userMediaSelector: fakeSelector
        property QtObject keyboardControl: keyboardControl
        property QtObject raisedHandsProxyModelAll: null
        property bool mediaWindowPoppedOut: false
        readonly property SpeakerViewSettings speakerViewSettings: SpeakerViewSettings {
            id: speakerSettings
        }
        readonly property UserProxyModelVipParticipants vipUserProxyModel: UserProxyModelVipParticipants {}
        readonly property QtObject spectatorUtilities: QtObject {
            property bool spectatorFeatureEnabledInRoom: false
        }
        readonly property QtObject selfUser: App.userModel ? App.userModel.self : null
    }

    QtObject {
        id: fakeSelector
        property int mediaCount: 0
        readonly property bool mediaAvailable: mediaCount > 0
        property QtObject selectedUser: null
        property var model: null
    }

    QtObject {
        id: fakeVideo
        property real faceVideoAspectRatio: 4 / 3
        property bool maxProGrid: false
        property QtObject localFaceVideoCapture: null
        property QtObject upstreamFaceVideoCapture: null
        property QtObject screenCapture: null
        property bool videoCapturingCorrectly: false
        property bool screenCapturingCorrectly: false
        property bool currentRoomUsesSixteenByNine: false
    }

    Item {
        id: keyboardControl
        objectName: "keyboardControl"
    }

    Component {
        id: settingsComponent
        DynSettingsApp {}
    }

    Component {
        id: layoutComponent
        StageLayoutSpeakerView {
            width: 1000
            height: 600
        }
    }

    Component {
        id: speakerVideoComponent
        SpeakerVideo {
            width: 320
            height: 180
        }
    }

    function initTestCase() {
        windowWidth = testCase.Window.window.width
    }

    function init() {
        failOnWarning(/Binding loop/)
        KorvantaTestHelper.setSettingsBypass(false)
        KorvantaTestHelper.removeSettingsFile(fileName)
        KorvantaTestHelper.recordSettingsWrites()
        fakeSelector.mediaCount = 0
        app.mediaWindowPoppedOut = false
        speakerSettings.enableSpeakerVideoCrossfade = true
    }

    function cleanup() {
        testCase.Window.window.width = windowWidth
        KorvantaTestHelper.clearUsers(App.userModel)
        if (app.settings)
            app.settings.destroy()
        app.settings = null
        KorvantaTestHelper.removeSettingsFile(fileName)
        KorvantaTestHelper.setSettingsBypass(true)
    }

    function useSettings() {
        const settings = settingsComponent.createObject(testCase)
        verify(settings, "DynSettingsApp was not created")
        app.settings = settings
        return settings
    }

    // The self user first, then the others; the last `vips` of them are VIPs.
    function addUsers(count, vips) {
        const vipCount = vips ? vips : 0
        for (let i = 0; i < count; ++i)
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: "user" + i, name: "User " + i, self: i === 0,
                                                                   subroomId: "lobby", stageAppearanceTime: i + 1,
                                                                   audioAllowed: true, videoAllowed: true,
                                                                   vip: i >= count - vipCount }))
    }

    function makeLayout(users, vips) {
        useSettings()
        addUsers(users, vips)
        const layout = createTemporaryObject(layoutComponent, testCase)
        verify(layout)
        tryCompare(layout, "userCount", users)
        return layout
    }

    function item(layout, name) {
        const found = findChild(layout, name)
        verify(found, name)
        return found
    }

    // Alone, the speaker fills the stage at no more than 16 : 9 and no thumbnail row is shown; a
    // second participant brings the row and the stage gives it room.
    function test_thumbRowNeedsTwo_data() {
        return [
            { tag: "alone", users: 1, row: false },
            { tag: "two", users: 2, row: true },
            { tag: "twelve", users: 12, row: true },
        ]
    }

    function test_thumbRowNeedsTwo(data) {
        const layout = makeLayout(data.users)
        const row = item(layout, "stageLayoutSpeakerThumbRow")
        const stage = item(layout, "stageLayoutSpeakerStage")
        const video = item(layout, "stageLayoutSpeakerVideo")
        tryVerify(() => layout.logic.speaker !== null, 5000, "a speaker is chosen")
        compare(row.visible, data.row)
        verify(video.visible)
        if (data.row) {
            verify(row.height >= speakerSettings.participantThumbVideosMinHeight)
            verify(row.height <= speakerSettings.participantThumbVideosMaxAutoHeight)
            compare(stage.height, 600 - row.height - DesignTokens.sizeSpacingXSmall)
            tryVerify(() => findChild(row, "speakerViewThumbTile") !== null)
            const tile = findChild(row, "speakerViewThumbTile")
            compare(tile.style, UserVideoElement.StyleSpeakerViewFaceThumb)
            verify(tile.user !== null)
        } else {
            compare(stage.height, 600)
        }
        compare(video.height, stage.height)
        compare(video.width, Math.min(stage.height * 16 / 9, 1000))
        compare(video.x, Math.round((1000 - video.width) / 2))
        tryCompare(video.activeElement, "user", layout.logic.speaker)
    }

    // The main stage's rules, first match wins, on a wide and a narrow window.
    function test_rules_data() {
        return [
            { tag: "nothing shared: the speaker", users: 2, media: 0, shown: "speaker", control: false, centred: true },
            { tag: "shared: the split", users: 2, media: 1, shown: "split", control: false, centred: false },
            { tag: "shared but popped out: the speaker", users: 2, media: 1, poppedOut: true, shown: "speaker",
              control: false, centred: true },
            { tag: "shared with only spectators: the medium alone", users: 0, media: 1, shown: "media", control: false,
              centred: false },
            { tag: "narrow and shared: the control with the medium", users: 2, media: 1, narrow: true, shown: "media",
              control: true, centred: true },
            { tag: "narrow, speaker chosen: the control with the speaker", users: 2, media: 1, narrow: true,
              choose: "speakerViewLayoutSpeaker", shown: "speaker", control: true, centred: true },
            { tag: "narrow without media: no control", users: 2, media: 0, narrow: true, shown: "speaker", control: false,
              centred: true },
        ]
    }

    function test_rules(data) {
        if (data.narrow)
            testCase.Window.window.width = 700
        fakeSelector.mediaCount = data.media
        app.mediaWindowPoppedOut = data.poppedOut === true
        const layout = makeLayout(data.users)
        const control = item(layout, "stageLayoutSpeakerControl")
        compare(layout.atWidthLayoutBreakpoint, data.narrow === true)
        if (data.control)
            compare(control.layoutType, SpeakerViewLayoutControl.Type.TypeMedia)
        if (data.choose)
            mouseClick(item(control, data.choose))
        compare(layout.choice.shown, data.shown)
        compare(control.visible, data.control)
        compare(item(layout, "stageLayoutSpeakerVideo").visible, data.shown === "speaker")
        compare(item(layout, "stageLayoutSpeakerSplit").visible, data.shown !== "speaker")
        compare(item(layout, "stageLayoutSpeakerLeftColumn").visible, data.shown === "split")
        compare(layout.thumbRow.center, data.centred)
        const stage = item(layout, "stageLayoutSpeakerStage")
        compare(stage.y, data.control ? control.height + DesignTokens.sizeSpacingXSmall : 0)
        if (data.shown === "media")
            compare(item(layout, "stageLayoutSpeakerMediaColumn").width, layout.width)
        if (data.narrow && data.media) {
            // Widening the window brings back the split, and the focus goes to the window's
            // keyboard control with the layout control gone.
            layout.forceActiveFocus()
            verify(!keyboardControl.activeFocus)
            testCase.Window.window.width = windowWidth
            tryCompare(layout, "choice", ({ "shown": "split", "control": false, "centred": false }))
            verify(keyboardControl.activeFocus)
        }
    }

    // The split shares the width 2 : 3 with the left column at most the stored width, which is
    // used within the grip's limits whatever the file holds (told once).
    function test_storedColumnWidth_data() {
        return [
            { tag: "stored within the limits", stored: 300, left: 300, warns: false },
            { tag: "negative: the minimum", stored: -50, left: 216, warns: true },
            { tag: "oversized: the maximum, within 2 : 5 of the width", stored: 99999, left: (1000 - DesignTokens.sizeSpacingXSmall) * 2 / 5,
              warns: true },
        ]
    }

    function test_storedColumnWidth(data) {
        KorvantaTestHelper.writeSettingsFile(fileName, "[General]\nSpeakerViewLeftColumnWidth=" + data.stored + "\n")
        if (data.warns)
            ignoreWarning(new RegExp("^stored speaker column width out of range, using \\d+ instead of " + data.stored))
        failOnWarning(/stored speaker column width/)
        fakeSelector.mediaCount = 1
        const layout = makeLayout(2)
        compare(app.settings.speakerViewLeftColumnWidth.value, data.stored)
        compare(layout.choice.shown, "split")
        const left = item(layout, "stageLayoutSpeakerLeftColumn")
        const right = item(layout, "stageLayoutSpeakerMediaColumn")
        compare(left.width, data.left)
        compare(right.x, left.width + DesignTokens.sizeSpacingXSmall)
        compare(right.width, 1000 - DesignTokens.sizeSpacingXSmall - data.left)
    }

    // Dragging stores the width within the limits; the reset gesture restores the default, which
    // a new settings object on the same file reads back.
    function test_gripClampAndReset() {
        fakeSelector.mediaCount = 1
        const layout = makeLayout(2)
        const setting = app.settings.speakerViewLeftColumnWidth
        compare(setting.value, 392)
        const left = item(layout, "stageLayoutSpeakerLeftColumn")
        compare(left.width, 392)
        const grip = item(layout, "stageLayoutSpeakerGrip")
        // Positions in the layout: the grip moves with the column it resizes.
        const press = grip.mapToItem(layout, grip.width / 2, grip.height / 2)
        mousePress(layout, press.x, press.y)
        mouseMove(layout, press.x + 2000, press.y)
        compare(setting.value, speakerSettings.mediaSplitLayoutLeftMaxWidth)
        mouseMove(layout, press.x - 2000, press.y)
        compare(setting.value, speakerSettings.mediaSplitLayoutLeftMinWidth)
        compare(left.width, speakerSettings.mediaSplitLayoutLeftMinWidth)
        mouseMove(layout, press.x - 100, press.y)
        compare(setting.value, 292)
        mouseRelease(layout, press.x - 100, press.y)
        tryVerify(() => KorvantaTestHelper.settingsFileValue(fileName, "SpeakerViewLeftColumnWidth") == 292, 3000)

        // The width is kept for the next start.
        app.settings.destroy()
        useSettings()
        compare(app.settings.speakerViewLeftColumnWidth.value, 292)
        tryCompare(item(layout, "stageLayoutSpeakerLeftColumn"), "width", 292)

        const moved = item(layout, "stageLayoutSpeakerGrip")
        mouseDoubleClickSequence(moved, moved.width / 2, moved.height / 2)
        compare(app.settings.speakerViewLeftColumnWidth.value, 392)
        // The default is not stored: the key leaves the file.
        tryVerify(() => KorvantaTestHelper.settingsFileValue(fileName, "SpeakerViewLeftColumnWidth") === undefined, 3000)
        app.settings.destroy()
        useSettings()
        compare(app.settings.speakerViewLeftColumnWidth.value, 392)
        tryCompare(item(layout, "stageLayoutSpeakerLeftColumn"), "width", 392)
    }

    // The speaker gets a thumbnail of their own only beside the medium chosen in the layout
    // control, with no VIPs and a row more than half again as long as it is wide.
    function test_dedicatedSpeakerThumb_data() {
        return [
            { tag: "a long row beside the medium", users: 30, shown: true },
            { tag: "VIPs present: never", users: 30, vips: 2, shown: false },
            { tag: "a short row", users: 3, shown: false },
            { tag: "speaker chosen in the control", users: 30, choose: true, shown: false },
        ]
    }

    function test_dedicatedSpeakerThumb(data) {
        testCase.Window.window.width = 700
        fakeSelector.mediaCount = 1
        const layout = makeLayout(data.users, data.vips)
        if (data.choose)
            mouseClick(item(item(layout, "stageLayoutSpeakerControl"), "speakerViewLayoutSpeaker"))
        const row = layout.thumbRow
        verify(row.visible)
        compare(row.showDedicatedSpeakerVideo, data.shown)
        const dedicated = item(row, "speakerViewDedicatedSpeaker")
        compare(dedicated.visible, data.shown)
        const list = item(row, "speakerViewThumbList")
        if (!data.shown) {
            compare(dedicated.width, 0)
            return
        }
        const itemWidth = Math.trunc(row.height * row.aspectRatio)
        compare(dedicated.width, itemWidth + 2 * DesignTokens.sizeSpacingXSmall + 1)
        verify(dedicated.x >= 0)
        compare(list.x, dedicated.x + dedicated.width)
        verify(list.x + list.width <= row.width)
        tryVerify(() => layout.logic.speaker !== null, 5000)
        const video = item(dedicated, "speakerViewDedicatedSpeakerVideo")
        compare(video.width, itemWidth)
        tryCompare(video.activeElement, "user", layout.logic.speaker)
    }

    // The thumbnails' names are drawn in the row's name layer, each on the place it has in its
    // thumbnail's label.
    function test_thumbNamesInLayer() {
        const layout = makeLayout(4)
        const row = item(layout, "stageLayoutSpeakerThumbRow")
        const list = item(row, "speakerViewThumbList")
        const names = item(row, "speakerViewThumbNameLabels")
        const labels = function() {
            const found = []
            const thumbs = list.contentItem.children
            for (let i = 0; i < thumbs.length; ++i) {
                const thumb = thumbs[i]
                if (thumb.objectName !== "speakerViewThumb" || !thumb.visible)
                    continue
                const loader = findChild(thumb, "userVideoNameLabel")
                if (loader && loader.status === Loader.Ready)
                    found.push(loader.item)
            }
            return found
        }
        tryVerify(() => labels().length > 0, 5000, "thumbnails with names")
        for (const label of labels()) {
            const text = findChild(label, "videoNameLabelText")
            const area = findChild(label, "videoNameLabelTextArea")
            verify(text.parent === names, text.text)
            const at = text.mapToItem(null, 0, 0)
            const expected = area.mapToItem(null, 0, 0)
            fuzzyCompare(at.x, expected.x, 0.001)
            fuzzyCompare(at.y, expected.y, 0.001)
            compare(text.width, area.width)
            verify(text.visible)
            verify(text.text.startsWith("User "), text.text)
        }
    }

    // A new speaker fades in on the idle element while the previous one fades out; without the
    // cross-fade one element just changes its user.
    function test_crossfade_data() {
        return [
            { tag: "cross-fade", crossfade: true },
            { tag: "no cross-fade", crossfade: false },
        ]
    }

    function test_crossfade(data) {
        speakerSettings.enableSpeakerVideoCrossfade = data.crossfade
        addUsers(3)
        const ann = App.userModel.getUserById("user1")
        const bob = App.userModel.getUserById("user2")
        const video = createTemporaryObject(speakerVideoComponent, testCase, { assignedUser: ann })
        verify(video)
        const a = item(video, "speakerVideoElementA")
        const b = item(video, "speakerVideoElementB")
        compare(video.activeElement, a)
        compare(a.user, ann)
        tryCompare(a, "opacity", 1)
        compare(b.active, false)
        video.assignedUser = bob
        if (data.crossfade) {
            compare(video.activeElement, b)
            compare(b.user, bob)
            compare(a.user, ann, "the previous speaker stays while fading out")
            tryCompare(b, "opacity", 1)
            tryCompare(a, "opacity", 0)
            tryCompare(a, "active", false)
        } else {
            compare(video.activeElement, a)
            compare(a.user, bob)
            compare(b.active, false)
        }
        const tile = findChild(video.activeElement, "speakerViewVideoElementTile")
        verify(tile)
        compare(tile.style, UserVideoElement.StyleSpeakerViewPrimary)
        compare(tile.cropMaxDiffRatio, 2)
        compare(tile.user, bob)
        video.assignedUser = null
        tryCompare(video.activeElement, "opacity", 0)
    }
}
