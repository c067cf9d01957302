import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The voice activation slider inside an accordion.
ListItemVadSlider {
    objectName: "listItemAccordionVadSlider"
    style: ComponentStyle.ListItem.Accordion
    colorHandleBorder: DesignTokens.colorBackgroundPanelAccordionListItemExpanded
}
