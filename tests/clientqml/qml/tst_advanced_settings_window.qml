import QtQuick
import QtTest
import Korvanta.Components.AdvancedSettings

// The settings window's placement near a screen edge, its size and close button, and the reset
// entry's question before anything is reset.
TestCase {
    id: testCase
    name: "AdvancedSettingsWindow"
    when: windowShown

    Component {
        id: windowComponent
        WindowAdvancedSettings {}
    }

    function test_clampedPosition_data() {
        // An available area of 1920 x 1080 at (0, 40), the margin 16 and the window 1100 x 670.
        return [
            { tag: "inside", x: 400, y: 200, expected: Qt.point(400, 200) },
            { tag: "past the left edge", x: -300, y: 200, expected: Qt.point(16, 200) },
            { tag: "past the right edge", x: 1500, y: 200, expected: Qt.point(1920 - 1100 - 16, 200) },
            { tag: "above the top, kept at the margin above it", x: 400, y: -200, expected: Qt.point(400, 40 - 16) },
            { tag: "past the bottom", x: 400, y: 900, expected: Qt.point(400, 40 + 1080 - 670 - 16) },
            { tag: "past a corner", x: 5000, y: 5000, expected: Qt.point(1920 - 1100 - 16, 40 + 1080 - 670 - 16) },
        ]
    }

    function test_clampedPosition(data) {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        const place = window.clampedPosition(Qt.rect(0, 40, 1920, 1080), data.x, data.y, 1100, 670, 16)
        compare(place.x, data.expected.x)
        compare(place.y, data.expected.y)
    }

    function test_sizeAndClose() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        compare(window.width, 1100)
        compare(window.height, 670)
        compare(window.minimumWidth, 1100)
        compare(window.minimumHeight, 670)
        tryVerify(() => window.visible)
        const closed = createTemporaryObject(signalSpyComponent, testCase, { target: window, signalName: "close" })
        const button = findChild(window.contentItem, "advancedSettingsClose")
        verify(button)
        button.clicked()
        compare(closed.count, 1)
    }

    function test_resetAsksFirst() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        const entry = findChild(window.contentItem, "advancedSettingsReset")
        verify(entry.visible)
        compare(entry.text, "Reset all settings")
        entry.clicked()
        const loader = findChild(window.contentItem, "dialogResetAllSettings")
        tryVerify(() => loader.isOpen)
        const alert = loader.item
        compare(alert.title.text, "Reset all settings")
        compare(alert.description.text, "Reset all settings and restart korvanta.")
        const cancel = findChild(alert, "buttonResetAllSettingsCancel")
        compare(findChild(alert, "buttonResetAllSettingsRestart").text, "Restart")
        cancel.clicked()
        tryVerify(() => !loader.isOpen)
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
