import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The kit's list items, ready-made items, accordions and dividers in their states.
Item {
    id: page

    implicitWidth: content.implicitWidth + 2 * DesignTokens.sizeSpacingMedium
    implicitHeight: content.implicitHeight + 2 * DesignTokens.sizeSpacingMedium

    component Caption: Text {
        color: DesignTokens.colorFontSecondary
        size: DesignTokens.sizeFontSmall
    }

    Row {
        id: content
        x: DesignTokens.sizeSpacingMedium
        y: DesignTokens.sizeSpacingMedium
        spacing: DesignTokens.sizeSpacingMedium

        Column {
            width: 360
            spacing: 1

            Caption { text: "ListItem, ListItemSingleLine, ListItemTwoLine" }
            ListItem {
                id: baseItem
                Text { parent: baseItem.content; anchors.verticalCenter: parent.verticalCenter; text: "ListItem" }
            }
            ListItem {
                id: denseItem
                denseLayout: true
                Text { parent: denseItem.content; anchors.verticalCenter: parent.verticalCenter; text: "ListItem dense" }
            }
            ListItemSingleLine { text: "Single line"; description: "with description" }
            ListItemSingleLine { text: "Single line dense"; denseLayout: true }
            ListItemSingleLine { text: "Bold label"; boldLabel: true }
            ListItemSingleLine { text: "Highlighted"; highlight: true }
            ListItemSingleLine { text: "Highlighted on the stage"; highlight: true; style: ComponentStyle.ListItem.Stage }
            ListItemSingleLine { text: "A label far too long for the row, so that it is elided at its end" }
            ListItemSingleLine { text: "Disabled"; enabled: false }
            ListItemSingleLine { text: "With divider"; divider.height: DesignTokens.sizeHeightDividerBase }
            ListItemTwoLine { text: "Two lines"; description: "The secondary text below the label" }
            ListItemTwoLine { text: "Two lines, checked"; description: "Medium label"; checked: true }
            ListItemTwoLine {
                id: iconItem
                text: "With icon"
                description: "In the leading slot"
                IconListItem { parent: iconItem.primary; source: Icons.iconSettings }
            }
        }

        Column {
            width: 360
            spacing: 1

            Caption { text: "Ready-made items" }
            ListItemTitle { text: "List title"; description: "Subtitle of the list" }
            ListItemTitle { text: "Centred title"; centeredTitle: true; showDivider: false }
            ListCategory { text: "Category" }
            ListItemCheckable { text: "Checkable" }
            ListItemCheckable { text: "Checkable, checked"; checked: true }
            ListItemCheckBox { text: "Check box" }
            ListItemCheckBox { text: "Check box, checked"; checked: true }
            ListItemCheckBox { text: "Check box, disabled"; checked: true; enabled: false }
            ListItemSwitch { text: "Switch"; description: "Off" }
            ListItemSwitch { text: "Switch with icon"; description: "On"; checked: true; icon.source: Icons.iconMic }
            ListItemSwitch { text: "Switch, disabled"; enabled: false }
            ListItemSlider { text: "Slider"; from: 0; to: 100; stepSize: 1; value: 40; suffix.text: "%" }
            ListItemEnterSubView { text: "Enter sub-view"; description: "Opens the page" }
            ListItemEnterSubView { text: "With icon"; icon.source: Icons.iconSettings }
        }

        Column {
            width: 360
            spacing: DesignTokens.sizeSpacingXSmall

            Caption { text: "Accordions" }
            ListItemAccordion {
                id: expandedAccordion
                text: "Expanded accordion"
                description: "Child items below"
                heightAnimation: null
                Component.onCompleted: open()

                ListItemAccordionSingleLine { text: "Single line child" }
                ListItemAccordionTwoLine { text: "Two-line child"; description: "Description" }
                ListItemAccordionSwitch { text: "Switch child"; checked: true }
                ListItemAccordionSlider { text: "Slider"; from: 0; to: 1; stepSize: 0.1; value: 0.6 }
                ListItemAccordionCheckBox { text: "Check box child"; checked: true }
                ListItemAccordionRadioButton { text: "Radio button child" }
                ListItemAccordionRadioButton { text: "Radio button, checked"; checked: true }
            }
            ListItemAccordion {
                text: "Collapsed accordion"
                description: "Closed"
                ListItemAccordionSingleLine { text: "Hidden child" }
            }
            ListItemAccordion {
                text: "Disabled accordion"
                enabled: false
            }
            Item {
                property bool expanded: true
                width: parent.width
                height: headers.height
                Column {
                    id: headers
                    width: parent.width
                    ListItemAccordionHeader { text: "Accordion header"; description: "Expanded" }
                }
            }
            ListItemAccordionHeader { text: "Accordion header, disabled"; enabled: false; listItemAccordion: null }

            Caption { text: "Dividers" }
            DividerFullBleed {}
            Divider {}
            Divider { leftPadding: 0 }
            ListDivider {}
            Row {
                height: 28
                spacing: DesignTokens.sizeSpacingSmall
                Caption { text: "Left"; anchors.verticalCenter: parent.verticalCenter }
                DividerVertical {}
                Caption { text: "Right"; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }
}
