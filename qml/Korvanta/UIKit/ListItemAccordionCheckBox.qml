import QtQuick

// A check-box choice inside an accordion, the check-box glyph in front.
ListItemAccordionCheckable {
    id: item

    ControlIndicatorIcon {
        parent: item.primary
        anchors.centerIn: parent
        checked: item.checked
        enabled: item.enabled
    }
}
