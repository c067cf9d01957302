import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "VideoGridInQml"
    width: 320
    height: 240

    Component {
        id: gridComponent
        VideoAutoGrid {
            width: 640.9
            height: 360
            spacing: Qt.size(4, 6)
            centerVertically: false
            vipFactor: 3
            itemAspectRatio: 16 / 9
            maxProMode: true
            maxProInitialRatio: 0.5
            lastRowCenterAligned: true
            delegate: Item {}
        }
    }

    function test_layoutPropertiesFromQml() {
        var grid = createTemporaryObject(gridComponent, testCase)
        verify(grid !== null)
        compare(grid.spacing, Qt.size(4, 6))
        compare(grid.centerVertically, false)
        compare(grid.vipFactor, 3)
        fuzzyCompare(grid.itemAspectRatio, 16 / 9, 1e-9)
        compare(grid.maxProMode, true)
        fuzzyCompare(grid.maxProInitialRatio, 0.5, 1e-9)
        compare(grid.lastRowCenterAligned, true)
        compare(grid.model, null)
        verify(grid.delegate !== null)
    }

    function test_refusedVipFactorKeepsTheValue() {
        var grid = createTemporaryObject(gridComponent, testCase)
        grid.vipFactor = 0
        compare(grid.vipFactor, 3)
    }
}
