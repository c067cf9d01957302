import QtQuick
import QtTest
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

TestCase {
    name: "StageArithmetic"

    function cleanup() {
        StageArithmetic.setTimeFactor(1)
    }

    function test_time_factor_data() {
        return [
            { tag: "product", factor: 1, ms: 60000, expected: 60000 },
            { tag: "lowered", factor: 0.01, ms: 60000, expected: 600 },
            { tag: "never below a millisecond", factor: 0.00001, ms: 5000, expected: 1 },
            { tag: "zero falls back", factor: 0, ms: 5000, expected: 5000 },
            { tag: "negative falls back", factor: -2, ms: 5000, expected: 5000 },
            { tag: "NaN falls back", factor: NaN, ms: 5000, expected: 5000 },
            { tag: "text falls back", factor: "0.5", ms: 5000, expected: 5000 }
        ]
    }

    function test_time_factor(data) {
        StageArithmetic.setTimeFactor(data.factor)
        compare(StageArithmetic.scaledInterval(data.ms), data.expected)
    }

    function test_finite_or_data() {
        return [
            { tag: "number", value: 12.5, expected: 12.5 },
            { tag: "negative", value: -50, expected: -50 },
            { tag: "NaN", value: NaN, expected: 7 },
            { tag: "infinity", value: Infinity, expected: 7 },
            { tag: "text", value: "12", expected: 7 },
            { tag: "undefined", value: undefined, expected: 7 },
            { tag: "null", value: null, expected: 7 }
        ]
    }

    function test_finite_or(data) {
        compare(StageArithmetic.finiteOr(data.value, 7), data.expected)
    }

    readonly property var layouts: ({ waitingRoom: 0, speakerView: 1, galleryView: 2 })

    function test_layout_choice_data() {
        return [
            { tag: "empty stage, break users hidden", empty: true, hide: true, active: 2, shown: "empty", known: true },
            { tag: "empty stage, break users shown: the grid", empty: true, hide: false, active: 2, shown: "gallery", known: true },
            { tag: "empty stage wins over the waiting room", empty: true, hide: true, active: 0, shown: "empty", known: true },
            { tag: "waiting room", empty: false, hide: true, active: 0, shown: "waiting", known: true },
            { tag: "speaker", empty: false, hide: false, active: 1, shown: "speaker", known: true },
            { tag: "gallery", empty: false, hide: false, active: 2, shown: "gallery", known: true },
            { tag: "stored 7: the gallery", empty: false, hide: false, active: 7, shown: "gallery", known: false },
            { tag: "undefined: the gallery", empty: false, hide: false, active: undefined, shown: "gallery", known: false },
            { tag: "text: the gallery", empty: false, hide: false, active: "1", shown: "gallery", known: false }
        ]
    }

    function test_layout_choice(data) {
        const choice = StageArithmetic.stageLayoutChoice(data.empty, data.hide, data.active, layouts)
        compare(choice.shown, data.shown)
        compare(choice.known, data.known)
    }

    function test_content_margins_data() {
        return [
            { tag: "no safe area, no sidebar", safe: { left: 0, top: 0, right: 0, bottom: 0 }, displacement: 0,
              expected: { left: 8, top: 8 + 56 + 8, bottom: 8 + 32 + 4, right: 8 } },
            { tag: "docked sidebar pushes the content", safe: { left: 0, top: 0, right: 0, bottom: 0 }, displacement: 300,
              expected: { left: 8, top: 72, bottom: 44, right: 8 + 300 + 4 } },
            { tag: "notch on the left and top", safe: { left: 30, top: 20, right: 0, bottom: 0 }, displacement: 0,
              expected: { left: 0, top: 56 + 8, bottom: 44, right: 8 } },
            { tag: "NaN displacement counts as none", safe: { left: 0, top: 0, right: 0, bottom: 0 }, displacement: NaN,
              expected: { left: 8, top: 72, bottom: 44, right: 8 } }
        ]
    }

    function test_content_margins(data) {
        const margins = StageArithmetic.stageSideMargins(8, data.safe)
        const placed = StageArithmetic.stageContentMargins({ margins: margins, headerHeight: 56, contentTopMargin: 8,
                                                             footerHeight: 32, spacingXSmall: 4,
                                                             displacement: data.displacement })
        compare(placed, data.expected)
    }

    function test_sidebar_floats_data() {
        const desktop = { phone: false, tablet: false, landscape: true }
        return [
            { tag: "wide desktop", width: 1400, sidebar: 360, device: desktop, floats: false },
            { tag: "just at the breakpoint", width: 1128, sidebar: 360, device: desktop, floats: false },
            { tag: "one pixel below", width: 1127, sidebar: 360, device: desktop, floats: true },
            { tag: "stored width NaN counts as none", width: 1000, sidebar: NaN, device: desktop, floats: false },
            { tag: "upright tablet", width: 2000, sidebar: 360, device: { phone: false, tablet: true, landscape: false }, floats: true },
            { tag: "tablet in landscape", width: 2000, sidebar: 360, device: { phone: false, tablet: true, landscape: true }, floats: false },
            { tag: "phone", width: 2000, sidebar: 0, device: { phone: true, tablet: false, landscape: true }, floats: true }
        ]
    }

    function test_sidebar_floats(data) {
        compare(StageArithmetic.sidebarFloats(data.width, data.sidebar, 768, data.device), data.floats)
    }

    function test_header_shift() {
        compare(StageArithmetic.headerShift(301, false), -151)
        compare(StageArithmetic.headerShift(300, true), 0)
        compare(StageArithmetic.headerShift(NaN, false), 0)
    }

    function test_snackbar_inset_data() {
        return [
            { tag: "899 px: above the tool menu", width: 899, messages: true, inset: 32 + 4 },
            { tag: "900 px: at the edge", width: 900, messages: true, inset: 0 },
            { tag: "nothing to show: below the edge", width: 899, messages: false, inset: -24 }
        ]
    }

    function test_snackbar_inset(data) {
        compare(StageArithmetic.snackbarBottomInset(data.width, data.messages, 32, 4, 24), data.inset)
    }
}
