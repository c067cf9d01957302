import QtQuick

// A slider item inside an accordion, in the expanded accordion's colours.
ListItemSlider {
    style: ComponentStyle.ListItem.Accordion
}
