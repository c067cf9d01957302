import QtQuick
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The library's accordion with the list tokens. Expanded, the title takes the child items' colours
// so that it matches the expanded background.
QC.ListItemAccordion {
    id: accordion

    readonly property real backgroundMargin: DesignTokens.sizeSpacingXxSmall

    backgroundTopMargin: backgroundMargin
    backgroundBottomMargin: backgroundMargin
    backgroundLeftMargin: backgroundMargin
    backgroundRightMargin: backgroundMargin
    backgroundColorCollapsed: DesignTokens.colorBackgroundPanelAccordionListItemBase
    backgroundColorExpanded: DesignTokens.colorBackgroundPanelAccordionListItemExpanded
    backgroundItem.radius: DesignTokens.sizeRadiusMedium
    contentSpacing: 1
    itemsTopMargin: contentSpacing
    itemsBottomMargin: DesignTokens.sizeSpacingXxSmall
    iconColor: DesignTokens.colorIconSecondary
    iconColorExpanded: DesignTokens.colorIconPrimary
    iconColorDisabled: DesignTokens.colorIconHint
    iconIndicator.source: Icons.iconArrowDropDown
    iconIndicatorColor: iconColor
    iconIndicatorColorExpanded: iconColorExpanded
    iconIndicatorColorDisabled: iconColorDisabled
    primaryTextColor: DesignTokens.colorFontPrimary
    primaryTextColorDisabled: DesignTokens.colorFontHint
    secondaryTextColor: DesignTokens.colorFontSecondary
    secondaryTextColorDisabled: DesignTokens.colorFontHint
    heightAnimation: NumberAnimation {}

    titleListItem.background.anchors.leftMargin: DesignTokens.sizeSpacingXSmall
    titleListItem.background.anchors.rightMargin: DesignTokens.sizeSpacingXSmall
    titleListItem.background.border.color: DesignTokens.colorBorderListItemBase
    titleListItem.background.border.width: DesignTokens.sizeBorderListItemBase
    titleListItem.background.radius: DesignTokens.sizeRadiusMedium
    titleListItem.colorBackground.up: expanded ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemUp
                                               : DesignTokens.colorBackgroundPanelListItemUp
    titleListItem.colorBackground.hover: expanded ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemHover
                                                  : DesignTokens.colorBackgroundPanelListItemHover
    titleListItem.colorBackground.pressed: expanded ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemPressed
                                                    : DesignTokens.colorBackgroundPanelListItemPressed
    titleListItem.contentLeftMargin: 0
    titleListItem.contentRightMargin: DesignTokens.sizeSpacingSmall
    titleListItem.divider.color: DesignTokens.colorBackgroundPanelListItemDividerBase
    titleListItem.divider.height: DesignTokens.sizeHeightListItemDividerBase
    titleListItem.leftPadding: DesignTokens.sizeSpacingSmall
    titleListItem.rightPadding: DesignTokens.sizeSpacingSmall
    titleListItem.preferredHeight: DesignTokens.sizeHeightListItemMedium
    titleListItem.primarySize: DesignTokens.sizeWidthListItemPrimarySmall
    titleListItem.primaryText.size: DesignTokens.sizeFontMedium
    titleListItem.primaryText.weight: DesignTokens.weightFontMedium
    titleListItem.secondaryText.size: DesignTokens.sizeFontSmall
    titleListItem.secondaryText.weight: DesignTokens.weightFontNormal
}
