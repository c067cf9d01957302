import QtQuick
import QtTest
import Quintel
import Quintel.Accessibility

// The base window: the focus falls back to the content's first child, once and without looping,
// and its window shortcuts work whatever enableShortcuts says but stop in a browser build.
Item {
    id: root
    width: 100
    height: 100

    Component {
        id: windowComponent
        QuintelWindowBase {
            width: 200
            height: 150
            visible: true
            Rectangle { objectName: "firstChild"; width: 50; height: 50; activeFocusOnTab: true }
        }
    }

    // A first child that lets go of the focus as soon as it gets it: the content item has the
    // focus again while the window is still handing it on, as with a hiding on-screen keyboard.
    Component {
        id: loopingWindowComponent
        QuintelWindowBase {
            property alias bouncer: bouncer
            width: 200
            height: 150
            visible: true
            Rectangle {
                id: bouncer
                property int focusCount: 0
                objectName: "bouncer"
                width: 50
                height: 50
                onActiveFocusChanged: {
                    if (!activeFocus)
                        return
                    ++focusCount
                    focus = false
                }
            }
        }
    }

    Component {
        id: plainShortcut
        Shortcut {
            shortcut: ["Ctrl+J"]
        }
    }

    TestCase {
        name: "WindowBase"
        when: windowShown

        function cleanup() {
            ShortcutGlobals.windowTopMostToggleSequence = []
            ShortcutGlobals.windowFullScreenToggleSequence = []
            QuintelAccessibility.enableShortcuts = true
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        }

        function openWindow() {
            var window = createTemporaryObject(windowComponent, root)
            window.requestActivate()
            tryVerify(function () { return window.active })
            return window
        }

        function test_focusFallsBackToTheFirstChild() {
            var window = openWindow()
            window.contentItem.forceActiveFocus()
            compare(window.activeFocusItem.objectName, "firstChild")
        }

        // Activation puts the focus on the content item; the window hands it to the child, which
        // lets go at once: the window warns and leaves the focus on the content item.
        function test_focusLoopIsBroken() {
            ignoreWarning(/^activeFocusItemChanged but we're already in the process of changing the focus item .*bouncer.* window: /)
            var window = createTemporaryObject(loopingWindowComponent, root)
            window.requestActivate()
            tryVerify(function () { return window.active })
            tryCompare(window, "activeFocusItem", window.contentItem)
            verify(window.bouncer.focusCount >= 1)
            verify(!window.bouncer.activeFocus)
        }

        function test_windowShortcuts_data() {
            return [
                { tag: "shortcuts on", enable: true, forced: Platform.ForcedPlatform.ForcedPlatformOff, fires: true },
                { tag: "shortcuts off", enable: false, forced: Platform.ForcedPlatform.ForcedPlatformOff, fires: true },
                { tag: "browser build", enable: true, forced: Platform.ForcedPlatform.ForcedPlatformWasm, fires: false }
            ]
        }

        function test_windowShortcuts(data) {
            var window = openWindow()
            QuintelAccessibility.enableShortcuts = data.enable
            Platform.forcedPlatform = data.forced
            ShortcutGlobals.windowTopMostToggleSequence = ["Ctrl+T"]
            var ordinary = createTemporaryObject(plainShortcut, window.contentItem)
            var ordinaryCount = 0
            ordinary.activated.connect(function () { ++ordinaryCount })
            verify(!window.windowFlagStaysOnTop)
            keyClick(Qt.Key_T, Qt.ControlModifier, -1, window)
            compare(window.windowFlagStaysOnTop, data.fires)
            keyClick(Qt.Key_J, Qt.ControlModifier, -1, window)
            compare(ordinaryCount, data.enable ? 1 : 0)
        }

        function test_emptySequenceNeverFires() {
            var window = openWindow()
            keyClick(Qt.Key_T, Qt.ControlModifier, -1, window)
            verify(!window.windowFlagStaysOnTop)
        }

        function test_ambiguousShortcutStillActivates() {
            var window = openWindow()
            var first = createTemporaryObject(plainShortcut, window.contentItem)
            var second = createTemporaryObject(plainShortcut, window.contentItem)
            var count = 0
            first.activated.connect(function () { ++count })
            second.activated.connect(function () { ++count })
            ignoreWarning(/ambiguous shortcut activation! sequences: .*, sequence: *$/)
            keyClick(Qt.Key_J, Qt.ControlModifier, -1, window)
            verify(count >= 1)
        }

        function test_windowUtilsServeTheWindow() {
            var window = openWindow()
            compare(window.windowUtils.window, window)
            verify(window.quintelQA !== null)
            verify(!window.quintelQA.active)
        }
    }
}
