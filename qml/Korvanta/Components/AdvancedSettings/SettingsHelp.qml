import QtQuick
import Quintel
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The help page: two cards into the knowledge base, and the technical support with the debug
// logging and the folder of the log files.
SettingsBase {
    id: root

    readonly property real cardWidth: root.leftColumn.width / 2 - DesignTokens.sizeSpacingXSmall / 2

    objectName: "settingsHelp"

    leftColumn.children: [
        TextH3 {
            objectName: "settingsHelpKnowledgeBase"
            width: root.leftColumn.width
            text: I18n.dTr("help", "tr_knowledge_base")
        },
        Row {
            objectName: "settingsHelpCards"
            width: root.leftColumn.width
            spacing: DesignTokens.sizeSpacingXSmall

            HelpCard {
                objectName: "helpCardFirstSteps"
                width: root.cardWidth
                focus: true
                text: I18n.dTr("help", "tr_first_steps")
                desc: I18n.dTr("help", "tr_first_steps_description")
                icon: Icons.iconAssignmentTurnedIn
                onClicked: ExternalLink.supportCenter(ExternalLink.supportFirstStepsYourStartInKorvanta)
            }

            HelpCard {
                objectName: "helpCardKorvantaInDetail"
                width: root.cardWidth
                text: I18n.dTr("help", "tr_korvanta_in_detail")
                desc: I18n.dTr("help", "tr_korvanta_in_detail_description")
                icon: Icons.iconHeadsetMic
                onClicked: ExternalLink.supportCenter(ExternalLink.supportKorvantaInDetail)
            }
        },
        TextH3 {
            objectName: "settingsHelpTechnicalSupport"
            width: root.leftColumn.width
            text: I18n.dTr("help", "tr_technical_support")
        },
        Rectangle {
            objectName: "settingsHelpTechnicalSupportBox"
            width: root.leftColumn.width
            height: 140
            color: "transparent"
            radius: DesignTokens.sizeRadiusMedium
            border.width: 1
            border.color: DesignTokens.colorBackgroundBase

            Icon {
                id: supportIcon
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: DesignTokens.sizeSpacingSmall
                size: DesignTokens.sizeIconXLarge
                source: Icons.iconContactSupport
                color: DesignTokens.colorIconSecondary
            }

            Column {
                anchors.left: supportIcon.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: DesignTokens.sizeSpacingSmall
                spacing: DesignTokens.sizeSpacingXSmall

                TextSecondary {
                    objectName: "settingsHelpTechnicalSupportDescription"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: I18n.dTr("help", "tr_technical_support_description")
                }

                Row {
                    width: parent.width
                    spacing: DesignTokens.sizeSpacingMedium

                    CheckBox {
                        objectName: "checkBoxDebugLogs"
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: !App.specialDeployChannel
                        text: I18n.dTr("setting", "tr_debug_logs")
                        checked: App.verboseLogs === true
                        // A key press clicks without toggling, a mouse click toggles first: both
                        // flip the flag, and the box follows it again.
                        onClicked: {
                            App.verboseLogs = !App.verboseLogs
                            checked = Qt.binding(function () { return App.verboseLogs === true })
                        }
                    }

                    Button {
                        objectName: "buttonShowLogFiles"
                        anchors.verticalCenter: parent.verticalCenter
                        text: I18n.dTr("setting", "tr_show_log_files")
                        onReleased: App.openLogFolder()
                    }
                }
            }
        }
    ]
}
