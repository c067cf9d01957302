import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The kit's check boxes, radio buttons, switches, indicators, slider, busy indicator, notification
// chips and badges in their states.
Item {
    id: page

    implicitWidth: content.implicitWidth + 2 * DesignTokens.sizeSpacingMedium
    implicitHeight: content.implicitHeight + 2 * DesignTokens.sizeSpacingMedium

    component Caption: Text {
        width: 180
        color: DesignTokens.colorFontSecondary
        size: DesignTokens.sizeFontSmall
    }

    Column {
        id: content
        x: DesignTokens.sizeSpacingMedium
        y: DesignTokens.sizeSpacingMedium
        spacing: DesignTokens.sizeSpacingSmall

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Caption { text: "CheckBox" }
            CheckBox { text: "Unchecked" }
            CheckBox { text: "Checked"; checked: true; remoteChecked: true }
            CheckBox { text: "Partially"; tristate: true; checkState: Qt.PartiallyChecked }
            CheckBox { text: "Disabled"; enabled: false }
            CheckBox { text: "Disabled checked"; enabled: false; checked: true; remoteChecked: true }
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Caption { text: "RadioButton" }
            RadioButton { text: "Unchecked"; autoExclusive: false }
            RadioButton { text: "Checked"; autoExclusive: false; checked: true; remoteChecked: true }
            RadioButton { text: "Disabled"; autoExclusive: false; enabled: false }
            RadioButton { text: "Disabled checked"; autoExclusive: false; enabled: false; checked: true; remoteChecked: true }
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Caption { text: "ControlIndicatorIcon" }
            ControlIndicatorIcon {}
            ControlIndicatorIcon { checked: true }
            ControlIndicatorIcon { checkState: Qt.PartiallyChecked }
            ControlIndicatorIcon { enabled: false; checked: true }
            ControlIndicatorIcon { style: ComponentStyle.Checkable.RadioButton }
            ControlIndicatorIcon { style: ComponentStyle.Checkable.RadioButton; checked: true }
            ControlIndicatorIcon { style: ComponentStyle.Checkable.RadioButton; enabled: false }
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Caption { text: "Switch" }
            Switch { text: "Off" }
            Switch { text: "On"; checked: true; remoteChecked: true }
            Switch { text: "Disabled"; enabled: false }
            Switch { text: "Disabled on"; enabled: false; checked: true; remoteChecked: true }
            Switch { text: "Small"; indicatorHeight: DesignTokens.sizeHeightSwitchSmall; checked: true; remoteChecked: true }
            Switch { text: "Medium"; indicatorHeight: DesignTokens.sizeHeightSwitchMedium; checked: true; remoteChecked: true }
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Caption { text: "ControlIndicatorSwitch" }
            ControlIndicatorSwitch {}
            ControlIndicatorSwitch { checked: true }
            ControlIndicatorSwitch { enabled: false }
            ControlIndicatorSwitch { indicatorHeight: DesignTokens.sizeHeightSwitchSmall; checked: true }
            ControlIndicatorSwitch { indicatorHeight: DesignTokens.sizeHeightSwitchMedium }
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Caption { text: "Slider" }
            Slider { width: 200; value: 0.3 }
            Slider { width: 200; value: 0.7; enabled: false }
            Slider { width: 200; value: 0 }
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Caption { text: "BusyIndicator" }
            BusyIndicator {}
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Caption { text: "NotificationChip" }
            NotificationChip { count: 3; iconSource: Icons.iconChat }
            NotificationChip { count: 12; iconSource: Icons.iconInfo; style: 1 }
            NotificationChip { count: 5; iconSource: Icons.iconWarning; style: 2 }
            NotificationChip { count: 120; iconSource: Icons.iconError; style: 3 }
            NotificationChip { count: 2; iconSource: Icons.iconPerson; displayLabel: false }
            Rectangle {
                width: panelChips.implicitWidth + 2 * DesignTokens.sizeSpacingXSmall
                height: panelChips.implicitHeight + 2 * DesignTokens.sizeSpacingXSmall
                color: DesignTokens.colorBackgroundPanelBase
                radius: DesignTokens.sizeRadiusMedium

                Row {
                    id: panelChips
                    anchors.centerIn: parent
                    spacing: DesignTokens.sizeSpacingXSmall
                    NotificationChip { count: 3; iconSource: Icons.iconChat; onPanel: true }
                    NotificationChip { count: 4; iconSource: Icons.iconError; style: 3; onPanel: true; displayBorder: true }
                }
            }
        }

        Row {
            spacing: DesignTokens.sizeSpacingSmall
            Caption { text: "NotificationBadge" }
            NotificationBadge { count: 1 }
            NotificationBadge { count: 7; displayCount: true }
            NotificationBadge { count: 42; displayCount: true }
            NotificationBadge { count: 100; displayCount: true }
        }
    }
}
