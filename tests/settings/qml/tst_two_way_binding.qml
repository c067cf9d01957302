import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "TwoWayBinding"

    Component {
        id: sideComponent
        QtObject {
            property int number: 0
            property real ratio: 0
            property string text: ""
            readonly property int fixed: 1
            property int numberChanges: 0
            onNumberChanged: numberChanges += 1
            property int ratioChanges: 0
            onRatioChanged: ratioChanges += 1
        }
    }

    Component {
        id: bindingComponent
        TwoWayBinding {}
    }

    function makeSide(values) {
        var side = createTemporaryObject(sideComponent, testCase, values)
        verify(side)
        return side
    }

    function makeBinding(values) {
        var binding = createTemporaryObject(bindingComponent, testCase, values)
        verify(binding)
        return binding
    }

    function test_initialCopyOnCompletion_data() {
        return [
            { tag: "left wins", initial: TwoWayBinding.LeftTarget, left: 4, right: 4.0 },
            { tag: "right wins", initial: TwoWayBinding.RightTarget, left: 7, right: 7.0 },
        ]
    }

    function test_initialCopyOnCompletion(data) {
        var left = makeSide({ number: 4 })
        var right = makeSide({ ratio: 7 })
        left.numberChanges = 0
        right.ratioChanges = 0
        // All properties arrive during creation; the copy direction must not depend on their order.
        makeBinding({ leftTarget: left, leftProperty: "number", rightTarget: right, rightProperty: "ratio",
                      initialValue: data.initial })
        compare(left.number, data.left)
        compare(right.ratio, data.right)
        compare(left.numberChanges + right.ratioChanges, 1, "exactly one side was written")
    }

    function test_oneCopyPerChangeAndNoEcho() {
        var left = makeSide({})
        var right = makeSide({})
        makeBinding({ leftTarget: left, leftProperty: "number", rightTarget: right, rightProperty: "ratio" })
        left.numberChanges = 0
        right.ratioChanges = 0

        left.number = 5
        compare(right.ratio, 5)
        compare(right.ratioChanges, 1)
        compare(left.numberChanges, 1, "the echo writes nothing back")

        right.ratio = 2
        compare(left.number, 2)
        compare(left.numberChanges, 2)
        compare(right.ratioChanges, 2)
    }

    function test_enableToggle() {
        var left = makeSide({ number: 1 })
        var right = makeSide({})
        var binding = makeBinding({ leftTarget: left, leftProperty: "number", rightTarget: right,
                                    rightProperty: "ratio", initialValue: TwoWayBinding.RightTarget })
        compare(left.number, 0)

        binding.enabled = false
        left.number = 8
        compare(right.ratio, 0, "no synchronisation while disabled")
        right.ratio = 3
        compare(left.number, 8)

        binding.enabled = true
        compare(left.number, 3, "enabling copies the initial side again")
        left.number = 4
        compare(right.ratio, 4)
    }

    function test_targetChangeReconnects() {
        var left = makeSide({ number: 6 })
        var first = makeSide({})
        var second = makeSide({ ratio: 1 })
        var binding = makeBinding({ leftTarget: left, leftProperty: "number", rightTarget: first,
                                    rightProperty: "ratio" })
        compare(first.ratio, 6)

        binding.rightTarget = second
        compare(second.ratio, 6, "the new target gets the left value")
        left.number = 9
        compare(second.ratio, 9)
        compare(first.ratio, 6, "the old target is no longer followed")
    }

    function test_warnings_data() {
        return [
            { tag: "unknown property", leftProperty: "nope", rightProperty: "ratio",
              warning: /TwoWayBinding: requested property 'nope' is not part of class '.+'$/ },
            { tag: "read-only property", leftProperty: "fixed", rightProperty: "ratio",
              warning: /TwoWayBinding: property 'fixed' of class '.+' is not writable or provides no notification signal$/ },
        ]
    }

    function test_warnings(data) {
        var left = makeSide({ number: 2 })
        var right = makeSide({})
        ignoreWarning(data.warning)
        makeBinding({ leftTarget: left, leftProperty: data.leftProperty, rightTarget: right,
                      rightProperty: data.rightProperty })
        left.number = 3
        compare(right.ratio, 0, "nothing is connected")
    }

    function test_incompatibleTypes() {
        var left = makeSide({ text: "abc" })
        var right = makeSide({ ratio: 1.5 })
        ignoreWarning(/TwoWayBinding: incompatible property types: QString and double$/)
        makeBinding({ leftTarget: left, leftProperty: "text", rightTarget: right, rightProperty: "ratio" })
        compare(right.ratio, 1.5)
        left.text = "2.25"
        compare(right.ratio, 2.25, "convertible text still reaches the number")
    }

    function test_destroyedTarget() {
        var left = makeSide({ number: 2 })
        var right = makeSide({})
        var binding = makeBinding({ leftTarget: left, leftProperty: "number", rightTarget: right,
                                    rightProperty: "ratio" })
        left.destroy()
        tryVerify(function() { return binding.leftTarget === null })
        right.ratio = 5
        binding.enabled = false
        binding.enabled = true
        compare(right.ratio, 5)
    }
}
