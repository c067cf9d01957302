import QtQuick
import Korvanta.Style.Tokens

// A switch item inside an accordion, in the expanded accordion's colours.
ListItemSwitch {
    style: ComponentStyle.ListItem.Accordion
    preferredHeight: DesignTokens.sizeHeightListItemXSmall
}
