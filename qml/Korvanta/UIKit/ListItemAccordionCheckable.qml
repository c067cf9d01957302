import QtQuick
import Korvanta.Style.Tokens

// A clickable choice inside an accordion, read as a check box; checked shows in its label's weight.
ListItemAccordionTwoLine {
    id: item

    interactive: true
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: item.checked
    primaryText.weight: checked ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
}
