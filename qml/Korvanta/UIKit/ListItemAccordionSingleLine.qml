import QtQuick

// A single-line child item of an accordion, in the expanded accordion's colours.
ListItemSingleLine {
    style: ComponentStyle.ListItem.Accordion
}
