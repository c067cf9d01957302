import QtQuick
import Quintel as Q
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// What support asks for: debug logging, the folder of the log files and the reset of every
// setting, in one bordered panel.
Column {
    id: root

    readonly property bool logButtonShown: Q.Platform.deviceDesktop || Q.Platform.osWasm
    readonly property alias resetAlert: resetAlert

    objectName: "listItemTechnicalSupport"
    width: parent ? parent.width : 0
    topPadding: DesignTokens.sizeSpacingXSmall
    bottomPadding: DesignTokens.sizeSpacingXSmall

    Rectangle {
        id: frame

        x: DesignTokens.sizeSpacingXSmall
        width: root.width - 2 * DesignTokens.sizeSpacingXSmall
        height: content.implicitHeight
        color: "transparent"
        radius: DesignTokens.sizeRadiusMedium
        border.width: 1
        border.color: DesignTokens.colorBackgroundDividerBase

        Column {
            id: content

            width: frame.width

            ListCategory {
                objectName: "listItemTechnicalSupportTitle"
                width: content.width
                text: I18n.dTr("help", "tr_technical_support")
            }

            TextSecondary {
                objectName: "listItemTechnicalSupportDescription"
                x: DesignTokens.sizeSpacingSmall
                width: content.width - 2 * DesignTokens.sizeSpacingSmall
                size: DesignTokens.sizeFontSmall
                wrapMode: Text.WordWrap
                text: I18n.dTr("help", "tr_technical_support_description")
            }

            ListItemSwitch {
                objectName: "listItemSwitchDebugLogs"
                width: content.width
                preferredHeight: DesignTokens.sizeHeightListItemXSmall
                icon.source: Icons.iconBugReport
                text: I18n.dTr("setting", "tr_debug_logs")
                checked: App.verboseLogs === true
                onClicked: App.verboseLogs = !App.verboseLogs
            }

            Column {
                id: footer

                width: content.width
                spacing: DesignTokens.sizeSpacingXxSmall
                bottomPadding: root.logButtonShown ? DesignTokens.sizeSpacingSmall : DesignTokens.sizeSpacingXxSmall

                Button {
                    id: logButton

                    objectName: "buttonShowLogFiles"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.logButtonShown
                    height: DesignTokens.sizeHeightButtonXLarge
                    width: Math.round(footer.width * 0.8)
                    preferredWidth: width
                    maximumWidth: width
                    type: isHovered ? ComponentStyle.ButtonType.Accent : ComponentStyle.ButtonType.Base
                    text: Q.Platform.osWasm ? I18n.dTr("setting", "tr_download_logs")
                                            : I18n.dTr("setting", "tr_show_log_files")
                    onClicked: {
                        // Only the web platform's application object can hand the logs out as a
                        // download; the desktop shows their folder.
                        if (Q.Platform.osWasm && typeof App.downloadLogs === "function")
                            App.downloadLogs()
                        else
                            App.openLogFolder()
                    }
                }

                ListDivider {
                    visible: PlatformUIFeatures.settingsResetSupport
                }

                Button {
                    objectName: "buttonResetAllSettings"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: PlatformUIFeatures.settingsResetSupport
                    flat: true
                    type: isHovered ? ComponentStyle.ButtonType.Danger : ComponentStyle.ButtonType.Base
                    text: I18n.dTr("setting", "tr_reset_all_settings")
                    onClicked: resetAlert.open()
                }
            }
        }
    }

    Q.DialogLoader {
        id: resetAlert

        objectName: "dialogResetAllSettings"

        sourceComponent: DialogAlert {
            objectName: "dialogResetAllSettingsAlert"
            title.text: I18n.dTr("setting", "tr_reset_dialog_title")
            description.text: I18n.dTr("setting", "tr_reset_dialog_description")
            dialogActions.primary: [
                Button {
                    objectName: "buttonResetAllSettingsCancel"
                    flat: true
                    text: I18n.dTr("control", "tr_cancel")
                    onClicked: resetAlert.close()
                },
                ButtonDanger {
                    objectName: "buttonResetAllSettingsRestart"
                    focus: true
                    text: I18n.dTr("control", "tr_restart")
                    onClicked: {
                        resetAlert.close()
                        App.resetSettings()
                    }
                }
            ]
        }
    }
}
