import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A port checker row colours its dot by the channel's state and pulses it while busy, finishing
// the pulse when the check ends; a button's progress bar grows from a cap as wide as the button
// is high to the full width.
TestCase {
    id: testCase
    name: "ComponentsPortProgress"
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        PortCheckerItem {
            text: "Realtime channel"
        }
    }

    Component {
        id: buttonComponent
        Button {
            id: button
            width: 200
            height: 40
            text: "Test mic"
            property alias bar: progressBar
            ButtonProgressBar {
                id: progressBar
                parentButton: button
            }
        }
    }

    function test_portChecker_data() {
        return [
            { tag: "not started", state: PortCheckerChannel.NotStarted, colour: DesignTokens.colorFeedbackInfoBase,
              weight: DesignTokens.weightFontNormal },
            { tag: "checking", state: PortCheckerChannel.Checking, colour: DesignTokens.colorFeedbackInfoBase,
              weight: DesignTokens.weightFontNormal },
            { tag: "passed", state: PortCheckerChannel.Passed, colour: DesignTokens.colorFeedbackSuccessBase,
              weight: DesignTokens.weightFontNormal },
            { tag: "failed", state: PortCheckerChannel.Failed, colour: DesignTokens.colorFeedbackDangerBase,
              weight: DesignTokens.weightFontMedium },
        ]
    }

    function test_portChecker(data) {
        const row = createTemporaryObject(rowComponent, testCase, { state: data.state })
        verify(row)
        const dot = findChild(row, "portCheckerDot")
        verify(Qt.colorEqual(dot.color, data.colour), "dot " + dot.color)
        compare(dot.width, DesignTokens.sizeIconSmall)
        const label = findChild(row, "portCheckerText")
        compare(label.text, "Realtime channel")
        compare(label.weight, data.weight)
    }

    function test_portCheckerDefaultsToNotStarted() {
        const row = createTemporaryObject(rowComponent, testCase)
        compare(row.state, PortCheckerChannel.NotStarted)
        compare(row.busy, false)
        compare(findChild(row, "portCheckerDot").opacity, 1)
    }

    function test_busyPulsesAndFinishesItsCycle() {
        const row = createTemporaryObject(rowComponent, testCase, { state: PortCheckerChannel.Checking })
        const dot = findChild(row, "portCheckerDot")
        row.busy = true
        tryVerify(function () { return dot.opacity < 0.95 })
        tryVerify(function () { return dot.opacity > 0.99 })
        tryVerify(function () { return dot.opacity < 0.95 })
        verify(dot.opacity >= 0.7)
        row.busy = false
        // The pulse ends where it started.
        tryCompare(dot, "opacity", 1)
        row.state = PortCheckerChannel.Passed
        verify(Qt.colorEqual(dot.color, DesignTokens.colorFeedbackSuccessBase))
    }

    function test_progressWidth_data() {
        return [
            { tag: "0: a cap of the button's height", progress: 0, width: 40 },
            { tag: "0.25", progress: 0.25, width: 80 },
            { tag: "0.333: rounded", progress: 0.333, width: 93 },
            { tag: "0.5", progress: 0.5, width: 120 },
            { tag: "1: full width", progress: 1, width: 200 },
            { tag: "above 1 stays inside", progress: 1.5, width: 200 },
            { tag: "below 0 stays a cap", progress: -0.2, width: 40 },
        ]
    }

    function test_progressWidth(data) {
        const button = createTemporaryObject(buttonComponent, testCase)
        verify(button)
        button.bar.progress = data.progress
        const fill = findChild(button.bar, "buttonProgressBarFill")
        compare(button.bar.width, 200)
        compare(fill.width, data.width)
        compare(fill.height, 40)
    }

    function test_progressColours() {
        const button = createTemporaryObject(buttonComponent, testCase)
        const bar = button.bar
        verify(Qt.colorEqual(bar.colorProgress, button.colorBackground.up))
        verify(Qt.colorEqual(bar.color, Qt.darker(bar.colorProgress, 1.22)))
        compare(bar.radius, button.radius)
        bar.colorProgress = "#ff0000"
        verify(Qt.colorEqual(findChild(bar, "buttonProgressBarFill").color, "#ff0000"))
        verify(Qt.colorEqual(bar.color, Qt.darker("#ff0000", 1.22)))
        bar.opacity = 0
        verify(!bar.visible)
    }

    function test_progressAnimation_data() {
        return [
            { tag: "no interpolation", duration: 0, immediate: true },
            { tag: "animated over 500 ms", duration: 500, immediate: false },
        ]
    }

    function test_progressAnimation(data) {
        const button = createTemporaryObject(buttonComponent, testCase)
        const bar = button.bar
        bar.animationDuration = data.duration
        const fill = findChild(bar, "buttonProgressBarFill")
        const start = Date.now()
        bar.progress = 1
        if (data.immediate) {
            compare(fill.width, 200)
            return
        }
        verify(fill.width < 200)
        tryCompare(fill, "width", 200)
        const elapsed = Date.now() - start
        verify(elapsed >= 400, "filled after " + elapsed + " ms")
    }
}
