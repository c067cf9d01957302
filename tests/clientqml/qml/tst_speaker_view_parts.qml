import QtQuick
import QtTest
import Korvanta.Components
import Korvanta.Components.Stage.SpeakerView
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The speaker view's arithmetic and its parts: the next speaker, the threshold, the thumbnail
// row's sizes and paging, the layout switch and the resize grip with the column's limits.
TestCase {
    id: testCase
    name: "SpeakerViewParts"
    width: 800
    height: 400
    visible: true
    when: windowShown

    function test_nextSpeakerRow_data() {
        return [
            { tag: "nobody eligible keeps the speaker", rows: [null, null], expected: -1 },
            { tag: "empty list", rows: [], expected: -1 },
            { tag: "best score wins", rows: [{ score: 2 }, { score: 6 }, { score: 3 }], expected: 1 },
            { tag: "ties keep the earlier row", rows: [{ score: 3 }, { score: 3 }], expected: 0 },
            { tag: "skipped rows", rows: [null, { score: 2 }, null], expected: 1 },
            { tag: "speaker on break yields to anyone", rows: [{ score: 0, current: true }, { score: 0 }],
              expected: 1 },
            { tag: "speaker on break stays alone", rows: [{ score: 0, current: true }, null], expected: 0 },
            { tag: "better other after the speaker", rows: [{ score: 2 }, { score: 0, current: true }, { score: 7 }],
              expected: 2 },
        ]
    }

    function test_nextSpeakerRow(data) {
        compare(StageArithmetic.nextSpeakerRow(data.rows), data.expected)
    }

    function test_score_data() {
        return [
            { tag: "nobody", user: null, expected: -1 },
            { tag: "not connected", user: { exists: true, talking: true, vip: true }, expected: 0 },
            { tag: "connected", user: { exists: true, connected: true }, expected: 2 },
            { tag: "everything", user: { exists: true, connected: true, talking: true, vip: true, videoAllowed: true,
                                          faceDecoder: true }, expected: 9 },
        ]
    }

    function test_score(data) {
        compare(StageArithmetic.speakerScore(data.user), data.expected)
    }

    function test_eligibility_data() {
        const room = { vipCount: 0, modelSize: 3, spectatorFeature: false }
        const someone = { exists: true, inSameSubroom: true }
        return [
            { tag: "participant", user: someone, room: room, expected: true },
            { tag: "other subroom", user: { exists: true, inSameSubroom: false }, room: room, expected: false },
            { tag: "interpreter", user: Object.assign({ interpreter: true }, someone), room: room, expected: false },
            { tag: "interpreter VIP", user: Object.assign({ interpreter: true, vip: true }, someone),
              room: { vipCount: 1, modelSize: 3 }, expected: true },
            { tag: "spectator without the feature", user: Object.assign({ spectator: true }, someone), room: room,
              expected: true },
            { tag: "spectator with the feature", user: Object.assign({ spectator: true }, someone),
              room: { vipCount: 0, modelSize: 3, spectatorFeature: true }, expected: false },
            { tag: "self among others", user: Object.assign({ self: true }, someone), room: room, expected: false },
            { tag: "self alone", user: Object.assign({ self: true }, someone), room: { vipCount: 0, modelSize: 1 },
              expected: true },
            { tag: "self the one VIP", user: Object.assign({ self: true, vip: true }, someone),
              room: { vipCount: 1, modelSize: 3 }, expected: true },
            { tag: "self one of two VIPs", user: Object.assign({ self: true, vip: true }, someone),
              room: { vipCount: 2, modelSize: 3 }, expected: false },
            { tag: "non-VIP among VIPs", user: someone, room: { vipCount: 1, modelSize: 3 }, expected: false },
        ]
    }

    function test_eligibility(data) {
        compare(StageArithmetic.speakerEligible(data.user, data.room), data.expected)
    }

    function test_threshold_data() {
        return [
            { tag: "importance 0", importance: 0, expected: 1500 },
            { tag: "starting importance", importance: 0.5, expected: 1350 },
            { tag: "full importance", importance: 1, expected: 1200 },
            { tag: "truncated", importance: 0.333, expected: 1400 },
        ]
    }

    function test_threshold(data) {
        compare(StageArithmetic.speakerThresholdTime(data.importance, 1200, 1500), data.expected)
    }

    function test_importance_data() {
        return [
            { tag: "active contributor grows", importance: 0.5, talking: true, active: true, expected: 0.75 },
            { tag: "growth stops at 1", importance: 0.9, talking: true, active: true, expected: 1 },
            { tag: "talking but not yet active decays", importance: 0.5, talking: true, active: false,
              expected: 0.475 },
            { tag: "silent decays", importance: 0.2, talking: false, active: true, expected: 0.19 },
        ]
    }

    function test_importance(data) {
        fuzzyCompare(StageArithmetic.nextImportance(data.importance, data.talking, data.active, 0.5, 0.05),
                     data.expected, 1e-9)
    }

    function test_thumbSizes_data() {
        return [
            { tag: "no thumbnails", count: 0, container: 800, maxCount: -1, expected: 0 },
            { tag: "few fill up to the maximum", count: 2, container: 800, maxCount: -1, expected: 200 },
            { tag: "many stop at the minimum", count: 40, container: 800, maxCount: -1, expected: 32 },
            { tag: "in between", count: 6, container: 800, maxCount: -1, expected: (800 - 20) / (4 / 3 * 6) },
            { tag: "limited count narrows the row", count: 6, container: 800, maxCount: 3,
              expected: Math.max((Math.trunc((32 * 4 / 3 + 4) * 3 - 4) - 20) / (4 / 3 * 6), 32) },
        ]
    }

    function test_thumbSizes(data) {
        const aspect = StageArithmetic.thumbAspectRatio(false, false, false, 16 / 9)
        const available = StageArithmetic.thumbRowAvailableWidth(data.container, 32, aspect, 4, data.maxCount)
        fuzzyCompare(StageArithmetic.thumbRowAutoHeight(data.count, available, 4, aspect, 32, 200),
                     data.expected, 1e-6)
    }

    function test_aspectRatio() {
        compare(StageArithmetic.thumbAspectRatio(true, false, true, 16 / 9), 1)
        compare(StageArithmetic.thumbAspectRatio(false, true, true, 16 / 9), 1)
        compare(StageArithmetic.thumbAspectRatio(false, false, true, 16 / 9), 16 / 9)
        compare(StageArithmetic.thumbAspectRatio(false, false, false, 16 / 9), 4 / 3)
    }

    function test_pageTarget_data() {
        // Items 80 wide with 4 between them, a list 416 wide: five fit.
        return [
            { tag: "everything fits", x: 0, list: 416, content: 416, direction: 1, expected: null },
            { tag: "right from the start", x: 0, list: 416, content: 1004, direction: 1,
              expected: { index: 5, alignEnd: false } },
            { tag: "left back to the first", x: 420, list: 416, content: 1004, direction: 0,
              expected: { index: 0, alignEnd: false } },
            { tag: "left with the first item cut", x: 440, list: 416, content: 1004, direction: 0,
              expected: { index: 1, alignEnd: false } },
            { tag: "in the gap counts as the next", x: 82, list: 416, content: 1004, direction: 1,
              expected: { index: 6, alignEnd: false } },
            { tag: "clamped at the end", x: 588, list: 416, content: 1004, direction: 1,
              expected: { index: 11, alignEnd: false } },
            { tag: "narrower than an item: one step to its end", x: 0, list: 40, content: 1004, direction: 1,
              expected: { index: 1, alignEnd: false } },
            { tag: "narrower than the last item: shown to its end", x: 924, list: 40, content: 1004, direction: 1,
              expected: { index: 11, alignEnd: true } },
        ]
    }

    function test_pageTarget(data) {
        compare(StageArithmetic.thumbPageTarget(data.x, data.list, data.content, 80, 4, 12, data.direction),
                data.expected)
    }

    function test_columnWidth_data() {
        return [
            { tag: "within", start: 392, offset: 50, expected: 442 },
            { tag: "beyond the maximum", start: 800, offset: 300, expected: 864 },
            { tag: "below the minimum", start: 300, offset: -200, expected: 216 },
        ]
    }

    function test_columnWidth(data) {
        compare(StageArithmetic.speakerColumnWidth(data.start, data.offset, 216, 864), data.expected)
    }

    function test_storedColumnWidth_data() {
        return [
            { tag: "default", stored: 392, expected: 392, valid: true },
            { tag: "negative", stored: -50, expected: 216, valid: false },
            { tag: "huge", stored: 99999, expected: 864, valid: false },
            { tag: "not a number", stored: NaN, expected: 392, valid: false },
            { tag: "text", stored: "wide", expected: 392, valid: false },
        ]
    }

    function test_storedColumnWidth(data) {
        const result = StageArithmetic.storedSpeakerColumnWidth(data.stored, 392, 216, 864)
        compare(result.width, data.expected)
        compare(result.valid, data.valid)
    }

    Component {
        id: userComponent
        QtObject {
            property string id
        }
    }

    Component { id: listModelComponent; ListModel {} }
    Component { id: thumbRowComponent; SpeakerViewThumbRow {} }

    function visibleUsers(row) {
        const ids = []
        const items = row.listView.contentItem.children
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (item.objectName === "speakerViewThumb" && item.visible && item.assignedUser)
                ids.push(item.assignedUser.id)
        }
        return ids.sort()
    }

    // Twelve thumbnails in a row that fits five: a page right puts the sixth at the left edge and
    // gives the thumbnails scrolled away no user; a page left returns to the first.
    function test_paging() {
        const model = createTemporaryObject(listModelComponent, testCase)
        for (let i = 0; i < 12; ++i)
            model.append({ user: createTemporaryObject(userComponent, testCase, { id: "u" + (i < 10 ? "0" : "") + i }) })
        const row = createTemporaryObject(thumbRowComponent, testCase, { model: model, width: 416, height: 60 })
        verify(row)
        compare(row.geometry.itemWidth, 80)
        compare(row.listView.width, 416)
        verify(row.listView.interactive)
        tryCompare(row.listView, "count", 12)
        tryVerify(function () { return visibleUsers(row).length === 5 })
        compare(visibleUsers(row), ["u00", "u01", "u02", "u03", "u04"])

        row.page(1)
        compare(row.listView.contentX, 420)
        compare(row.listView.indexAt(row.listView.contentX, 10), 5)
        tryVerify(function () { return visibleUsers(row)[0] === "u05" })
        compare(visibleUsers(row).indexOf("u04"), -1)

        row.page(0)
        compare(row.listView.contentX, 0)
        tryVerify(function () { return visibleUsers(row)[0] === "u00" })

        // Keys page too.
        row.forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(row.listView.contentX, 420)
        keyClick(Qt.Key_Left)
        compare(row.listView.contentX, 0)
    }

    // A row that fits everything neither flicks nor pages.
    function test_noPagingWhenItFits() {
        const model = createTemporaryObject(listModelComponent, testCase)
        for (let i = 0; i < 3; ++i)
            model.append({ user: createTemporaryObject(userComponent, testCase, { id: "u" + i }) })
        const row = createTemporaryObject(thumbRowComponent, testCase, { model: model, width: 416, height: 60 })
        tryCompare(row.listView, "count", 3)
        compare(row.listView.width, 3 * 84 - 4)
        verify(!row.listView.interactive)
        row.page(1)
        compare(row.listView.contentX, 0)
        compare(row.listView.x, Math.round((416 - row.listView.width) / 2))
        row.center = false
        compare(row.listView.x, 416 - row.listView.width)
    }

    Component { id: layoutControlComponent; SpeakerViewLayoutControl {} }

    function test_layoutControl() {
        const control = createTemporaryObject(layoutControlComponent, testCase)
        const clickedSpy = createTemporaryObject(spyComponent, testCase, { target: control, signalName: "clicked" })
        const speaker = findChild(control, "speakerViewLayoutSpeaker")
        const media = findChild(control, "speakerViewLayoutMedia")
        verify(speaker.selected)
        verify(!media.selected)
        mouseClick(media)
        compare(clickedSpy.count, 1)
        compare(clickedSpy.signalArguments[0][0], SpeakerViewLayoutControl.Type.TypeMedia)
        control.layoutType = SpeakerViewLayoutControl.Type.TypeMedia
        verify(media.selected)
        // One shared medium: no menu to choose from.
        verify(!findChild(control, "speakerViewSelectSharedContent").visible)
    }

    Component { id: spyComponent; SignalSpy {} }
    Component { id: gripComponent; ResizeGrip {} }

    function test_grip_data() {
        return [
            { tag: "left and right", width: 8, height: 200, dx: 30, dy: -12, expected: 30 },
            { tag: "leftwards", width: 8, height: 200, dx: -25, dy: 0, expected: -25 },
            { tag: "up and down: up is positive", width: 200, height: 8, dx: 15, dy: -20, expected: 20 },
        ]
    }

    // Press, move and release give start, the offset from the press and stopped; a double click
    // gives reset.
    function test_grip(data) {
        const grip = createTemporaryObject(gripComponent, testCase, { x: 300, y: 100, width: data.width,
                                                                      height: data.height })
        const startSpy = createTemporaryObject(spyComponent, testCase, { target: grip, signalName: "start" })
        const resizeSpy = createTemporaryObject(spyComponent, testCase, { target: grip, signalName: "resize" })
        const stoppedSpy = createTemporaryObject(spyComponent, testCase, { target: grip, signalName: "stopped" })
        const resetSpy = createTemporaryObject(spyComponent, testCase, { target: grip, signalName: "reset" })
        const cx = data.width / 2
        const cy = data.height / 2
        mousePress(grip, cx, cy)
        compare(startSpy.count, 1)
        verify(grip.resizing)
        mouseMove(grip, cx + data.dx, cy + data.dy)
        verify(resizeSpy.count > 0)
        compare(resizeSpy.signalArguments[resizeSpy.count - 1][0], data.expected)
        mouseRelease(grip, cx + data.dx, cy + data.dy)
        compare(stoppedSpy.count, 1)
        verify(!grip.resizing)
        mouseDoubleClickSequence(grip, cx, cy)
        compare(resetSpy.count, 1)
        verify(!grip.resizing)
    }
}
