import QtQuick
import Quintel as Q
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Select fields, the select menu and context menu panels with their entries, a dialog and an
// alert dialog drawn open inline (on the panels they use), panels at elevations 0 to 3, the
// fade-outs and the tooltip's look.
Item {
    id: page

    implicitWidth: 1280
    implicitHeight: content.implicitHeight + 48

    component Label: Q.Text {
        color: DesignTokens.colorFontSecondary
        size: DesignTokens.sizeFontSmall
    }

    component ActionButton: QC.Button {
        height: DesignTokens.sizeHeightButtonLarge
        leftPadding: DesignTokens.sizeSpacingSmall
        rightPadding: DesignTokens.sizeSpacingSmall
        radius: DesignTokens.sizeRadiusButtonLarge
        colorBackground.up: DesignTokens.colorBackgroundButtonDefaultBase
        colorContent: DesignTokens.colorFontButtonDefault
    }

    Column {
        id: content
        x: 24
        y: 24
        spacing: 32

        Row {
            spacing: 24

            Column {
                spacing: 8
                Label { text: "Select" }
                Select {
                    width: 260
                    primaryText.text: "Camera"
                    help.text: "Help text"
                    ListItemSelectMenuSingleLine { text: "Camera" }
                }
            }
            Column {
                spacing: 8
                Label { text: "Select, error" }
                Select {
                    width: 260
                    primaryText.text: "Microphone"
                    secondaryText.text: "Built-in"
                    displayError: true
                    error.text: "Error text"
                }
            }
            Column {
                spacing: 8
                Label { text: "Select, disabled" }
                Select {
                    width: 260
                    enabled: false
                    primaryText.text: "Speaker"
                }
            }
        }

        Row {
            spacing: 24

            Column {
                spacing: 8
                Label { text: "Select menu (open)" }
                Panel {
                    width: 300
                    height: menuColumn.height + 16
                    background.color: DesignTokens.colorBackgroundPanelSelectMenu
                    radius: DesignTokens.sizeRadiusLarge
                    borderColor: DesignTokens.colorBorderPanelMenu
                    borderWidth: DesignTokens.sizeBorderPanelMenu
                    elevation: 3

                    Item {
                        width: parent.width
                        height: menuColumn.height + 16

                        Column {
                            id: menuColumn
                            y: 8
                            width: parent.width
                            ListItemSelectMenuSingleLine { text: "Single line" }
                            ListItemSelectMenuSingleLine { text: "Checked"; checkable: true; checked: true }
                            ListItemSelectMenuSingleLine { text: "Disabled"; enabled: false }
                            ListItemSelectMenuCheckBox { text: "Check box"; checked: true }
                            ListItemSelectMenuRadioButton { text: "Radio button"; checked: true }
                            ListItemSelectMenuSwitch { text: "Switch"; checked: true; icon.name: Icons.iconFlask }
                            ListItemSelectMenuTwoLine { text: "Two lines"; description: "Secondary text" }
                            ListItemSelectMenuRadioButtonTwoLine { text: "Radio, two lines"; description: "Secondary" }
                            ListItemSelectMenuTwoLineRadioButton { text: "Two lines, radio"; description: "Wrapping text" }
                        }
                        PanelFadeout {
                            anchors.top: parent.top
                            fadeoutColor: DesignTokens.colorBackgroundPanelSelectMenu
                            show: true
                        }
                        PanelFadeout {
                            anchors.bottom: parent.bottom
                            fadeoutColor: DesignTokens.colorBackgroundPanelSelectMenu
                            invert: true
                            show: true
                        }
                    }
                }
            }

            Column {
                spacing: 8
                Label { text: "Context menu (open)" }
                Panel {
                    width: 180
                    height: contextColumn.height + 8
                    background.color: DesignTokens.colorBackgroundPanelSelectMenu
                    radius: DesignTokens.sizeRadiusLarge
                    borderColor: DesignTokens.colorBorderPanelPopup
                    borderWidth: DesignTokens.sizeBorderPanelPopup
                    elevation: 3

                    Column {
                        id: contextColumn
                        y: 4
                        width: parent.width
                        ListItemSelectMenuSingleLine { text: "Copy"; preferredHeight: 28 }
                        ListItemSelectMenuSingleLine { text: "Open"; preferredHeight: 28; highlight: true }
                        ListItemSelectMenuSingleLine { text: "Disabled"; preferredHeight: 28; enabled: false }
                    }
                }
            }

            Column {
                spacing: 8
                Label { text: "Dialog (open)" }
                Panel {
                    width: 360
                    height: dialogColumn.height
                    radius: DesignTokens.sizeRadiusLarge
                    borderColor: DesignTokens.colorBorderPanelPopup
                    borderWidth: DesignTokens.sizeBorderPanelPopup
                    elevation: 3

                    Column {
                        id: dialogColumn
                        width: parent.width
                        topPadding: 32

                        Q.Text {
                            x: 32
                            width: parent.width - 64
                            text: "Dialog title"
                            color: DesignTokens.colorFontPrimary
                            size: DesignTokens.sizeFontLarge
                            weight: DesignTokens.weightFontMedium
                        }
                        Q.Text {
                            x: 32
                            width: parent.width - 64
                            topPadding: 16
                            wrapMode: Text.WordWrap
                            text: "The dialog's content on the panel colour, with its actions at the foot."
                            color: DesignTokens.colorFontSecondary
                        }
                        Item {
                            width: parent.width
                            height: dialogActions.implicitHeight
                            DialogActions {
                                id: dialogActions
                                primary: [
                                    ActionButton { text: "Cancel" },
                                    ActionButton { text: "OK" }
                                ]
                            }
                        }
                    }
                }
            }

            Column {
                spacing: 8
                Label { text: "Alert dialog (open)" }
                Panel {
                    width: 300
                    height: alertColumn.height
                    radius: DesignTokens.sizeRadiusLarge
                    borderColor: DesignTokens.colorBorderPanelPopup
                    borderWidth: DesignTokens.sizeBorderPanelPopup
                    elevation: 3

                    Column {
                        id: alertColumn
                        width: parent.width
                        topPadding: 32
                        spacing: 16

                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: Icons.iconFlask
                            size: DesignTokens.sizeIconXLarge
                        }
                        Q.Text {
                            x: 32
                            width: parent.width - 64
                            horizontalAlignment: Text.AlignHCenter
                            text: "Alert title"
                            color: DesignTokens.colorFontPrimary
                            size: DesignTokens.sizeFontLarge
                            weight: DesignTokens.weightFontMedium
                        }
                        Q.Text {
                            x: 32
                            width: parent.width - 64
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: "What happens, and what to do."
                            color: DesignTokens.colorFontSecondary
                        }
                        Item {
                            width: parent.width
                            height: 36 + 32
                            ActionButton {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Understood"
                            }
                        }
                    }
                }
            }
        }

        Row {
            spacing: 32
            Repeater {
                model: 4
                Column {
                    required property int index
                    spacing: 8
                    Label { text: "Panel, elevation " + parent.index }
                    Panel {
                        width: 200
                        height: 120
                        elevation: parent.index
                    }
                }
            }
        }

        Column {
            spacing: 8
            Label { text: "Tooltip" }
            Rectangle {
                width: tooltipText.implicitWidth + 32
                height: DesignTokens.sizeHeightTooltipMedium
                radius: DesignTokens.sizeRadiusTooltipMedium
                color: DesignTokens.colorBackgroundTooltipBase
                border.color: DesignTokens.colorBorderTooltipBase
                border.width: DesignTokens.sizeBorderTooltipBase
                Q.Text {
                    id: tooltipText
                    anchors.centerIn: parent
                    text: "Tooltip text"
                    color: DesignTokens.colorFontTooltipBase
                    size: DesignTokens.sizeFontSmall
                }
            }
        }
    }
}
