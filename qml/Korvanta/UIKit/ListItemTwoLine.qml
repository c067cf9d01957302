import QtQuick
import QtQuick.Templates as T
import Quintel as Q
import Korvanta.Style.Tokens

// The library's two-line list item with the list tokens. A truncated label shows its full text in
// a tool tip while hovered.
Q.ListItemTwoLine {
    id: item

    property bool boldLabel: false
    property int style: ComponentStyle.ListItem.Base
    readonly property bool accordionStyle: style === ComponentStyle.ListItem.Accordion

    colorBackground.up: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemUp
                                       : DesignTokens.colorBackgroundPanelListItemUp
    colorBackground.hover: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemHover
                                          : DesignTokens.colorBackgroundPanelListItemHover
    colorBackground.pressed: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemPressed
                                            : DesignTokens.colorBackgroundPanelListItemPressed
    background.radius: DesignTokens.sizeRadiusMedium
    background.anchors.leftMargin: DesignTokens.sizeSpacingXSmall
    background.anchors.rightMargin: DesignTokens.sizeSpacingXSmall
    background.border.color: DesignTokens.colorBorderListItemBase
    background.border.width: DesignTokens.sizeBorderListItemBase
    column.spacing: DesignTokens.sizeSpacingXxSmall
    divider.color: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemDividerBase
                                  : DesignTokens.colorBackgroundPanelListItemDividerBase
    divider.height: DesignTokens.sizeHeightListItemDividerBase
    leftPadding: DesignTokens.sizeSpacingSmall
    rightPadding: DesignTokens.sizeSpacingSmall
    contentLeftMargin: DesignTokens.sizeSpacingSmall
    contentRightMargin: DesignTokens.sizeSpacingXSmall
    contentVerticalPadding: DesignTokens.sizeSpacingSmall
    preferredHeight: DesignTokens.sizeHeightListItemMedium
    primarySize: DesignTokens.sizeWidthListItemPrimarySmall
    primaryText.color: DesignTokens.colorFontPrimary
    primaryText.size: DesignTokens.sizeFontMedium
    primaryText.weight: checked || boldLabel ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
    secondaryText.color: DesignTokens.colorFontSecondary
    secondaryText.size: DesignTokens.sizeFontSmall
    secondaryText.weight: DesignTokens.weightFontNormal

    T.ToolTip.text: text
    // Not while the item is out of any window: an entry of a closing menu still counts as hovered.
    T.ToolTip.visible: pointerHovered && primaryText.truncated && item.Window.window !== null
}
