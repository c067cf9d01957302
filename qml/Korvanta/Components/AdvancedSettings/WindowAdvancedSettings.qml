import QtQuick
import QtQuick.Window
import qtvexo
import Quintel
import Quintel.Controls as QC
import Korvanta
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The settings window: a menu of categories on the left and the page of the chosen one on the
// right. It opens centred on the main window, kept inside that window's screen.
QuintelShadowWindow {
    id: window

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    // The categories whose pages this window holds; a request for another one shows the first of
    // them instead of an empty page.
    readonly property var panelsWithPage: [Category.General, Category.Audio, Category.Video, Category.Appearance,
                                            Category.Accessibility, Category.Network, Category.Help, Category.About]
    readonly property int requestedPanel: mainWindow ? mainWindow.advancedSettingsPanel : Category.General
    readonly property int panel: panelsWithPage.indexOf(requestedPanel) >= 0 ? requestedPanel : panelsWithPage[0]
    readonly property QtObject keyRecorder: mainWindow ? mainWindow.pttKeyRecorderHelper : null
    readonly property alias pageLoader: pageLoader

    signal close()

    // The window's position for a wanted one: inside the available area with the margin on the
    // left, right and bottom, and allowed to reach the margin above the top.
    function clampedPosition(area, wantedX, wantedY, w, h, margin) {
        const nx = Math.max(area.x + margin, Math.min(wantedX, area.x + area.width - w - margin))
        const ny = Math.max(area.y - margin, Math.min(wantedY, area.y + area.height - h - margin))
        return Qt.point(nx, ny)
    }

    function setPanel(category) {
        if (mainWindow)
            mainWindow.advancedSettingsPanel = category
    }

    function pageFor(category) {
        switch (category) {
        case Category.General: return generalPage
        case Category.Audio: return audioPage
        case Category.Video: return videoPage
        case Category.Appearance: return appearancePage
        case Category.Accessibility: return accessibilityPage
        case Category.Network: return networkPage
        case Category.Help: return helpPage
        case Category.About: return aboutPage
        }
        return null
    }

    function cancelKeyRecording() {
        if (keyRecorder && keyRecorder.enabled)
            keyRecorder.cancel()
    }

    objectName: "windowAdvancedSettings"
    title: I18n.dTr("setting", "tr_advanced_settings_window_title")
    minimumWidth: 1100
    minimumHeight: 670
    width: 1100
    height: 670
    color: DesignTokens.colorBackgroundPanelBase

    onClosing: function (event) {
        event.accepted = false
        window.close()
    }
    onActiveFocusItemChanged: {
        if (!activeFocusItem)
            cancelKeyRecording()
    }

    Component.onCompleted: {
        const main = mainWindow
        if (main) {
            const wantedX = main.x + (main.width - width) / 2
            const wantedY = main.y + (main.height - height) / 2
            const screen = main.screen
            if (screen && screen.availableGeometry) {
                const place = clampedPosition(screen.availableGeometry, wantedX, wantedY, width, height,
                                              DesignTokens.sizeSpacingMedium)
                x = place.x
                y = place.y
            } else {
                x = wantedX
                y = wantedY
            }
        }
        visible = true
    }

    Rectangle {
        anchors.fill: parent
        color: DesignTokens.colorBackgroundPanelBase
    }

    // Under all controls: moves and resizes the frameless window.
    FramelessWindowResizeHelper {
        objectName: "advancedSettingsMoveArea"
        targetWindow: window
        onPressed: window.cancelKeyRecording()
    }

    QC.KeyboardControl {
        id: keyboardControl

        objectName: "Settings KeyboardControl"
        anchors.fill: parent
        keyboardNavigationDirection: QC.KeyboardControl.KeyboardNavigationDirection.Any
        useQtFocusChainNavigation: true

        Rectangle {
            id: menu
            objectName: "advancedSettingsMenu"
            width: 256
            height: parent.height
            color: DesignTokens.colorBackgroundBase

            Text {
                objectName: "advancedSettingsHeading"
                x: DesignTokens.sizeSpacingMedium
                y: DesignTokens.sizeSpacingMedium
                text: I18n.dTr("setting", "tr_settings")
                size: DesignTokens.sizeFontXxLarge
                weight: DesignTokens.weightFontLight
                heading: true
            }

            FocusScope {
                id: menuScope
                y: 99
                width: parent.width
                height: menuColumn.height

                Column {
                    id: menuColumn
                    width: parent.width
                    spacing: DesignTokens.sizeSpacingXxxSmall

                    SettingsMenuItem {
                        objectName: "advancedSettingsMenuGeneral"
                        focus: true
                        width: menuColumn.width
                        text: I18n.dTr("setting", "tr_category_general")
                        checked: window.panel === Category.General
                        onClicked: window.setPanel(Category.General)
                    }

                    SettingsMenuItem {
                        objectName: "advancedSettingsMenuAudio"
                        width: menuColumn.width
                        text: I18n.dTr("setting", "tr_category_audio")
                        checked: window.panel === Category.Audio
                        onClicked: window.setPanel(Category.Audio)
                    }

                    SettingsMenuItem {
                        objectName: "advancedSettingsMenuVideo"
                        width: menuColumn.width
                        text: I18n.dTr("setting", "tr_category_video")
                        checked: window.panel === Category.Video
                        onClicked: window.setPanel(Category.Video)
                    }

                    SettingsMenuItem {
                        objectName: "advancedSettingsMenuAppearance"
                        width: menuColumn.width
                        text: I18n.dTr("setting", "tr_category_appearance")
                        checked: window.panel === Category.Appearance
                        onClicked: window.setPanel(Category.Appearance)
                    }

                    SettingsMenuItem {
                        objectName: "advancedSettingsMenuAccessibility"
                        width: menuColumn.width
                        text: I18n.dTr("setting", "tr_category_accessibility")
                        checked: window.panel === Category.Accessibility
                        onClicked: window.setPanel(Category.Accessibility)
                    }

                    SettingsMenuItem {
                        objectName: "advancedSettingsMenuNetwork"
                        width: menuColumn.width
                        text: I18n.dTr("setting", "tr_category_network")
                        checked: window.panel === Category.Network
                        onClicked: window.setPanel(Category.Network)
                    }

                    SettingsMenuItem {
                        objectName: "advancedSettingsMenuHelp"
                        width: menuColumn.width
                        text: I18n.dTr("setting", "tr_category_help")
                        checked: window.panel === Category.Help
                        onClicked: window.setPanel(Category.Help)
                    }

                    SettingsMenuItem {
                        objectName: "advancedSettingsMenuAbout"
                        width: menuColumn.width
                        text: I18n.dTr("setting", "tr_category_about")
                        checked: window.panel === Category.About
                        onClicked: window.setPanel(Category.About)
                    }
                }
            }

            SettingsMenuItem {
                id: resetEntry
                objectName: "advancedSettingsReset"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: DesignTokens.sizeSpacingSmall
                visible: PlatformUIFeatures.settingsResetSupport
                text: I18n.dTr("setting", "tr_reset_all_settings")
                background: Rectangle {
                    radius: DesignTokens.sizeRadiusInputMedium
                    color: resetEntry.pressed ? DesignTokens.colorBackgroundButtonDangerPressed
                                              : resetEntry.hovered ? DesignTokens.colorBackgroundButtonDangerHover
                                                                   : "transparent"
                }
                contentItem: Text {
                    text: resetEntry.text
                    verticalAlignment: Text.AlignVCenter
                    color: resetEntry.hovered ? DesignTokens.colorFontButtonDanger : DesignTokens.colorFontSecondary
                }
                onClicked: resetDialog.open()
            }
        }

        Loader {
            id: pageLoader
            objectName: "advancedSettingsPageLoader"
            anchors.left: menu.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: closeButton.top
            anchors.leftMargin: DesignTokens.sizeSpacingLarge
            anchors.rightMargin: DesignTokens.sizeSpacingLarge
            anchors.topMargin: DesignTokens.sizeSpacingLarge
            anchors.bottomMargin: DesignTokens.sizeSpacingMedium
            focus: true
            sourceComponent: window.pageFor(window.panel)
            onItemChanged: {
                if (item)
                    item.forceActiveFocus()
                else
                    menuScope.forceActiveFocus()
            }
        }

        ButtonAccent {
            id: closeButton
            objectName: "advancedSettingsClose"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: DesignTokens.sizeSpacingMedium
            anchors.rightMargin: DesignTokens.sizeSpacingLarge
            text: I18n.dTr("control", "tr_close")
            onClicked: window.close()
        }
    }

    Component {
        id: generalPage
        SettingsGeneral {}
    }

    Component {
        id: audioPage
        SettingsAudio {}
    }

    Component {
        id: videoPage
        SettingsVideo {}
    }

    Component {
        id: appearancePage
        SettingsAppearance {}
    }

    Component {
        id: accessibilityPage
        SettingsAccessibility {}
    }

    Component {
        id: networkPage
        SettingsNetwork {}
    }

    Component {
        id: helpPage
        SettingsHelp {}
    }

    Component {
        id: aboutPage
        SettingsAbout {}
    }

    // The desktop draws no frame around a frameless window.
    Rectangle {
        objectName: "advancedSettingsFrame"
        anchors.fill: parent
        visible: !Platform.osMacOS
        color: "transparent"
        border.width: DesignTokens.sizeBorderInputBase
        border.color: DesignTokens.colorBaseBlack
        opacity: DesignTokens.isDarkTheme ? 0.4 : 0.1
    }

    DialogLoader {
        id: resetDialog
        objectName: "dialogResetAllSettings"
        sourceComponent: DialogAlert {
            objectName: "dialogResetAllSettingsAlert"
            preferredWidth: DesignTokens.sizeWidthDialogMedium
            title.text: I18n.dTr("setting", "tr_reset_dialog_title")
            description.text: I18n.dTr("setting", "tr_reset_dialog_description")
            dialogActions.primary: [
                Button {
                    objectName: "buttonResetAllSettingsCancel"
                    flat: true
                    text: I18n.dTr("control", "tr_cancel")
                    onClicked: resetDialog.close()
                },
                ButtonDanger {
                    objectName: "buttonResetAllSettingsRestart"
                    text: I18n.dTr("control", "tr_restart")
                    onClicked: App.resetSettings()
                }
            ]
        }
    }

    AFIInsight {}

    OverlayAFI {
        active: !!window.mainWindow && !!window.mainWindow.settingsDev
                && !!window.mainWindow.settingsDev.showAFIOverlay.value
    }
}
