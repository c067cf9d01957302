import QtQuick
import QtTest
import Quintel
import Quintel.Controls

// The arithmetic of the library's layouts: font sizes and offsets, the item grid, scrolling an
// item into view, the content structure's auto height, the chip's count and the attached placement.
Item {
    id: root
    width: 400
    height: 300

    Component { id: textComponent; Text { text: "x" } }
    Component { id: gridComponent; ItemGrid { delegate: Item {} } }
    Component { id: structureComponent; BaseContentStructure {} }
    Component { id: chipComponent; NotificationChip {} }
    Component { id: styleComponent; DialogStyleAttached {} }
    Component { id: switchComponent; ControlIndicatorSwitch {} }
    Component {
        id: flickableComponent
        Flickable {
            width: 100
            height: 300
            Item { id: target; objectName: "target"; y: 500; width: 100; height: 100 }
        }
    }

    TestCase {
        name: "LayoutMath"
        when: windowShown

        function cleanup() {
            SystemFont.fontScaleFactor = 1
            SystemFont.fontFamilyOverride = ""
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        }

        function test_fontScaling_data() {
            return [
                { tag: "1.5 x 16", scale: 1.5, size: 16, global: true, pixels: 24 },
                { tag: "1.5 x 16 unscaled", scale: 1.5, size: 16, global: false, pixels: 16 },
                { tag: "1.25 x 15", scale: 1.25, size: 15, global: true, pixels: 18 }
            ]
        }

        function test_fontScaling(data) {
            SystemFont.fontScaleFactor = data.scale
            var text = createTemporaryObject(textComponent, root, { size: data.size, supportsGlobalFontScaling: data.global })
            compare(text.font.pixelSize, data.pixels)
            compare(text.font.family, "Roboto")
        }

        function test_segoeOffsets_data() {
            return [ [31, -1], [30, -2], [32, -2], [14, 0], [11, 0], [20, -2], [12, -1] ].map(function (entry) {
                return { tag: "size " + entry[0], size: entry[0], offset: entry[1] }
            })
        }

        function test_segoeOffsets(data) {
            compare(SystemFont.getSystemTextVerticalCenterOffset(data.size), 0)
            SystemFont.fontFamilyOverride = "Segoe UI"
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformWindows
            compare(SystemFont.getSystemTextVerticalCenterOffset(data.size), data.offset)
            SystemFont.fontFamilyOverride = "Other"
            compare(SystemFont.getSystemTextVerticalCenterOffset(data.size), 0)
        }

        function test_textAccessibility() {
            var text = createTemporaryObject(textComponent, root, { text: "<b></b>", textFormat: Text.RichText })
            compare(text.rawText, "")
            text.text = "<b>Hello</b>"
            compare(text.rawText, "Hello")
        }

        function test_itemGrid_data() {
            return [
                { tag: "five at 1000", count: 5, width: 1000, columns: 4, gridWidth: 920, size: Qt.size(230, 184) },
                { tag: "five at 400", count: 5, width: 400, columns: 2, gridWidth: 400, size: Qt.size(200, 160) },
                { tag: "one at 100", count: 1, width: 100, columns: 1, gridWidth: 100, size: Qt.size(100, 80) },
                { tag: "one at 60", count: 1, width: 60, columns: 1, gridWidth: 60, size: Qt.size(80, 64) },
                { tag: "none", count: 0, width: 400, columns: 0, gridWidth: 0, size: Qt.size(0, 0) }
            ]
        }

        function test_itemGrid(data) {
            var grid = createTemporaryObject(gridComponent, root, { width: data.width, model: data.count })
            compare(grid.itemSize, data.size)
            compare(grid.contentItem.children[0].width, data.gridWidth)
            if (data.count === 0)
                compare(grid.implicitWidth, 640)
        }

        function test_itemGridResizeKeys_data() {
            return [
                { tag: "plus capped", key: Qt.Key_Plus, preferred: 230, maximum: 235, deltas: [] },
                { tag: "plus", key: Qt.Key_Plus, preferred: 230, maximum: 300, deltas: [10] },
                { tag: "minus to the minimum", key: Qt.Key_Minus, preferred: 90, maximum: 300, deltas: [-10] },
                { tag: "minus below", key: Qt.Key_Minus, preferred: 85, maximum: 300, deltas: [] }
            ]
        }

        function test_itemGridResizeKeys(data) {
            var grid = createTemporaryObject(gridComponent, root, { width: 400, model: 3, itemPreferredWidth: data.preferred,
                                                                    itemMaximumWidth: data.maximum })
            var deltas = []
            grid.wantsToAlterItemWidth.connect(function (delta) { deltas.push(delta) })
            grid.forceActiveFocus()
            keyClick(data.key)
            compare(deltas, data.deltas)
        }

        function test_scrollIntoView_data() {
            return [
                { tag: "below the view", contentHeight: 700, expected: 308 },
                { tag: "clamped at the end", contentHeight: 550, expected: 250 }
            ]
        }

        function test_scrollIntoView(data) {
            var view = createTemporaryObject(flickableComponent, root, { contentHeight: data.contentHeight })
            var target = view.contentItem.children[0]
            view.positionViewAtItem(target)
            compare(view.contentY, data.expected)
            compare(view.flickableHelper.lastPositionedItem, target)
        }

        function test_tallItemScrollsToItsTop() {
            var view = createTemporaryObject(flickableComponent, root, { contentHeight: 1000, height: 50 })
            view.positionViewAtItem(view.contentItem.children[0])
            compare(view.contentY, 500)
        }

        function test_marginsDecideWhetherAViewScrolls() {
            var view = createTemporaryObject(flickableComponent, root, { height: 200, contentHeight: 250, topMargin: 30,
                                                                         bottomMargin: 30 })
            verify(!view.canScrollVertical)
            view.bottomMargin = 10
            verify(view.canScrollVertical)
        }

        function test_pageKeysFlickByTheScrollVelocity() {
            var view = createTemporaryObject(flickableComponent, root, { contentHeight: 5000 })
            view.forceActiveFocus()
            keyClick(Qt.Key_PageDown, Qt.ShiftModifier)
            tryVerify(function () { return view.contentY > 0 })
            keyClick(Qt.Key_End)
            compare(view.contentY, 5000 - 300)
            keyClick(Qt.Key_Home)
            compare(view.contentY, 0)
        }

        Component {
            id: filledStructure
            BaseContentStructure {
                header: Rectangle { width: 10; height: 20 }
                footer: Rectangle { width: 10; height: 30 }
                Rectangle { width: 10; height: 50 }
            }
        }

        function test_contentStructureAutoHeight_data() {
            return [
                { tag: "fits", maximum: 200, height: 100, contentHeight: 50 },
                { tag: "equal does not fit", maximum: 100, height: 100, contentHeight: 50 },
                { tag: "capped", maximum: 80, height: 80, contentHeight: 30 },
                { tag: "unbounded", maximum: Number.POSITIVE_INFINITY, height: 100, contentHeight: 50 }
            ]
        }

        function test_contentStructureAutoHeight(data) {
            var structure = createTemporaryObject(filledStructure, root, { autoSizeHeight: true, maximumAutoHeight: data.maximum })
            compare(structure.autoHeightValue, data.height)
            compare(structure.height, data.height)
            if (isFinite(data.maximum))
                compare(structure.maximumContentHeight, data.maximum - 50)
            compare(structure.contentColumnItem.height, data.contentHeight)
            structure.autoSizeHeight = false
            compare(structure.autoHeightValue, 0)
            compare(structure.height, root.height)
        }

        function test_hiddenHeaderLeavesItsHeightToTheContent() {
            var structure = createTemporaryObject(filledStructure, root)
            compare(structure.maximumContentHeight, 300 - 50)
            structure.headerItem.visible = false
            compare(structure.maximumContentHeight, 300 - 30)
            var detached = createTemporaryObject(structureComponent, null)
            compare(detached.width, 0)
            compare(detached.height, 0)
        }

        function test_chipCount_data() {
            return [
                { tag: "none", count: 0, visible: false, text: "0" },
                { tag: "99", count: 99, visible: true, text: "99" },
                { tag: "100", count: 100, visible: true, text: "99+" }
            ]
        }

        function test_chipCount(data) {
            var chip = createTemporaryObject(chipComponent, root, { count: data.count })
            compare(chip.visible, data.visible)
            compare(chip.textItem.text, data.text)
            compare(chip.implicitHeight, 24)
            verify(chip.implicitWidth >= 24)
        }

        function test_switchIndicatorDefaults() {
            var indicator = createTemporaryObject(switchComponent, root)
            compare(indicator.implicitWidth, 18)
            compare(indicator.implicitHeight, 10)
            var handle = indicator.children[0].children[0]
            compare(handle.width, 8)
            compare(handle.x, 1)
            indicator.checked = true
            compare(handle.x, 9)
        }

        // Per axis: P target's scene coordinate, T target size, S popup size, O overlay size,
        // m margin, g overlay margin.
        function test_attachedPlacement_data() {
            var A = DialogStyleAttached.AlignmentPreference
            var S = DialogStyleAttached.PositioningStrategy
            return [
                { tag: "push far side fits", P: 100, T: 40, S: 50, O: 400, m: 0, g: 0, pref: A.RightOrBottom, strategy: S.Push, result: 0 },
                { tag: "push far side pushed in", P: 380, T: 20, S: 50, O: 400, m: 0, g: 0, pref: A.RightOrBottom, strategy: S.Push, result: -30 },
                { tag: "push too wide far side", P: 100, T: 40, S: 500, O: 400, m: 0, g: 10, pref: A.RightOrBottom, strategy: S.Push, result: -210 },
                { tag: "push too wide near side", P: 100, T: 40, S: 500, O: 400, m: 0, g: 10, pref: A.LeftOrTop, strategy: S.Push, result: -90 },
                { tag: "push margin below target", P: 100, T: 40, S: 50, O: 400, m: 48, g: 0, pref: A.RightOrBottom, strategy: S.Push, result: 48 },
                { tag: "push margin above target", P: 100, T: 40, S: 50, O: 400, m: 48, g: 0, pref: A.LeftOrTop, strategy: S.Push, result: -58 },
                { tag: "strict near without room goes far", P: 10, T: 40, S: 50, O: 400, m: 0, g: 0, pref: A.LeftOrTop, strategy: S.Strict, result: 0 },
                { tag: "strict near exactly on the margin fails", P: 60, T: 40, S: 90, O: 400, m: 0, g: 10, pref: A.LeftOrTop, strategy: S.Strict, result: 0 },
                { tag: "strict no room centres", P: 150, T: 100, S: 390, O: 400, m: 0, g: 0, pref: A.LeftOrTop, strategy: S.Strict, result: -145 },
                { tag: "strict centre touching edges", P: 150, T: 100, S: 400, O: 400, m: 0, g: 0, pref: A.Center, strategy: S.Strict, result: -150 }
            ]
        }

        function test_attachedPlacement(data) {
            var style = createTemporaryObject(styleComponent, root)
            compare(style.placeAxis(data.P, data.T, data.S, data.O, data.m, data.g, 0, false, data.pref, data.strategy), data.result)
        }
    }
}
