import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens

// The library's base list item with the list tokens: a row for free content, dense or normal.
Q.BaseListItem {
    id: item

    property bool denseLayout: false
    property int style: ComponentStyle.ListItem.Base
    readonly property bool accordionStyle: style === ComponentStyle.ListItem.Accordion

    colorBackground.up: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemUp
                                       : DesignTokens.colorBackgroundPanelListItemUp
    colorBackground.hover: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemHover
                                          : DesignTokens.colorBackgroundPanelListItemHover
    colorBackground.pressed: accordionStyle ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemPressed
                                            : DesignTokens.colorBackgroundPanelListItemPressed
    background.radius: DesignTokens.sizeRadiusMedium
    background.anchors.leftMargin: DesignTokens.sizeSpacingXxSmall
    background.anchors.rightMargin: DesignTokens.sizeSpacingXxSmall
    divider.color: DesignTokens.colorBackgroundPanelListItemDividerBase
    divider.height: DesignTokens.sizeHeightListItemDividerBase
    leftPadding: DesignTokens.sizeSpacingSmall
    rightPadding: DesignTokens.sizeSpacingSmall
    contentLeftMargin: DesignTokens.sizeSpacingSmall
    contentRightMargin: DesignTokens.sizeSpacingSmall
    contentVerticalPadding: denseLayout ? DesignTokens.sizeSpacingXxSmall : DesignTokens.sizeSpacingXSmall
    preferredHeight: denseLayout ? DesignTokens.sizeHeightListItemSmall : DesignTokens.sizeHeightListItemMedium
}
