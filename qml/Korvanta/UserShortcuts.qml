pragma Singleton
import QtQml
import Quintel

// The key sequences of the client's keyboard shortcuts, in Qt's key-sequence notation. The
// handlers act on them; the settings' shortcut list shows them.
QtObject {
    readonly property var cameraMenuToggle: [ShortcutGlobals.modifier + "D", "F6"]
    readonly property var coffeeBreakToggle: [ShortcutGlobals.modifier + "B", "F8"]
    readonly property var copyChatHistory: [ShortcutGlobals.extModifier + "N"]
    readonly property var exitRoom: [ShortcutGlobals.modifier + "E"]
    readonly property var interfaceSizeDecrease: [ShortcutGlobals.modifier + "-"]
    readonly property var interfaceSizeIncrease: [ShortcutGlobals.modifier + "+"]
    readonly property var languageToggle: [ShortcutGlobals.extModifier + "L"]
    readonly property var mediaShareMenuToggle: [ShortcutGlobals.modifier + "S", "F7"]
    readonly property var microphoneMuteToggle: [ShortcutGlobals.modifier + "A", "F5"]
    readonly property var miniWindowToggle: [ShortcutGlobals.extModifier + "M"]
    readonly property var raiseHandToggle: [ShortcutGlobals.modifier + "Y", "F3"]
    readonly property var readActiveSpeakerNameToggle: [ShortcutGlobals.extModifier + "S"]
    readonly property var regionShareWindowToggle: [ShortcutGlobals.extModifier + "R"]
    readonly property var searchToggle: [ShortcutGlobals.modifier + "F", "F4"]
    readonly property var sidebarGroupChatToggle: [ShortcutGlobals.modifier + "G", ShortcutGlobals.modifier + "2"]
    readonly property var sidebarParticipantToggle: [ShortcutGlobals.modifier + "P", ShortcutGlobals.modifier + "1"]
    readonly property var sidebarTranscriptionToggle: [ShortcutGlobals.modifier + "T", ShortcutGlobals.modifier + "3"]
    readonly property var sidebarToolboxToggle: [ShortcutGlobals.modifier + "K", ShortcutGlobals.modifier + "4"]
    readonly property var sidebarSettingsToggle: [ShortcutGlobals.modifier + "O", ShortcutGlobals.modifier + "5"]
    readonly property var sidebarRoomlistToggle: [ShortcutGlobals.modifier + "J", ShortcutGlobals.modifier + "6"]
    readonly property var stageLayoutToggle: [ShortcutGlobals.extModifier + "X"]
    readonly property var themeToggle: [ShortcutGlobals.extModifier + "T"]
    readonly property var windowAdvancedSettings: [ShortcutGlobals.modifier + ","]
    // Full screen follows the real operating system's convention, not a forced platform.
    readonly property var windowFullScreenToggleSequence: Platform.actualOsMacOS ? ["Meta+" + ShortcutGlobals.modifier + "F"] : ["F11"]
    readonly property var windowTopMostToggleSequence: [ShortcutGlobals.devModifier + "F"]
}
