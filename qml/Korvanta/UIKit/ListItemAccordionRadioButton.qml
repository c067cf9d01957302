import QtQuick

// A radio-button choice inside an accordion, the radio-button glyph in front.
ListItemAccordionCheckable {
    id: item

    Accessible.role: Accessible.RadioButton

    ControlIndicatorIcon {
        parent: item.primary
        anchors.centerIn: parent
        style: ComponentStyle.Checkable.RadioButton
        checked: item.checked
        enabled: item.enabled
    }
}
