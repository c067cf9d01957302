import QtQuick
import QtTest
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The header's arithmetic: which sidebar buttons leave the row for the "more" dialog as the
// width shrinks, the dialog's grid, the three parts of the header and the camera a switch picks.
TestCase {
    id: testCase
    name: "StageHeaderArithmetic"

    // Seven offered row buttons (the "more" button last) of 48 px with 4 px between them and the
    // leave-room button outside: 8 × 52 − 4 = 412 px are needed.
    readonly property var allOffered: [true, true, true, true, true, true, true]

    function test_overflow_data() {
        // shown: participants, chat, transcription, toolbox, settings, room list, more; leave.
        return [
            { tag: "H = 0: everything fits", width: 412, hide: 0,
              shown: [1, 1, 1, 1, 1, 1, 0], leave: true },
            { tag: "H = 1: one pixel short, only the more button stays hidden", width: 411, hide: 1,
              shown: [1, 1, 1, 1, 1, 1, 0], leave: true },
            { tag: "H = 1: almost a slot short", width: 361, hide: 1,
              shown: [1, 1, 1, 1, 1, 1, 0], leave: true },
            { tag: "H = 2: settings and room list leave together", width: 360, hide: 2,
              shown: [1, 1, 1, 1, 0, 0, 1], leave: true },
            { tag: "H = 3: the toolbox follows", width: 308, hide: 3,
              shown: [1, 1, 1, 0, 0, 0, 1], leave: true },
            { tag: "H = 5: participants last", width: 204, hide: 5,
              shown: [1, 0, 0, 0, 0, 0, 1], leave: true },
            { tag: "H = n: leave room moves into the dialog too", width: 100, hide: 7,
              shown: [0, 0, 0, 0, 0, 0, 1], leave: false },
            { tag: "H > n", width: 0, hide: 8, shown: [0, 0, 0, 0, 0, 0, 1], leave: false },
        ]
    }

    function test_overflow(data) {
        const layout = StageArithmetic.secondaryMenuLayout(allOffered, 48, 4, data.width)
        compare(layout.hideCount, data.hide)
        compare(layout.shown, data.shown.map(function (v) { return v === 1 }))
        compare(layout.dialogButtonShown, data.hide >= 2)
        compare(layout.leaveRoomShown, data.leave)
        compare(layout.leaveRoomInDialog, !data.leave)
        // The dialog holds exactly the offered row buttons that left the row.
        for (let i = 0; i < 6; ++i)
            compare(layout.inDialog[i], !layout.shown[i], "row button " + i)
        verify(!layout.inDialog[6])
    }

    // Buttons not offered take no room, get no priority and never show, in the row or the dialog.
    function test_overflowWithUnofferedButtons() {
        // No transcription and no toolbox: n = 5, m = 6, 6 × 52 − 4 = 308 px.
        const offered = [true, true, false, false, true, true, true]
        const fits = StageArithmetic.secondaryMenuLayout(offered, 48, 4, 308)
        compare(fits.hideCount, 0)
        compare(fits.shown, [true, true, false, false, true, true, false])
        compare(fits.inDialog, [false, false, false, false, false, false, false])
        const narrow = StageArithmetic.secondaryMenuLayout(offered, 48, 4, 256)
        compare(narrow.hideCount, 2)
        compare(narrow.shown, [true, true, false, false, false, false, true])
        compare(narrow.inDialog, [false, false, false, false, true, true, false])
        compare(StageArithmetic.secondaryMenuLayout(offered, 48, 4, 50).leaveRoomShown, false)
    }

    function test_priorities() {
        const n = 7
        compare([0, 1, 2, 3, 4, 5, 6].map(function (i) { return StageArithmetic.headerButtonPriority(i, n) }),
                [6, 5, 4, 3, 2, 2, 2])
        compare(StageArithmetic.headerButtonPriority(-1, n), -1)
        compare(StageArithmetic.headerButtonPriority(7, n), -1)
        compare(StageArithmetic.headerHideCount(7, 1, 0, 0, 100), 0)
    }

    function test_dialogGrid_data() {
        return [
            { tag: "one button", count: 1, columns: 1, width: 48 + 16 },
            { tag: "five buttons in one row", count: 5, columns: 5, width: 5 * 48 + 4 * 4 + 16 },
            { tag: "six buttons in three columns", count: 6, columns: 3, width: 3 * 48 + 2 * 4 + 16 },
            { tag: "eight buttons", count: 8, columns: 3, width: 3 * 48 + 2 * 4 + 16 },
            { tag: "none", count: 0, columns: 0, width: 16 },
        ]
    }

    function test_dialogGrid(data) {
        compare(StageArithmetic.secondaryDialogColumns(data.count), data.columns)
        compare(StageArithmetic.secondaryDialogWidth(data.count, 48, 4, 8), data.width)
    }

    function test_headerParts_data() {
        return [
            { tag: "centred, default spacing", max: 1000, centre: 300, offset: 0, spacing: 16, leftX: 350, left: 334 },
            { tag: "odd remainder truncates", max: 1001, centre: 300, offset: 0, spacing: 16, leftX: 350, left: 334 },
            { tag: "offset moves the centre", max: 1000, centre: 300, offset: 25.7, spacing: 16, leftX: 375, left: 359 },
            { tag: "narrow window: negative left part", max: 300, centre: 300, offset: 0, spacing: 16, leftX: 0, left: -16 },
        ]
    }

    function test_headerParts(data) {
        compare(StageArithmetic.headerLeftX(data.max, data.centre, data.offset), data.leftX)
        compare(StageArithmetic.headerLeftWidth(data.max, data.centre, data.offset, data.spacing), data.left)
    }

    function test_headerRight() {
        // Centre row at 350..650 of 1000: 350 px right of it, less the spacing.
        compare(StageArithmetic.headerRightWidth(1000, 350, 300, 16, 10, false), 334)
        // At least the minimum.
        compare(StageArithmetic.headerRightWidth(1000, 690, 300, 16, 48, false), 48)
        // The dense layout takes just the minimum.
        compare(StageArithmetic.headerRightWidth(1000, 350, 300, 16, 48, true), 48)
    }

    function test_switchCamera_data() {
        const U = 0, Back = 1, Front = 2
        return [
            { tag: "phone: front to back", cameras: [Front, Back], selected: 0, desktop: false, index: 1 },
            { tag: "phone: back to front", cameras: [Front, Back], selected: 1, desktop: false, index: 0 },
            { tag: "phone: an unspecified camera is never taken", cameras: [Front, U, Back], selected: 0,
              desktop: false, index: 2 },
            { tag: "phone: only unspecified others", cameras: [Front, U, U], selected: 0, desktop: false, index: -1 },
            { tag: "phone: same facing is no switch", cameras: [Front, Front], selected: 0, desktop: false, index: -1 },
            { tag: "phone: selected unspecified, another facing one", cameras: [U, Back], selected: 0, desktop: false,
              index: 1 },
            { tag: "desktop: any other camera", cameras: [U, U, U], selected: 1, desktop: true, index: 0 },
            { tag: "desktop: the only camera", cameras: [U], selected: 0, desktop: true, index: -1 },
            { tag: "none selected", cameras: [Front, Back], selected: -1, desktop: false, index: 0 },
        ]
    }

    function test_switchCamera(data) {
        const cameras = data.cameras.map(function (p) { return { position: p } })
        compare(StageArithmetic.switchCameraIndex(cameras, data.selected, data.desktop, 0), data.index)
    }

    function test_switchGuard() {
        verify(StageArithmetic.switchCameraAllowed(1000, -1, 500))
        verify(!StageArithmetic.switchCameraAllowed(1499, 1000, 500))
        verify(StageArithmetic.switchCameraAllowed(1500, 1000, 500))
    }
}
