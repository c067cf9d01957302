import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The kit's buttons and chips: each colour scheme at rest, pressed (through the interaction key
// flag; hovering cannot be forced), flat, checked and disabled; every token
// height; the round variants; the stage's menu buttons with notification chips.
Item {
    id: page

    implicitWidth: content.implicitWidth + 2 * DesignTokens.sizeSpacingMedium
    implicitHeight: content.implicitHeight + 2 * DesignTokens.sizeSpacingMedium

    component Chips: Row {
        spacing: DesignTokens.sizeSpacingXxSmall
    }

    component Badge: Rectangle {
        property string label: ""
        width: Math.max(height, badgeText.implicitWidth + 12)
        height: 20
        radius: 10
        color: DesignTokens.colorFeedbackDangerBase
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: parent.label
            size: DesignTokens.sizeFontSmall
            color: DesignTokens.colorBaseWhite
        }
    }

    Column {
        id: content
        x: DesignTokens.sizeSpacingMedium
        y: DesignTokens.sizeSpacingMedium
        spacing: DesignTokens.sizeSpacingSmall

        Repeater {
            model: [
                { name: "Base", type: ComponentStyle.ButtonType.Base },
                { name: "Accent", type: ComponentStyle.ButtonType.Accent },
                { name: "Warning", type: ComponentStyle.ButtonType.Warning },
                { name: "Danger", type: ComponentStyle.ButtonType.Danger },
            ]

            Row {
                required property var modelData
                spacing: DesignTokens.sizeSpacingSmall

                Text {
                    width: 80
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.modelData.name
                }
                Button { type: parent.modelData.type; text: "Enabled" }
                Button { type: parent.modelData.type; text: "With icon"; icon.source: Icons.iconClose }
                Button { type: parent.modelData.type; text: "Pressed"; interactionKeyIsPressed: true }
                Button { type: parent.modelData.type; text: "Bold"; boldLabel: true }
                Button { type: parent.modelData.type; text: "Flat"; flat: true }
                Button { type: parent.modelData.type; text: "Disabled"; enabled: false }
                Button { type: parent.modelData.type; text: "Busy"; busy: true }
                Chip { type: parent.modelData.type; text: "Chip" }
                Chip { type: parent.modelData.type; text: "Checked chip"; checkable: true; remoteChecked: true }
                Chip { type: parent.modelData.type; text: "Disabled chip"; enabled: false }
            }
        }

        // Every token height of the text buttons and chips, with the radius each one gets.
        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Repeater {
                model: [24, 28, 32, 36, 40, 42, 48, 56]
                Button {
                    required property real modelData
                    anchors.verticalCenter: parent.verticalCenter
                    height: modelData
                    preferredWidth: 0
                    text: String(modelData)
                }
            }
            Chip { anchors.verticalCenter: parent.verticalCenter; height: DesignTokens.sizeHeightChipSmall; text: "Chip 24" }
            Chip { anchors.verticalCenter: parent.verticalCenter; text: "Chip 28" }
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall

            ButtonRound { text: "Round"; icon.source: Icons.iconClose }
            ButtonRound { text: "Round flat"; icon.source: Icons.iconClose; flat: true }
            ButtonRound { text: "Round disabled"; icon.source: Icons.iconClose; enabled: false }
            ButtonRoundBack {}
            ButtonRoundClose {}
            ButtonRoundMore {}
            ButtonRoundExpand {}
            ButtonRoundExpand { upDown: true }
            ButtonRoundExpand { expanded: true }
            ButtonVideoOverlay { text: "Video"; icon.source: Icons.iconClose }
            ButtonVideoOverlay { text: "Video disabled"; icon.source: Icons.iconClose; enabled: false }
            ButtonUserListPermission { text: "Permission"; icon.source: Icons.iconClose }
            ButtonUserListPermission { text: "Permission checked"; icon.source: Icons.iconClose; remoteChecked: true }
            ButtonUserListPermission {
                text: "Permission accent"
                icon.source: Icons.iconClose
                remoteChecked: true
                accentCheckedStyle: true
            }
            // The region selection buttons over a stand-in for screen content.
            Rectangle {
                width: 100
                height: 42
                color: "#808080"
                Row {
                    anchors.centerIn: parent
                    spacing: DesignTokens.sizeSpacingXxSmall
                    ButtonRoundRegionSelect { text: "Region"; icon.source: Icons.iconClose }
                    ButtonRoundRegionSelect { text: "Region checked"; icon.source: Icons.iconClose; checkable: true; remoteChecked: true }
                }
            }
        }

        // Menu buttons leave room below and to the right for their chips.
        Row {
            spacing: DesignTokens.sizeSpacingMedium
            height: 80

            ButtonMenu { text: "Menu" }
            ButtonMenu { text: "Menu checked"; remoteChecked: true }
            ButtonMenu { text: "Accent"; style: ButtonMenu.Style.Accent; remoteChecked: true }
            ButtonMenu { text: "Warning"; style: ButtonMenu.Style.Warning; remoteChecked: true }
            ButtonMenu { text: "Danger"; style: ButtonMenu.Style.Danger; remoteChecked: true }
            ButtonMenu {
                text: "One chip"
                notificationChips: [Badge { label: "3" }]
            }
            ButtonMenu {
                text: "Two chips"
                notificationChips: [Badge { label: "3" }, Badge { label: "12" }]
            }
            ButtonStagePrimaryMenu { text: "Stage" }
            ButtonStagePrimaryMenu { text: "Stage disabled"; buttonEnabled: false }
        }
    }
}
