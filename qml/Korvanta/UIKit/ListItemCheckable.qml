import QtQuick

// A single-line item that is a choice: clickable, checkable, read as a radio button; checked shows
// in its label's weight, not as a highlight.
ListItemSingleLine {
    id: item

    checkable: true
    interactive: true
    highlightWhenChecked: false
    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: item.checked
}
