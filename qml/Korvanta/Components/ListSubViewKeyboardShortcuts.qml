import QtQuick
import Quintel
import qtvexo
import Korvanta
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The read-only list of the client's keyboard shortcuts by category; in developer mode followed by
// the development shortcuts, whose texts are for the team only and stay untranslated.
ListSubView {
    id: root

    objectName: "listSubViewKeyboardShortcuts"
    title: I18n.dTr("setting", "tr_shortcuts")

    ListItemColumn {
        id: column

        readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property real itemWidth: width - leftPadding - rightPadding
        readonly property bool miniWindowAvailable: !!mainWindow && !!mainWindow.uiFeatureAccessManager
                                                    && mainWindow.uiFeatureAccessManager.featureMiniWindowAvailable === true

        objectName: "listSubViewKeyboardShortcutsColumn"
        width: parent ? parent.width : 0
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
        clip: true
        spacing: DesignTokens.sizeSpacingXSmall
        padding: DesignTokens.sizeSpacingXSmall

        // Inline components see none of the page's ids: they take their width from their column.
        component Category: Column {
            property alias text: heading.text
            property string key

            objectName: "keyboardShortcutCategory_" + key
            width: parent ? parent.width - parent.leftPadding - parent.rightPadding : 0

            SpacingXSmall {}

            ListCategory {
                id: heading

                width: parent.width
                leftPadding: DesignTokens.sizeSpacingMedium
                primaryText.color: DesignTokens.colorFontPrimary
            }
        }

        component Entry: ListItemKeyboardShortcut {
            property string name

            objectName: "keyboardShortcut_" + name
            width: parent ? parent.width - parent.leftPadding - parent.rightPadding : 0
            shortcut: UserShortcuts[name]
        }

        Category {
            key: "tr_cat_stage_primary_menu"
            text: I18n.dTr("shortcut", key)
        }
        Entry {
            name: "microphoneMuteToggle"
            text: I18n.dTr("shortcut", "tr_microphone_mute_toggle")
        }
        Entry {
            name: "cameraMenuToggle"
            text: I18n.dTr("shortcut", "tr_camera_menu_toggle")
        }
        Entry {
            name: "mediaShareMenuToggle"
            text: I18n.dTr("shortcut", "tr_media_share_menu_toggle")
        }
        Entry {
            name: "coffeeBreakToggle"
            text: I18n.dTr("shortcut", "tr_coffee_break_toggle")
        }

        Category {
            key: "tr_cat_stage_secondary_menu"
            text: I18n.dTr("shortcut", key)
        }
        Entry {
            name: "sidebarParticipantToggle"
            text: I18n.dTr("shortcut", "tr_sidebar_participant_toggle")
        }
        Entry {
            name: "sidebarGroupChatToggle"
            text: I18n.dTr("shortcut", "tr_sidebar_group_chat_toggle")
        }
        Entry {
            name: "sidebarTranscriptionToggle"
            text: I18n.dTr("shortcut", "tr_sidebar_transcription_toggle")
        }
        Entry {
            name: "sidebarToolboxToggle"
            text: I18n.dTr("shortcut", "tr_sidebar_toolbox_toggle")
        }
        Entry {
            name: "sidebarSettingsToggle"
            text: I18n.dTr("shortcut", "tr_sidebar_settings_toggle")
        }
        Entry {
            name: "sidebarRoomlistToggle"
            text: I18n.dTr("shortcut", "tr_sidebar_roomlist_toggle")
        }
        Entry {
            name: "exitRoom"
            text: I18n.dTr("shortcut", "tr_exit_room")
        }
        Entry {
            name: "windowAdvancedSettings"
            text: I18n.dTr("shortcut", "tr_window_advanced_settings")
        }

        Category {
            key: "tr_cat_stage_tool_menu"
            text: I18n.dTr("shortcut", key)
        }
        Entry {
            name: "raiseHandToggle"
            text: I18n.dTr("shortcut", "tr_raise_hand_toggle")
        }
        Entry {
            name: "searchToggle"
            text: I18n.dTr("shortcut", "tr_search_toggle")
        }
        Entry {
            name: "stageLayoutToggle"
            text: I18n.dTr("shortcut", "tr_stage_layout_toggle")
        }

        Category {
            key: "tr_cat_a11y"
            text: I18n.dTr("shortcut", key)
        }
        Entry {
            name: "interfaceSizeIncrease"
            text: I18n.dTr("shortcut", "tr_increase_interface_font_size")
        }
        Entry {
            name: "interfaceSizeDecrease"
            text: I18n.dTr("shortcut", "tr_decrease_interface_font_size")
        }
        Entry {
            name: "readActiveSpeakerNameToggle"
            visible: Platform.osSupportsScreenReader
            text: I18n.dTr("shortcut", "tr_read_active_speaker_name_toggle")
        }

        Category {
            key: "tr_cat_window"
            visible: Platform.osSupportsMultiWindow
            text: I18n.dTr("shortcut", key)
        }
        Entry {
            name: "windowFullScreenToggleSequence"
            visible: Platform.osSupportsMultiWindow
            text: I18n.dTr("shortcut", "tr_toggle_selected_window_fullscreen")
        }
        Entry {
            name: "windowTopMostToggleSequence"
            visible: Platform.osSupportsMultiWindow
            text: I18n.dTr("shortcut", "tr_toggle_selected_window_topmost")
        }
        Entry {
            name: "miniWindowToggle"
            visible: Platform.osSupportsMultiWindow && column.miniWindowAvailable
            text: I18n.dTr("shortcut", "tr_mini_window_toggle")
        }

        Category {
            key: "tr_cat_extras"
            text: I18n.dTr("shortcut", key)
        }
        Entry {
            name: "copyChatHistory"
            text: I18n.dTr("shortcut", "tr_copy_chat_history")
        }
        Entry {
            name: "regionShareWindowToggle"
            visible: Platform.osSupportsMultiWindow
            text: I18n.dTr("shortcut", "tr_region_share_window_toggle")
        }
        Entry {
            name: "themeToggle"
            text: I18n.dTr("shortcut", "tr_toggle_theme")
        }
        Entry {
            name: "languageToggle"
            text: I18n.dTr("shortcut", "tr_language_togle")
        }

        Loader {
            id: development

            readonly property QtObject shortcuts: column.mainWindow ? column.mainWindow.developerShortcuts || null
                                                                    : null

            objectName: "keyboardShortcutsDevelopment"
            width: column.itemWidth
            active: App.devMode === true && shortcuts !== null
            visible: active
            sourceComponent: Column {
                id: devColumn

                readonly property QtObject shortcuts: development.shortcuts

                width: development.width
                spacing: DesignTokens.sizeSpacingXSmall

                component DevHeading: ListCategory {
                    width: parent ? parent.width : 0
                    leftPadding: DesignTokens.sizeSpacingMedium
                    primaryText.color: DesignTokens.colorFontPrimary
                }

                component DevEntry: ListItemKeyboardShortcut {
                    property string name
                    // An entry named after no developer shortcut stays empty rather than failing.
                    readonly property QtObject source: typeof app !== "undefined" && app
                                                       ? app.developerShortcuts || null : null

                    objectName: "developerShortcut_" + name
                    width: parent ? parent.width : 0
                    shortcut: source && source[name] !== undefined ? source[name] : []
                }

                SpacingXSmall {}

                ListDivider {
                    addSpacing: false
                }

                DevHeading {
                    text: "Development shortcuts"
                }

                TextSecondary {
                    width: parent.width
                    leftPadding: DesignTokens.sizeSpacingMedium
                    rightPadding: DesignTokens.sizeSpacingMedium
                    size: DesignTokens.sizeFontSmall
                    wrapMode: Text.WordWrap
                    text: "Development shortcuts are exclusively intended for internal use and must not be shared "
                          + "with the general public. Moreover, none of the functionalities specified will be "
                          + "accessible in public release versions."
                }

                DevEntry { name: "toggleDeveloperSettingsDialog"; text: "Toggle developer dialog" }
                DevEntry { name: "devWindow"; text: "Developer settings window"; visible: Platform.osSupportsMultiWindow }
                DevEntry { name: "copyDirectJoinUrlToClipboard"; text: "Copy direct join URL" }
                DevEntry { name: "copyCurrentUserJoinUrlToClipboard"; text: "Copy current user's join URL" }
                DevEntry { name: "processUrlFromClipboard"; text: "Process URL from clipboard" }
                DevEntry { name: "takeScreenshot"; text: "Take screenshot"; visible: Platform.osSupportsMultiWindow }
                DevEntry { name: "openScreenshotDir"; text: "Open screenshot dir"; visible: Platform.osSupportsMultiWindow }
                DevEntry { name: "toggleDevMode"; text: "Toggle developer mode" }

                // The fuzz monkey's runs have no key sequences among the developer shortcuts, so
                // they are not listed.
                DevHeading { text: "Automated testing" }
                DevEntry { name: "quintelQA"; text: "Run QuintelQA" }

                DevHeading { text: "User interface" }
                DevEntry { name: "toggleAFIOverlay"; text: "AFI Overlay" }
                DevEntry { name: "setFullTabNav"; text: "Enable full tab navigation" }
                DevEntry { name: "showUITestbench"; text: "Toggle UI Testbench window"; visible: Platform.osSupportsMultiWindow }

                Column {
                    width: parent.width
                    spacing: DesignTokens.sizeSpacingXSmall
                    visible: Platform.osSupportsMultiWindow

                    DevHeading { text: "App window" }
                    ListItemKeyboardShortcut {
                        objectName: "developerShortcut_windowSizeMinimum"
                        width: parent.width
                        shortcut: devColumn.shortcuts ? [devColumn.shortcuts.windowSizeModifier + "1"] : []
                        text: "Minimum size"
                    }
                    ListItemKeyboardShortcut {
                        objectName: "developerShortcut_windowSizeHD"
                        width: parent.width
                        shortcut: devColumn.shortcuts ? [devColumn.shortcuts.windowSizeModifier + "6"] : []
                        text: "HD"
                    }
                    ListItemKeyboardShortcut {
                        objectName: "developerShortcut_windowSizePhone"
                        width: parent.width
                        shortcut: devColumn.shortcuts ? [devColumn.shortcuts.windowSizeModifier + "8"] : []
                        text: "Phone"
                    }

                    DevHeading { text: "Device central" }
                    DevEntry { name: "openDeviceCentral"; text: "Open device central" }
                    DevEntry { name: "cycleDeviceCentralDevices"; text: "Cycle device" }
                    DevEntry { name: "rotateDeviceCentralDevice"; text: "Rotate device" }
                }

                DevHeading { text: "Fake & clone users" }
                DevEntry { name: "addFakeUser"; text: "Add fake user" }
                DevEntry { name: "addVIPFakeUser"; text: "Add VIP fake user" }
                DevEntry { name: "removeAllFakeUsers"; text: "Remove all fake users" }
                DevEntry { name: "addOneCloneUser"; text: "Add one clone user" }
                DevEntry { name: "removeOneCloneUser"; text: "Remove one clone user" }

                DevHeading { text: "Devices" }
                DevEntry { name: "toggleInputDevices"; text: "Toggle microphone devices" }
                DevEntry { name: "toggleOutputDevices"; text: "Toggle speaker devices" }
                DevEntry { name: "toggleVideoDevices"; text: "Toggle video devices" }

                DevHeading { text: "Streams" }
                DevEntry { name: "killAllStreams"; text: "Kill all streams" }
            }
        }
    }
}
