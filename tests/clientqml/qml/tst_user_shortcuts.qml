import QtQuick
import QtQuick.Window
import QtTest
import Quintel
import Korvanta

// The client's key sequences, and that the ones sharing a letter with and without Shift reach
// only their own handler.
Item {
    id: root
    width: 100
    height: 100

    Component {
        id: windowComponent
        Window {
            width: 120
            height: 80
            visible: true
        }
    }

    Component {
        id: shortcutComponent
        Shortcut {}
    }

    TestCase {
        name: "UserShortcuts"
        when: windowShown

        function test_sequences_data() {
            return [
                { tag: "cameraMenuToggle", expected: ["Ctrl+D", "F6"] },
                { tag: "coffeeBreakToggle", expected: ["Ctrl+B", "F8"] },
                { tag: "copyChatHistory", expected: ["Ctrl+Shift+N"] },
                { tag: "exitRoom", expected: ["Ctrl+E"] },
                { tag: "interfaceSizeDecrease", expected: ["Ctrl+-"] },
                { tag: "interfaceSizeIncrease", expected: ["Ctrl++"] },
                { tag: "languageToggle", expected: ["Ctrl+Shift+L"] },
                { tag: "mediaShareMenuToggle", expected: ["Ctrl+S", "F7"] },
                { tag: "microphoneMuteToggle", expected: ["Ctrl+A", "F5"] },
                { tag: "miniWindowToggle", expected: ["Ctrl+Shift+M"] },
                { tag: "raiseHandToggle", expected: ["Ctrl+Y", "F3"] },
                { tag: "readActiveSpeakerNameToggle", expected: ["Ctrl+Shift+S"] },
                { tag: "regionShareWindowToggle", expected: ["Ctrl+Shift+R"] },
                { tag: "searchToggle", expected: ["Ctrl+F", "F4"] },
                { tag: "sidebarGroupChatToggle", expected: ["Ctrl+G", "Ctrl+2"] },
                { tag: "sidebarParticipantToggle", expected: ["Ctrl+P", "Ctrl+1"] },
                { tag: "sidebarTranscriptionToggle", expected: ["Ctrl+T", "Ctrl+3"] },
                { tag: "sidebarToolboxToggle", expected: ["Ctrl+K", "Ctrl+4"] },
                { tag: "sidebarSettingsToggle", expected: ["Ctrl+O", "Ctrl+5"] },
                { tag: "sidebarRoomlistToggle", expected: ["Ctrl+J", "Ctrl+6"] },
                { tag: "stageLayoutToggle", expected: ["Ctrl+Shift+X"] },
                { tag: "themeToggle", expected: ["Ctrl+Shift+T"] },
                { tag: "windowAdvancedSettings", expected: ["Ctrl+,"] },
                { tag: "windowFullScreenToggleSequence", expected: Qt.platform.os === "osx" ? ["Meta+Ctrl+F"] : ["F11"] },
                { tag: "windowTopMostToggleSequence", expected: ["Alt+F"] },
            ]
        }

        function test_sequences(data) {
            compare(UserShortcuts[data.tag], data.expected)
        }

        // The full-screen sequence follows the real operating system, not a forced one.
        function test_fullScreenIgnoresForcedPlatform() {
            const before = UserShortcuts.windowFullScreenToggleSequence
            Platform.forcedPlatform = Platform.actualOsMacOS ? Platform.ForcedPlatform.ForcedPlatformWindows
                                                              : Platform.ForcedPlatform.ForcedPlatformMacOS
            compare(UserShortcuts.windowFullScreenToggleSequence, before)
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        }

        function test_shiftVariantsReachTheirOwnHandler_data() {
            return [
                { tag: "Ctrl+T", key: Qt.Key_T, modifiers: Qt.ControlModifier, fired: "sidebarTranscriptionToggle" },
                { tag: "Ctrl+Shift+T", key: Qt.Key_T, modifiers: Qt.ControlModifier | Qt.ShiftModifier, fired: "themeToggle" },
                { tag: "Ctrl+S", key: Qt.Key_S, modifiers: Qt.ControlModifier, fired: "mediaShareMenuToggle" },
                { tag: "Ctrl+Shift+S", key: Qt.Key_S, modifiers: Qt.ControlModifier | Qt.ShiftModifier,
                  fired: "readActiveSpeakerNameToggle" },
                { tag: "F7", key: Qt.Key_F7, modifiers: Qt.NoModifier, fired: "mediaShareMenuToggle" },
            ]
        }

        function test_shiftVariantsReachTheirOwnHandler(data) {
            const window = createTemporaryObject(windowComponent, root)
            window.requestActivate()
            tryVerify(function () { return window.active })
            const names = ["sidebarTranscriptionToggle", "themeToggle", "mediaShareMenuToggle", "readActiveSpeakerNameToggle"]
            const counts = {}
            for (const name of names) {
                counts[name] = 0
                const shortcut = createTemporaryObject(shortcutComponent, window.contentItem,
                                                       { shortcut: UserShortcuts[name] })
                shortcut.activated.connect(function () { ++counts[name] })
            }
            keyClick(data.key, data.modifiers, -1, window)
            for (const name of names)
                compare(counts[name], name === data.fired ? 1 : 0, name)
        }
    }
}
