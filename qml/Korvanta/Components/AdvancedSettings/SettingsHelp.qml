import QtQuick
import Korvanta.Components
import Korvanta.UIKit

// The help page: the support centre and the technical support (debug logs and log files).
SettingsBase {
    id: root

    objectName: "settingsHelp"

    leftColumn.children: [
        TextH3 {
            objectName: "settingsHelpKnowledgeBase"
            width: root.leftColumn.width
            text: I18n.dTr("help", "tr_knowledge_base")
        },
        ListItemVisitSupportCenter {
            width: root.leftColumn.width
            focus: true
        },
        TextH3 {
            objectName: "settingsHelpTechnicalSupport"
            width: root.leftColumn.width
            text: I18n.dTr("help", "tr_technical_support")
        },
        ListItemTechnicalSupport {
            width: root.leftColumn.width
        }
    ]
}
