import QtQuick
import Korvanta.Style.Tokens

// A two-line child item of an accordion, in the expanded accordion's colours.
ListItemTwoLine {
    style: ComponentStyle.ListItem.Accordion
    contentLeftMargin: 0
    preferredHeight: DesignTokens.sizeHeightListItemXSmall
}
