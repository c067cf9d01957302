import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// A frame for views under development, which no shipped view uses: it marks itself as developer
// UI, names the view and can open the advanced settings. The document's children go into the
// centred column.
Item {
    id: view

    property bool showSettingsButton: false
    property string viewName
    default property alias columnData: column.data
    readonly property alias column: column

    data: [
        MouseArea {
            objectName: "prototypeViewMouseArea"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: view.forceActiveFocus(Qt.MouseFocusReason)
        },
        Row {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: DesignTokens.sizeSpacingSmall
            spacing: DesignTokens.sizeSpacingSmall

            ButtonRound {
                id: settingsButton

                objectName: "prototypeViewSettingsButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: view.showSettingsButton
                checkable: true
                checked: typeof app !== "undefined" && app ? app.advancedSettingsOpen === true : false
                icon.source: Icons.iconSettings
                text: checked ? I18n.dTr("control", "tr_hide_advanced_settings")
                              : I18n.dTr("control", "tr_show_advanced_settings")
                onClicked: {
                    if (typeof app !== "undefined" && app && app.helpers)
                        app.helpers.showAdvancedSettings()
                }
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: developerLabel.implicitWidth + 2 * DesignTokens.sizeSpacingXSmall
                height: developerLabel.implicitHeight + DesignTokens.sizeSpacingXxSmall
                radius: DesignTokens.sizeRadiusSmall
                color: DesignTokens.colorFeedbackDangerBase

                Text {
                    id: developerLabel
                    anchors.centerIn: parent
                    color: "white"
                    size: DesignTokens.sizeFontSmall
                    text: "Developer UI"
                }
            }
        },
        TextSecondary {
            objectName: "prototypeViewName"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: DesignTokens.sizeSpacingSmall
            size: DesignTokens.sizeFontSmall
            text: view.viewName
        },
        Column {
            id: column
            objectName: "prototypeViewColumn"
            anchors.centerIn: parent
            spacing: DesignTokens.sizeSpacingSmall
        }
    ]
}
